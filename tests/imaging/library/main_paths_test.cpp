// The main road (HEIC to JPG) and the everyday formats, with what a photo
// must keep: its size, its upright orientation, its EXIF and its depth.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "support.h"

namespace test {
namespace {

// Copies four bytes from an arbitrary offset into a uint32_t through memcpy, so the read needs no
// alignment and breaks no aliasing rule; the value comes back in host byte order.
uint32_t At32(const unsigned char* bytes, size_t offset)
{
    uint32_t value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

// Reads the analysis result as raw bytes at fixed offsets (size at 2052, width at 2056, height at
// 2060, failure flag at 2076), so the test pins the struct's layout and not just its member names.
TEST(ImgConvertInfo, AnalysisFillsTheFixedOffsets)
{
    const std::string folder = NewFolder("info");
    const std::string good = folder + "/photo.png", bad = folder + "/broken.jpg";
    const Bytes png = MakePicture("PNG", 40, 30);
    WriteFile(good, png);
    WriteFile(bad, Bytes{'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'});

    struct Case {
        std::string path;
        uint32_t size, width, height;
        bool failed;
    };
    // The broken file's size is 10 because "not a jpeg" is ten bytes; missing.png and notes.txt
    // are never written, so both must fail on a file that is not there.
    const Case cases[] = {{good, uint32_t(png.size()), 40, 30, false},
                          {bad, 10, 0, 0, true},
                          {folder + "/missing.png", 0, 0, 0, true},
                          {folder + "/notes.txt", 0, 0, 0, true}};
    for (const Case& c : cases) {
        // Filling the buffer with 0xAB makes any field the analysis leaves unwritten read as
        // 0xABABABAB, or as a set failure byte, so a field it forgets to fill fails the test.
        unsigned char raw[2080];
        std::memset(raw, 0xAB, sizeof raw);
        // Each case gets a fresh object, released at the end of the loop, so no error text carries
        // over from the case before.
        IImgConvert* object = CrceateImgConvert();
        object->ReadImageInfo(reinterpret_cast<ImgConvertInfo*>(raw), c.path.c_str(), 0, 0);
        EXPECT_EQ(raw[2076] != 0, c.failed) << c.path;
        if (!c.failed) {
            EXPECT_EQ(At32(raw, 2052), c.size);
            EXPECT_EQ(At32(raw, 2056), c.width);
            EXPECT_EQ(At32(raw, 2060), c.height);
        } else {
            // The error text must name the file: the part after the last '/', for example
            // "broken.jpg".
            EXPECT_NE(std::string(object->GetErrorText()).find(c.path.substr(c.path.rfind('/') + 1)), std::string::npos)
                << object->GetErrorText();
        }
        ReleaseImgConvert(object);
    }
}

// One HEIC source is converted to both JPG and PNG; every event must report a positive total, and
// both a "Load/" stage and a "Save/" stage must appear.
TEST(Conversion, HeicToJpgAndPngKeepSizeAndReportEveryStage)
{
    const std::string folder = NewFolder("heic");
    const std::string source = folder + "/IMG_0001.heic";
    WriteFile(source, MakeHeif("HEVC", 96, 64));
    for (const std::string format : {"JPG", "PNG"}) {
        const std::string target = folder + "/out." + format;
        // The target exists as an empty file first, so the conversion has to write over an
        // existing file.
        WriteFile(target, {});
        const Outcome outcome = Convert(source, target, As(format));
        ASSERT_TRUE(outcome.ok) << outcome.error;
        EXPECT_EQ(outcome.readWidth, 96u);
        const Size size = Measure(ReadFile(target), "");
        EXPECT_EQ(size.width, 96u);
        EXPECT_EQ(size.height, 64u);
        // The JPG request is measured back as the coder name "JPEG", while PNG stays "PNG".
        EXPECT_EQ(size.magick, format == "JPG" ? "JPEG" : "PNG");
        bool load = false, save = false;
        for (const Event& e : outcome.events) {
            // rfind(prefix, 0) == 0 is a starts-with test: it only looks for the prefix at
            // position 0.
            load |= e.tag.rfind("Load/", 0) == 0;
            save |= e.tag.rfind("Save/", 0) == 0;
            EXPECT_GT(e.total, 0);
        }
        EXPECT_TRUE(load && save);
        // The red corner stays top-left.
        const Rgb corner = PixelAt(ReadFile(target), "", 2, 2);
        EXPECT_GT(corner.r, 200);
        EXPECT_LT(corner.g, 60);
    }
}

// Each case names a source coder and extension, a requested format and the coder name Measure must
// report, for example PNG to "JPG" measured as "JPEG".
TEST(Conversion, EverydayFormatsRoundTrip)
{
    const std::string folder = NewFolder("everyday");
    struct Case {
        const char* sourceCoder;
        const char* ext;
        const char* format;
        const char* expectMagick;
    };
    const Case cases[] = {{"JPEG", "jpg", "PNG", "PNG"},  {"PNG", "png", "JPG", "JPEG"},
                          {"PNG", "png", "JPEG", "JPEG"}, {"JPEG", "jpeg", "JPG", "JPEG"},
                          {"PNG", "png", "WEBP", "WEBP"}, {"JPEG", "jpg", "BMP", "BMP"}};
    for (const Case& c : cases) {
        // The format is part of the source name, so the two "PNG", "png" cases (JPG and JPEG)
        // write separate source files.
        const std::string source = folder + "/in-" + c.format + "." + c.ext;
        WriteFile(source, MakePicture(c.sourceCoder, 50, 20));
        // The ".bin" extension names no format, so the coder the output is measured as can only
        // come from the requested format.
        const std::string target = folder + "/out-" + c.format + "-" + c.ext + ".bin";
        const Outcome outcome = Convert(source, target, As(c.format));
        ASSERT_TRUE(outcome.ok) << outcome.error;
        const Size size = Measure(ReadFile(target), "");
        EXPECT_EQ(size.magick, c.expectMagick);
        EXPECT_EQ(size.width, 50u);
        EXPECT_EQ(size.height, 20u);
    }
}

TEST(Conversion, TransparentPictureToJpgGetsAWhiteBackground)
{
    const std::string folder = NewFolder("alpha");
    WriteFile(folder + "/a.png", MakePicture("PNG", 40, 40, true));
    const Outcome outcome = Convert(folder + "/a.png", folder + "/a.jpg");
    ASSERT_TRUE(outcome.ok) << outcome.error;
    // The right half is 75 % transparent: over white it turns light, not dark.
    const Rgb right = PixelAt(ReadFile(folder + "/a.jpg"), "JPEG", 35, 35);
    EXPECT_GT(right.g, 150);
    EXPECT_GT(right.b, 150);
}

TEST(Orientation, PhotosComeOutUprightExactlyOnce)
{
    const std::string folder = NewFolder("orient");
    // A 64 x 32 picture stored with "turn 90 degrees clockwise" (EXIF 6) is
    // shown 32 wide and 64 high with its red corner at the top right.
    WriteFile(folder + "/phone.heic", MakeHeif("HEVC", 64, 32, 8, 6));
    WriteFile(folder + "/camera.jpg", MakePicture("JPEG", 64, 32, false, "6"));
    for (const std::string source : {"phone.heic", "camera.jpg"})
        for (const std::string format : {"JPG", "PNG"}) {
            const std::string target = folder + "/" + source + "." + format;
            const Outcome outcome = Convert(folder + "/" + source, target, As(format));
            ASSERT_TRUE(outcome.ok) << outcome.error;
            const Bytes out = ReadFile(target);
            const Size size = Measure(out, "");
            EXPECT_EQ(size.width, 32u) << source << " to " << format;
            EXPECT_EQ(size.height, 64u) << source << " to " << format;
            // (29, 2) is three pixels in from the right edge of the 32-wide upright picture, where
            // the red corner must end up.
            const Rgb topRight = PixelAt(out, "", 29, 2);
            EXPECT_GT(topRight.r, 200) << source << " to " << format;
            EXPECT_LT(topRight.g, 80) << source << " to " << format;
            const std::string orientation = ExifValue(out, "", "Orientation");
            // An orientation tag that is absent or 1 keeps a viewer from turning the already
            // upright picture a second time.
            EXPECT_TRUE(orientation.empty() || orientation == "1") << source << " to " << format << ": " << orientation;
        }
    // The analysis reports the upright size too.
    IImgConvert* object = CrceateImgConvert();
    // Value-initialised, unlike the 0xAB buffer in the first test, because only width and height
    // are checked here.
    ImgConvertInfo info{};
    object->ReadImageInfo(&info, (folder + "/phone.heic").c_str(), 0, 0);
    EXPECT_EQ(info.width, 32u);
    EXPECT_EQ(info.height, 64u);
    ReleaseImgConvert(object);
    // The EXIF block itself survives the trip to JPG.
    EXPECT_EQ(ExifValue(ReadFile(folder + "/phone.heic.JPG"), "JPEG", "Orientation"), "1");
}

TEST(Orientation, EveryTurnAndMirrorOfAHeicComesOutUpright)
{
    // Where the stored picture's red top-left corner shows for each EXIF
    // orientation: JPG turns the planes as it writes them (or leaves a
    // mirror to libheif), PNG takes libheif's upright picture.
    const struct {
        int orientation;
        bool right, bottom;
    } cases[] = {{1, false, false}, {2, true, false}, {3, true, true}, {4, false, true},
                 {5, false, false}, {6, true, false}, {7, true, true}, {8, false, true}};
    const std::string folder = NewFolder("turns");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        const std::string source = folder + "/o" + std::to_string(c.orientation) + ".heic";
        WriteFile(source, MakeHeif("HEVC", 64, 32, 8, c.orientation));
        // Orientations 5 to 8 turn the picture by a quarter, so width and height swap: 64 x 32 is
        // shown as 32 x 64.
        const bool sidesSwap = c.orientation >= 5;
        const size_t width = sidesSwap ? 32 : 64, height = sidesSwap ? 64 : 32;
        for (const std::string format : {"JPG", "PNG"}) {
            const std::string target = source + "." + format;
            const Outcome outcome = Convert(source, target, As(format));
            ASSERT_TRUE(outcome.ok) << outcome.error;
            const Bytes out = ReadFile(target);
            const Size size = Measure(out, "");
            EXPECT_EQ(size.width, width) << format;
            EXPECT_EQ(size.height, height) << format;
            // The corner is probed three pixels in from the expected edges. For orientation 6 the
            // picture is 32 x 64 with right true and bottom false, so the probe is (29, 2).
            const Rgb corner = PixelAt(out, "", c.right ? width - 3 : 2, c.bottom ? height - 3 : 2);
            EXPECT_GT(corner.r, 200) << format;
            EXPECT_LT(corner.g, 80) << format;
        }
    }
}

// The chunk types of a PNG file in order, and the data of its eXIf chunk.
struct PngChunks {
    std::vector<std::string> types;
    Bytes exif;
};
// A chunk is a 4-byte big-endian length, a 4-byte type, the data and a 4-byte CRC, so each step
// moves 12 + length bytes. The walk starts past the 8-byte signature and stops at a chunk that
// would run past the end. With several eXIf chunks, the last one's data is kept.
PngChunks ReadPngChunks(const Bytes& png)
{
    PngChunks chunks;
    auto be32 = [&](size_t at) {
        return uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 | uint32_t(png[at + 2]) << 8 | png[at + 3];
    };
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t length = be32(at);
        const std::string type(png.begin() + long(at) + 4, png.begin() + long(at) + 8);
        if (at + 12 + length > png.size())
            break;
        chunks.types.push_back(type);
        if (type == "eXIf")
            chunks.exif.assign(png.begin() + long(at) + 8, png.begin() + long(at) + 8 + length);
        at += 12 + length;
    }
    return chunks;
}

// The orientation value an EXIF block (TIFF data) stores; -1 without the tag.
int TiffOrientation(const Bytes& tiff)
{
    // Eight bytes hold the byte-order mark, the magic number and the first IFD's offset, so
    // anything shorter has no tag to find.
    if (tiff.size() < 8)
        return -1;
    // "II" marks little-endian data; anything else is read as big-endian.
    const bool little = tiff[0] == 'I';
    auto get16 = [&](size_t at) {
        return little ? unsigned(tiff[at] | tiff[at + 1] << 8) : unsigned(tiff[at] << 8 | tiff[at + 1]);
    };
    auto get32 = [&](size_t at) { return little ? get16(at) | get16(at + 2) << 16 : get16(at) << 16 | get16(at + 2); };
    const size_t ifd = get32(4);
    if (ifd + 2 > tiff.size())
        return -1;
    // An IFD is a 2-byte entry count followed by 12-byte entries (tag, type, count, value).
    // Orientation is tag 0x0112, a SHORT whose value sits in the entry's first two value bytes, at
    // +8. The loop also stops at an entry that would run past the data.
    for (size_t i = 0, count = get16(ifd); i < count && ifd + 2 + i * 12 + 12 <= tiff.size(); ++i)
        if (get16(ifd + 2 + i * 12) == 0x0112)
            return int(get16(ifd + 2 + i * 12 + 8));
    return -1;
}

// A PNG made from a turned photo said orientation 0 (no such value) in an
// eXIf chunk after the picture data, where readers that stop at the data
// never see it. Each source orientation must give an upright picture whose
// EXIF says 1, before the first IDAT.
TEST(Orientation, PngFromATurnedPhotoSaysUprightBeforeThePictureData)
{
    const std::string folder = NewFolder("png-exif");
    struct Case {
        std::string source;
        Bytes bytes;
    };
    std::vector<Case> cases;
    for (int orientation = 2; orientation <= 8; ++orientation)
        cases.push_back({"o" + std::to_string(orientation) + ".heic", MakeHeif("HEVC", 64, 32, 8, orientation)});
    // Two JPEGs sit beside the turned HEICs: one turned by EXIF 6 and one already upright at 1.
    cases.push_back({"camera6.jpg", MakePicture("JPEG", 64, 32, false, "6")});
    cases.push_back({"camera1.jpg", MakePicture("JPEG", 64, 32, false, "1")});
    for (const Case& c : cases) {
        for (const std::string format : {"PNG", "PNG24", "PNG48"}) {
            SCOPED_TRACE(c.source + " to " + format);
            // The source is written again before each of the three conversions.
            WriteFile(folder + "/" + c.source, c.bytes);
            const std::string target = folder + "/" + c.source + "." + format;
            const Outcome outcome = Convert(folder + "/" + c.source, target, As(format));
            ASSERT_TRUE(outcome.ok) << outcome.error;
            const PngChunks chunks = ReadPngChunks(ReadFile(target));
            const auto exif = std::find(chunks.types.begin(), chunks.types.end(), "eXIf");
            const auto data = std::find(chunks.types.begin(), chunks.types.end(), "IDAT");
            ASSERT_NE(exif, chunks.types.end()) << "the EXIF block is kept";
            ASSERT_NE(data, chunks.types.end());
            // Compares positions in the chunk list: the eXIf chunk must come before the first
            // IDAT.
            EXPECT_LT(exif - chunks.types.begin(), data - chunks.types.begin());
            EXPECT_EQ(std::count(chunks.types.begin(), chunks.types.end(), "eXIf"), 1);
            EXPECT_EQ(TiffOrientation(chunks.exif), 1);
        }
    }
}

// A 10-bit HEIF must give 16 bits per sample in PNG48, PNG64 and TIFF, and 8 bits in PNG24 and
// JPG.
TEST(Depth, TenBitSourcesKeepSixteenBitsWhereTheOutputHoldsThem)
{
    const std::string folder = NewFolder("depth");
    WriteFile(folder + "/deep.hif", MakeHeif("HEVC", 32, 32, 10));
    struct Case {
        const char* format;
        size_t depth;
    };
    for (const Case c : {Case{"PNG48", 16}, Case{"PNG64", 16}, Case{"TIFF", 16}, Case{"PNG24", 8}, Case{"JPG", 8}}) {
        const std::string target = folder + "/deep-" + c.format;
        const Outcome outcome = Convert(folder + "/deep.hif", target, As(c.format));
        ASSERT_TRUE(outcome.ok) << outcome.error;
        EXPECT_EQ(Measure(ReadFile(target), "").depth, c.depth) << c.format;
    }
}

TEST(Dpi, ResolutionIsStoredWhereTheFormatHoldsIt)
{
    const std::string folder = NewFolder("dpi");
    WriteFile(folder + "/p.png", MakePicture("PNG", 20, 20));
    WriteFile(folder + "/h.heic", MakeHeif("HEVC", 32, 32));
    for (const std::string source : {"p.png", "h.heic"})
        for (const std::string format : {"JPG", "PNG", "TIFF"}) {
            const std::string target = folder + "/" + source + "." + format;
            const Outcome outcome = Convert(folder + "/" + source, target, As(format).Dpi(300));
            ASSERT_TRUE(outcome.ok) << outcome.error;
            // The 0.5 tolerance allows for PNG storing pixels per metre: 300 dpi becomes 11811 per
            // metre, which reads back as about 299.9994.
            EXPECT_NEAR(Measure(ReadFile(target), "").dpi, 300.0, 0.5) << source << " to " << format;
        }
    // A zero or negative resolution must fail, with the source file named in the error.
    for (double bad : {0.0, -5.0}) {
        const Outcome outcome = Convert(folder + "/p.png", folder + "/bad.jpg", Options().Dpi(bad));
        EXPECT_FALSE(outcome.ok);
        EXPECT_NE(outcome.error.find("p.png"), std::string::npos) << outcome.error;
    }
}

} // namespace
} // namespace test

