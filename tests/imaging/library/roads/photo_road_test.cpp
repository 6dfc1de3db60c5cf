// The own road of plain JPEG, PNG and WebP files into JPEG must give the
// picture MagickCore's road gives: the same size, turn and metadata, and
// pixels within one level per sample at quality 100; a JPEG reduced by
// its DCT scale stays close to MagickCore's resize. Files the road does
// not take (16 bits, palettes, damaged files) come out byte for byte as
// before.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "img_convert.h"
#include "roads.h"
#include "support.h"

namespace test {
namespace {

using imaging::Road;

// Converts with the photo road on or off; `taken`, when given, is the road
// the write took.
Bytes ConvertBy(bool road, const std::string& source, const std::string& target, const Options& options,
                Road* taken = nullptr)
{
    const imaging::RoadPolicyScope roads({.photo = road});
    WriteFile(target, {});
    imaging::CImgConvert converter;
    const Outcome outcome = ConvertWith(converter, source, target, options);
    EXPECT_TRUE(outcome.ok) << outcome.error;
    if (taken)
        *taken = converter.LastPlan().Next();
    return ReadFile(target);
}

int MaxDifference(const Pixels& a, const Pixels& b)
{
    int most = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i)
        most = std::max(most, std::abs(int(a.rgb[i]) - int(b.rgb[i])));
    return most;
}

// A gray picture: a gradient with a dark corner.
Bytes MakeGray(const std::string& coder, size_t width, size_t height)
{
    std::vector<unsigned char> gray;
    for (size_t y = 0; y < height; ++y)
        for (size_t x = 0; x < width; ++x)
            gray.push_back(x < width / 4 && y < height / 4 ? 10
                                                           : static_cast<unsigned char>((x * 200 / width + y) & 0xFF));
    return EncodePixels(coder, width, height, "I", gray);
}

// A PNG file's bytes without its time chunks (tIME, and tEXt "date:...").
Bytes WithoutTimes(const Bytes& png)
{
    Bytes kept(png.begin(), png.begin() + std::min<size_t>(8, png.size()));
    for (size_t at = 8; at + 12 <= png.size();) {
        const size_t length =
            size_t(png[at]) << 24 | size_t(png[at + 1]) << 16 | size_t(png[at + 2]) << 8 | png[at + 3];
        const size_t end = std::min(png.size(), at + 12 + length);
        const std::string type(png.begin() + long(at) + 4, png.begin() + long(at) + 8);
        const std::string start(png.begin() + long(at) + 8, png.begin() + long(std::min(end, at + 13)));
        if (type != "tIME" && !(type == "tEXt" && start == "date:"))
            kept.insert(kept.end(), png.begin() + long(at), png.begin() + long(end));
        at = end;
    }
    return kept;
}

// Whether a plain case takes the road: WebP files with metadata, a PNG whose
// colour profile libpng complains of (the tiny one here), and PNG from
// anything but JPEG stay with MagickCore.
bool OnTheRoad(const std::string& ext, const std::string& name, const std::string& format)
{
    if (format == "PNG")
        return ext == "jpg";
    if (name == "png-described")
        return false;
    return ext != "webp" ||
           (name.find("orientation") == std::string::npos && name.find("described") == std::string::npos);
}

struct Case {
    std::string name;
    std::string ext;
    Bytes source;
};

std::vector<Case> PlainCases()
{
    std::vector<Case> cases;
    for (const auto& [coder, ext] : {std::pair{"JPEG", "jpg"}, {"PNG", "png"}, {"WEBP", "webp"}}) {
        for (const auto& [w, h] : {std::pair<size_t, size_t>{64, 48}, {33, 17}})
            cases.push_back(
                {std::string(ext) + "-" + std::to_string(w) + "x" + std::to_string(h), ext, MakePicture(coder, w, h)});
        for (const char* orientation : {"3", "6", "8", "2", "5", "7"})
            cases.push_back(
                {std::string(ext) + "-orientation" + orientation, ext, MakePicture(coder, 64, 32, false, orientation)});
        if (std::string(coder) != "JPEG")
            cases.push_back({std::string(ext) + "-alpha", ext, MakePicture(coder, 40, 30, true)});
        if (std::string(coder) != "WEBP")
            cases.push_back({std::string(ext) + "-gray", ext, MakeGray(coder, 40, 30)});
        cases.push_back(
            {std::string(ext) + "-described", ext, MakeDescribedPicture(coder, 48, 32, SmallRgbProfile(), 300)});
    }
    return cases;
}

TEST(PhotoRoad, PlainFilesToJpgAndPngMatchMagickCoresRoad)
{
    const std::string folder = NewFolder("photo-road");
    for (const Case& c : PlainCases())
        for (const std::string format : {"JPG", "PNG"}) {
            SCOPED_TRACE(c.name + " to " + format);
            const std::string source = folder + "/" + c.name + "." + c.ext;
            WriteFile(source, c.source);
            Options options = As(format);
            options.quality = 100;
            Road road = Road::Magick;
            const Bytes ours = ConvertBy(true, source, source + ".road." + format, options, &road);
            const Bytes theirs = ConvertBy(false, source, source + ".magick." + format, options);
            const Pixels a = DecodePixels(ours, ""), b = DecodePixels(theirs, "");
            ASSERT_EQ(a.width, b.width);
            ASSERT_EQ(a.height, b.height);
            EXPECT_LE(MaxDifference(a, b), 1);
            EXPECT_EQ(ExifValue(ours, "", "Orientation"), ExifValue(theirs, "", "Orientation"));
            EXPECT_EQ(Profile(ours, "", "icc"), Profile(theirs, "", "icc"));
            EXPECT_NEAR(Measure(ours, "").dpi, Measure(theirs, "").dpi, 0.5);
            EXPECT_EQ(Measure(ours, "").magick, Measure(theirs, "").magick);
            EXPECT_EQ(road == Road::Photo, OnTheRoad(c.ext, c.name, format));
            // The tiny profile is one libpng passes over: only JPEG carries it both ways.
            if (c.name == "jpg-described" && format == "JPG") {
                EXPECT_EQ(Profile(ours, "", "icc"), SmallRgbProfile());
                EXPECT_NEAR(Measure(ours, "").dpi, 300, 0.5);
            }
        }
}

// The names of a PNG file's chunks in order, without the time ones.
std::vector<std::string> ChunkNames(const Bytes& png)
{
    std::vector<std::string> names;
    const Bytes kept = WithoutTimes(png);
    for (size_t at = 8; at + 12 <= kept.size();) {
        const size_t length =
            size_t(kept[at]) << 24 | size_t(kept[at + 1]) << 16 | size_t(kept[at + 2]) << 8 | kept[at + 3];
        names.emplace_back(kept.begin() + long(at) + 4, kept.begin() + long(at) + 8);
        at += 12 + length;
    }
    return names;
}

// A photo's PNG (the road's from JPEG) is no larger than MagickCore's at
// its default compression, with the same chunks and pixels.
TEST(PhotoRoad, APhotosPngIsNoLargerThanMagickCoresWithTheSameChunks)
{
    const std::string folder = NewFolder("photo-png");
    const std::string source = folder + "/photo.jpg";
    WriteFile(source, EncodePixels("JPG", 640, 480, "RGB", GrainyRgb(640, 480, 9, 3)));
    Road road = Road::Magick;
    const Bytes ours = ConvertBy(true, source, folder + "/road.png", As("PNG"), &road);
    const Bytes theirs = ConvertBy(false, source, folder + "/magick.png", As("PNG"));
    ASSERT_EQ(road, Road::Photo);
    EXPECT_LE(ours.size(), theirs.size());
    std::vector<std::string> theirNames = ChunkNames(theirs);
    // Every name but the IDAT pieces, whose count follows the compressed size.
    const auto pieces = [](std::vector<std::string> names) {
        names.erase(std::unique(names.begin(), names.end()), names.end());
        return names;
    };
    EXPECT_EQ(pieces(ChunkNames(ours)), pieces(theirNames));
    EXPECT_LE(MaxDifference(DecodePixels(ours, "PNG"), DecodePixels(theirs, "PNG")), 1);
}

// A JPEG halved by its DCT scale; sizes no DCT scale gives, which the road
// reduces with libvips' Lanczos-3, MagickCore's filter for reductions (a
// JPEG first decoded at the smallest DCT scale that still reaches the size).
TEST(PhotoRoad, ReductionsStayCloseToMagickCoresResize)
{
    const std::string folder = NewFolder("photo-road-reduce");
    struct Reduction {
        const char* name;
        Bytes source;
        unsigned width, height;
    };
    const Reduction cases[] = {
        {"half.jpg", MakePicture("JPEG", 320, 240), 160, 120},
        {"half6.jpg", MakePicture("JPEG", 64, 32, false, "6"), 16, 32},
        {"a.png", MakePicture("PNG", 320, 240), 200, 150},
        {"b.jpg", MakePicture("JPEG", 320, 240), 100, 70},
        {"c.webp", MakePicture("WEBP", 320, 240), 123, 77},
        {"d.jpg", MakePicture("JPEG", 321, 241), 160, 120},
        {"e.jpg", MakePicture("JPEG", 320, 240, false, "6"), 77, 123},
    };
    for (const Reduction& c : cases)
        for (const std::string format : {"JPG", "PNG"}) {
            SCOPED_TRACE(std::string(c.name) + " to " + format);
            const std::string source = folder + "/" + c.name;
            WriteFile(source, c.source);
            Options options = As(format).Resize(c.width, c.height);
            options.quality = 100;
            Road road = Road::Magick;
            const Bytes ours = ConvertBy(true, source, source + ".road." + format, options, &road);
            const Bytes theirs = ConvertBy(false, source, source + ".magick." + format, options);
            const Pixels a = DecodePixels(ours, ""), b = DecodePixels(theirs, "");
            ASSERT_EQ(a.width, c.width);
            ASSERT_EQ(a.height, c.height);
            ASSERT_EQ(b.width, c.width);
            EXPECT_LT(MeanDifference(a, b), 3.0);
            EXPECT_TRUE(road == Road::Photo ||
                        (format == "PNG" && std::string(c.name).find(".jpg") == std::string::npos));
        }
}

TEST(PhotoRoad, FilesItDoesNotTakeComeOutAsBefore)
{
    const std::string folder = NewFolder("photo-road-others");
    const Bytes whole = MakePicture("JPEG", 300, 200);
    // Garbage in the middle of the coded data, the end marker in place: the
    // decoder complains only once it gets there, while the encoder already
    // writes the rows before.
    Bytes garbled = whole;
    for (size_t i = garbled.size() * 2 / 3; i < garbled.size() * 2 / 3 + 64; ++i)
        garbled[i] = static_cast<unsigned char>(i * 37);
    const struct {
        const char* name;
        Bytes data;
    } cases[] = {
        {"deep.png", MakePicture("PNG48", 40, 30)},
        {"palette.png", MakePicture("PNG8", 40, 30)},
        {"cut.jpg", Bytes(whole.begin(), whole.begin() + 3000)},
        {"garbled.jpg", garbled},
        {"moving.webp", MakeFrames("WEBP", 20, 10, 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string source = folder + "/" + c.name;
        WriteFile(source, c.data);
        for (const char* format : {"JPG", "PNG"}) {
            const Bytes ours = ConvertBy(true, source, source + ".road." + format, As(format));
            const Bytes theirs = ConvertBy(false, source, source + ".magick." + format, As(format));
            // MagickCore's PNG files carry the time they were written.
            if (std::string(format) == "PNG")
                EXPECT_EQ(WithoutTimes(ours), WithoutTimes(theirs));
            else
                EXPECT_EQ(ours, theirs);
        }
    }
    // The garbled file still says it was damaged, once the write has found out.
    IImgConvert* object = CrceateImgConvert();
    ASSERT_TRUE(object->ReadImage((folder + "/garbled.jpg").c_str()));
    object->PrepareAfterRead();
    ASSERT_TRUE(object->SetOutputFormat("JPG"));
    EXPECT_TRUE(object->WriteImage((folder + "/garbled.again.jpg").c_str())) << object->GetErrorText();
    EXPECT_NE(std::string(object->GetWarningText()).find("is damaged"), std::string::npos) << object->GetWarningText();
    ReleaseImgConvert(object);
}

} // namespace
} // namespace test
