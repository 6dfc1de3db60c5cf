// A PNG's picture data written by our own writer instead of libpng's: the
// same chunks around it, the same filtered rows (libpng's choice of filter
// for every row) in one valid zlib stream whichever way the rows fall into
// bands, and so the same pixels. A write that fails midway leaves the
// target empty and says so.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include <png.h>
#include <zlib.h>

#include "file_size_limit.h"
#include "png_idat.h"
#include "png_rows_writer.h"
#include "progress_relay.h"
#include "support.h"

namespace test {
namespace {

struct Chunk {
    std::string type;
    Bytes data;
};

std::vector<Chunk> Chunks(const Bytes& png)
{
    std::vector<Chunk> chunks;
    for (size_t at = 8; at + 12 <= png.size();) {
        const size_t length =
            size_t(png[at]) << 24 | size_t(png[at + 1]) << 16 | size_t(png[at + 2]) << 8 | png[at + 3];
        if (at + 12 + length > png.size())
            break;
        chunks.push_back({std::string(png.begin() + long(at) + 4, png.begin() + long(at) + 8),
                          Bytes(png.begin() + long(at) + 8, png.begin() + long(at + 8 + length))});
        at += 12 + length;
    }
    return chunks;
}

// Every chunk but the picture data, in order.
std::vector<std::pair<std::string, Bytes>> Around(const Bytes& png)
{
    std::vector<std::pair<std::string, Bytes>> kept;
    for (const Chunk& chunk : Chunks(png))
        if (chunk.type != "IDAT")
            kept.emplace_back(chunk.type, chunk.data);
    return kept;
}

// The picture data inflated (its Adler-32 checked): the filtered rows;
// empty when the stream is not one whole zlib stream.
Bytes FilteredRows(const Bytes& png, size_t expected)
{
    Bytes stream;
    for (const Chunk& chunk : Chunks(png))
        if (chunk.type == "IDAT")
            stream.insert(stream.end(), chunk.data.begin(), chunk.data.end());
    Bytes rows(expected + 1);
    uLongf size = uLongf(rows.size());
    if (uncompress(rows.data(), &size, stream.data(), uLong(stream.size())) != Z_OK)
        return {};
    rows.resize(size);
    return rows;
}

// libpng's pixels of the file, in its own channel count; empty when it refuses it.
Bytes LibpngPixels(const Bytes& png, int channels)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size()))
        return {};
    image.format = channels == 1 ? PNG_FORMAT_GRAY : PNG_FORMAT_RGB;
    Bytes pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    return pixels;
}

struct OwnData {
    explicit OwnData(bool on) { imaging::SetOwnPngData(on); }
    ~OwnData() { imaging::SetOwnPngData(true); }
};

imaging::Error Write(bool own, const Bytes& samples, unsigned width, unsigned height, int channels,
                     const std::string& path, const std::string& exif = {}, const std::string& icc = {})
{
    const OwnData choice(own);
    WriteFile(path, {});
    imaging::ProgressRelay relay;
    const imaging::PngRows rows{samples.data(), width, height, channels, nullptr};
    return imaging::WritePngRows(rows, 300, exif, icc, relay, path);
}

enum class Kind { Photo, Grain, Random };

// Gray pictures take the first channel. Grain is small noise around a
// flat grey, which Huffman codes alone code best.
Bytes Samples(unsigned width, unsigned height, int channels, Kind kind = Kind::Photo)
{
    Bytes rgb;
    if (kind != Kind::Photo) {
        std::mt19937 random(11);
        for (size_t i = 0; i < size_t(width) * height * 3; ++i)
            rgb.push_back(static_cast<unsigned char>(kind == Kind::Grain ? 126 + random() % 5 : random()));
    } else {
        rgb = GrainyRgb(width, height, 8);
    }
    if (channels == 3)
        return rgb;
    Bytes gray;
    for (size_t i = 0; i < rgb.size(); i += 3)
        gray.push_back(rgb[i]);
    return gray;
}

