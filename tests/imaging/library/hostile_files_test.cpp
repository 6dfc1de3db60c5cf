// Files of a few kilobytes that describe pictures of hundreds of megapixels,
// each made here as an attacker (or a broken writer) would make it, and
// next to it a sound file of the same kind: each ends converted or refused
// with a text that names it, in the time and memory stated, measured in a
// child process of its own.

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include <magick/MagickCore.h>

#include "fixtures.h"
#include "heif_items.h"
#include "peak_memory.h"
#include "support.h"

namespace test {
namespace {

constexpr long kMiB = 1024; // in kB, as the peak is given

// A 1-bit grey PNG of `width` x `height` whose one pixel-data chunk holds a
// stream of a few blank rows, then zeros up to `fileBytes`.
Bytes PngShortStream(uint32_t width, uint32_t height, size_t fileBytes)
{
    const size_t rowBytes = (width + 7) / 8 + 1;
    const Bytes rows(rowBytes * 64, 0);
    uLongf packedSize = compressBound(uLong(rows.size()));
    Bytes packed(packedSize);
    compress2(packed.data(), &packedSize, rows.data(), uLong(rows.size()), 9);
    packed.resize(packedSize);
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    Be32(header, width);
    Be32(header, height);
    header.insert(header.end(), {1, 0, 0, 0, 0});
    PngChunk(png, "IHDR", header);
    packed.resize(fileBytes > png.size() + 24 ? fileBytes - png.size() - 24 : packed.size(), 0);
    PngChunk(png, "IDAT", packed);
    PngChunk(png, "IEND", {});
    return png;
}

// A bitmap-mode Photoshop file of `width` x `height` whose merged picture
// is in runs, with its row counts and zeros up to `fileBytes`.
Bytes PsdBitmap(uint32_t width, uint32_t height, size_t fileBytes)
{
    Bytes psd = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0, 0, 1}; // version 1, one channel
    Be32(psd, height);
    Be32(psd, width);
    psd.insert(psd.end(), {0, 1, 0, 0}); // depth 1, bitmap mode
    for (int section = 0; section < 3; ++section)
        Be32(psd, 0);              // no colour data, resources or layers
    psd.insert(psd.end(), {0, 1}); // runs
    psd.resize(std::max(fileBytes, psd.size()), 0);
    return psd;
}

// A fax of `pages` bilevel pages of 1728 x 2200 in Group 4, as scanners
// and fax software store them.
Bytes FaxTiff(size_t pages)
{
    ExceptionInfo* exception = AcquireExceptionInfo();
    ImageInfo* info = AcquireImageInfo();
    Image* list = nullptr;
    for (size_t page = 0; page < pages; ++page) {
        std::vector<unsigned char> grey(1728 * 2200, 255);
        for (size_t y = 100 + page * 50; y < 2200 && y < 160 + page * 50; ++y)
            std::fill_n(grey.begin() + std::ptrdiff_t(y * 1728 + 200), 1300, 0);
        Image* image = ConstituteImage(1728, 2200, "I", CharPixel, grey.data(), exception);
        SetImageType(image, BilevelType);
        image->compression = Group4Compression;
        AppendImageToList(&list, image);
    }
    std::snprintf(info->magick, sizeof info->magick, "TIFF");
    std::snprintf(list->magick, sizeof list->magick, "TIFF");
    info->adjoin = MagickTrue;
    size_t length = 0;
    unsigned char* blob = static_cast<unsigned char*>(ImagesToBlob(info, list, &length, exception));
    Bytes out(blob, blob + length);
    RelinquishMagickMemory(blob);
    DestroyImageList(list);
    DestroyImageInfo(info);
    DestroyExceptionInfo(exception);
    return out;
}

struct Row {
    const char* name; // its extension picks the reader
    Bytes file;
    bool converts;
    long mostMiB; // peak growth
    long mostCpuMs;
};

Bytes AsBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// One coded picture of `side` x `side`, flat.
testsupport::CodedPicture FlatTile(unsigned side)
{
    return testsupport::EncodeLossless(testsupport::FlatPlanes(side, 90, 110, 150), {});
}

void RunRows(const std::vector<Row>& rows)
{
    const std::string folder = NewFolder("hostile");
    for (const Row& row : rows) {
        for (const char* format : {"JPG", "PNG"}) {
            SCOPED_TRACE(std::string(row.name) + " to " + format);
            const std::string source = folder + "/" + row.name;
            const std::string target = folder + "/out." + format;
            WriteFile(source, row.file);
            const auto peak = MeasurePeakInChild([&] {
                const Outcome outcome = Convert(source, target, As(format));
                return outcome.ok ? "ok: " + outcome.warning : outcome.error;
            });
            ASSERT_TRUE(peak.has_value()) << "the conversion died";
            std::printf("%s to %s (%zu bytes): %ld MB, %ld ms, %s\n", row.name, format, row.file.size(),
                        peak->growthKb / kMiB, peak->cpuMs, peak->outcome.c_str());
            EXPECT_EQ(peak->outcome.rfind("ok", 0) == 0, row.converts) << peak->outcome;
            if (!row.converts) {
                EXPECT_NE(peak->outcome.find(row.name), std::string::npos) << peak->outcome;
                EXPECT_FALSE(Exists(target));
            }
            EXPECT_LT(peak->growthKb, row.mostMiB * kMiB * kPeakAllowance);
            EXPECT_LT(peak->cpuMs, row.mostCpuMs);
            std::remove(target.c_str());
        }
    }
}

TEST(HostileFiles, ClaimsTheirDataCannotFillEndRefusedAndTheirKinConverts)
{
    const unsigned char strayZero[] = {0x00}, restartMarker[] = {0xFF, 0xD0};
    RunRows({
        // A 16 x 16 JPEG whose frame says 20000 x 20000, with a byte after
        // the frame that a careless walker stops at.
        {"stray-byte.jpg", MakeJpegClaiming(20000, 20000, Bytes(std::begin(strayZero), std::end(strayZero))), false,
         1024, 5000},
        {"restart.jpg", MakeJpegClaiming(20000, 20000, Bytes(std::begin(restartMarker), std::end(restartMarker))),
         false, 1024, 5000},
        // A one-pixel frame, then one of 20000 x 20000 in 64 bytes of codes.
        {"second-frame.gif", MakeGifWithLargeFrame(20000, 20000, 64), false, 1024, 5000},
        // Thirty one-pixel frames on a screen of 10000 x 10000.
        {"screen.gif", MakeGifOnScreen(10000, 10000, 30), false, 1024, 5000},
        // One one-pixel frame on an animation canvas of 20000 x 20000.
        {"canvas.webp", MakeWebpOnCanvas(20000, 20000, 1), false, 1024, 5000},
        // A few blank rows of a 20000 x 20000 picture, then zeros.
        {"short-stream.png", PngShortStream(20000, 20000, 47530), false, 1024, 5000},
        {"bitmap.psd", PsdBitmap(20000, 20000, 50040), false, 1024, 5000},
        // An identity over seven levels of 2 x 2 grids of one 64 x 64 tile.
        {"nested.heic", AsBytes(testsupport::WriteHeifFile(testsupport::IdentityOverNestedGrids(FlatTile(64), 64, 7))),
         false, 1024, 5000},
        // Their kin: the same kinds of file, sound.
        {"sound.jpg", MakeJpegClaiming(16, 16, Bytes(std::begin(strayZero), std::end(strayZero))), true, 1024, 5000},
        {"sound.gif", MakeFrames("GIF", 64, 48, 3), true, 1024, 5000},
        {"sound-screen.gif", MakeGifOnScreen(400, 300, 30), true, 1024, 5000},
        {"sound.webp", MakeWebpOnCanvas(400, 300, 3), true, 1024, 5000},
        {"sound-bitmap.png", EncodePixels("PNG", 400, 300, "I", std::vector<unsigned char>(400 * 300, 255)), true, 1024,
         5000},
        {"sound.psd", MakePicture("PSD", 400, 300), true, 1024, 5000},
        {"sound-nested.heic",
         AsBytes(testsupport::WriteHeifFile(testsupport::IdentityOverNestedGrids(FlatTile(64), 64, 2))), true, 1024,
         5000},
        // An identity whose 'ispe' claims 20000 x 20000 over 512 x 512
        // converts at its true size (the sizes are checked in its own tests).
        {"false-size.heic",
         AsBytes(testsupport::WriteHeifFile(testsupport::IdentityClaimingSize(FlatTile(512), 512, 512, 20000, 20000))),
         true, 1024, 5000},
    });
}

// JPG from a 24-page fax reads its first page only, in about what MagickCore
// takes to read that page alone.
TEST(HostileFiles, ASinglePictureFromAManyPageFileReadsOnePage)
{
    const std::string folder = NewFolder("fax");
    const std::string source = folder + "/fax.tiff";
    WriteFile(source, FaxTiff(24));
    const Bytes fax = ReadFile(source);
    const auto alone = MeasurePeakInChild([&] {
        ExceptionInfo* exception = AcquireExceptionInfo();
        ImageInfo* info = AcquireImageInfo();
        std::snprintf(info->magick, sizeof info->magick, "TIFF");
        info->number_scenes = 1; // "[0]"
        Image* page = BlobToImage(info, fax.data(), fax.size(), exception);
        const std::string result = page ? std::to_string(page->columns) + " x " + std::to_string(page->rows) : "none";
        if (page)
            DestroyImageList(page);
        DestroyImageInfo(info);
        DestroyExceptionInfo(exception);
        return result;
    });
    const auto ours = MeasurePeakInChild([&] {
        const Outcome outcome = Convert(source, folder + "/fax.jpg", As("JPG"));
        return outcome.ok ? "ok" : outcome.error;
    });
    ASSERT_TRUE(alone && ours);
    std::printf("page 1 alone: %ld MB, %ld ms; ours to JPG: %ld MB, %ld ms\n", alone->growthKb / kMiB, alone->cpuMs,
                ours->growthKb / kMiB, ours->cpuMs);
    ASSERT_EQ(alone->outcome, "1728 x 2200");
    ASSERT_EQ(ours->outcome, "ok");
    EXPECT_EQ(Measure(ReadFile(folder + "/fax.jpg"), "JPEG").width, 1728u);
    // Reading all 24 pages took about 24 times the page's memory.
    EXPECT_LT(ours->growthKb, 3 * alone->growthKb + 64 * kMiB);
    // A multi-page output still keeps every page.
    const Outcome all = Convert(source, folder + "/all.tiff", As("TIFF"));
    ASSERT_TRUE(all.ok) << all.error;
    EXPECT_EQ(Measure(ReadFile(folder + "/all.tiff"), "TIFF").frames, 24u);
}

} // namespace
} // namespace test