namespace test {
namespace {

// 600 x 300 keeps its 2:1 shape when fitted into 256: 256 x 128.
TEST(Icons, LargePicturesAreFittedIntoTheIconSize)
{
    const std::string folder = NewFolder("icon");
    WriteFile(folder + "/wide.png", MakePicture("PNG", 600, 300));
    const Outcome outcome = Convert(folder + "/wide.png", folder + "/wide.ico", As("ICO"));
    ASSERT_TRUE(outcome.ok) << outcome.error;
    const Size size = Measure(ReadFile(folder + "/wide.ico"), "ICO");
    EXPECT_EQ(size.width, 256u);
    EXPECT_EQ(size.height, 128u);
}

// An MPC output comes with a ".cache" pixel file beside it. Because out.cache already exists, the
// conversion must fail, naming that file, and leave both out.cache and the empty out.mpc as they
// were.
TEST(Mpc, ThePixelFileNeverReplacesAnExistingFile)
{
    const std::string folder = NewFolder("mpc");
    WriteFile(folder + "/a.png", MakePicture("PNG", 20, 10));
    const Bytes mine = {'m', 'i', 'n', 'e'};
    WriteFile(folder + "/out.cache", mine);
    WriteFile(folder + "/out.mpc", {});
    const Outcome outcome = Convert(folder + "/a.png", folder + "/out.mpc", As("MPC"));
    EXPECT_FALSE(outcome.ok);
    EXPECT_NE(outcome.error.find("out.cache"), std::string::npos) << outcome.error;
    EXPECT_EQ(ReadFile(folder + "/out.cache"), mine);
    EXPECT_TRUE(ReadFile(folder + "/out.mpc").empty());
    // With the name free, both files are written and read back.
    const Outcome second = Convert(folder + "/a.png", folder + "/two.mpc", As("MPC"));
    ASSERT_TRUE(second.ok) << second.error;
    EXPECT_TRUE(Exists(folder + "/two.cache"));
    // Reading two.mpc back to PNG shows the pair of files holds the 20-pixel-wide picture.
    const Outcome back = Convert(folder + "/two.mpc", folder + "/back.png", As("PNG"));
    ASSERT_TRUE(back.ok) << back.error;
    EXPECT_EQ(Measure(ReadFile(folder + "/back.png"), "PNG").width, 20u);
}

} // namespace
} // namespace test