TEST(PngData, SameChunksFilteredRowsAndPixelsAsLibpngsWhateverTheBands)
{
    const std::string folder = NewFolder("png-data");
    const unsigned perBand = imaging::PngBandRows(700 * 3);
    struct Case {
        const char* name;
        unsigned width, height;
        Kind kind = Kind::Photo;
    } cases[] = {
        {"one pixel", 1, 1},
        {"one pixel wide", 1, 40},
        {"one row high", 90, 1},
        {"smaller than a band", 300, 200},
        {"exactly one band", 700, perBand},
        {"one band and a row", 700, perBand + 1},
        {"many bands", 700, perBand * 3 + 17},
        {"many bands of grain", 700, perBand * 2 + 5, Kind::Grain},
        {"many bands of random bytes", 700, perBand * 2 + 5, Kind::Random},
    };
    for (const Case& c : cases)
        for (const int channels : {1, 3}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(channels) + " channel(s)");
            const Bytes samples = Samples(c.width, c.height, channels, c.kind);
            const std::string ours = folder + "/ours.png", theirs = folder + "/libpng.png";
            const std::string exif = std::string("Exif\0\0MM\0*\0\0\0\x08\0\0", 16);
            const std::string icc = channels == 3 ? SmallRgbProfile() : std::string();
            for (const auto& [own, path] : {std::pair{true, ours}, {false, theirs}}) {
                const imaging::Error error = Write(own, samples, c.width, c.height, channels, path, exif, icc);
                ASSERT_FALSE(error) << error.Reason();
            }
            const Bytes a = ReadFile(ours), b = ReadFile(theirs);
            EXPECT_TRUE(Around(a) == Around(b));
            const size_t filtered = (size_t(c.width) * channels + 1) * c.height;
            const Bytes rows = FilteredRows(a, filtered);
            EXPECT_EQ(rows.size(), filtered);
            EXPECT_TRUE(rows == FilteredRows(b, filtered)) << "other filters than libpng's";
            EXPECT_TRUE(LibpngPixels(a, channels) == samples);
            if (c.kind != Kind::Photo) {
                EXPECT_LE(a.size(), b.size());
            }
        }
}

// The file may not grow past 256 KB: the writer fails while the picture's
// bands are still being written, and the engine's reserved file stays empty.
TEST(PngData, AWriteFailingMidwayEndsWithAnErrorAndAnEmptyFile)
{
    const std::string folder = NewFolder("png-data-full");
    const unsigned width = 1024, height = 1024;
    const Bytes samples = Samples(width, height, 3, Kind::Random);
    const std::string target = folder + "/out.png";
    imaging::Error error;
    {
        const testsupport::FileSizeLimit limit(256 * 1024);
        error = Write(true, samples, width, height, 3, target);
    }
    EXPECT_TRUE(error);
    EXPECT_EQ(error.Code(), imaging::ErrorCode::CannotWrite) << error.Reason();
    EXPECT_TRUE(ReadFile(target).empty());
    EXPECT_EQ(ListFolder(folder), std::vector<std::string>{"out.png"});

    // Through a whole conversion from JPEG, the decoder still at work.
    const std::string source = folder + "/photo.jpg";
    WriteFile(source, EncodePixels("JPG", width, height, "RGB", GrainyRgb(width, height, 6)));
    Outcome outcome;
    {
        const testsupport::FileSizeLimit limit(256 * 1024);
        outcome = Convert(source, target, As("PNG"));
    }
    EXPECT_FALSE(outcome.ok);
    EXPECT_FALSE(outcome.error.empty());
    EXPECT_TRUE(ReadFile(target).empty());
    // Room again: the same conversion works.
    const Outcome again = Convert(source, target, As("PNG"));
    EXPECT_TRUE(again.ok) << again.error;
    EXPECT_GT(ReadFile(target).size(), size_t(256 * 1024));
}

} // namespace
} // namespace test
