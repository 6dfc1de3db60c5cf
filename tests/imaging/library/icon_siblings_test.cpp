// Icons and PNG files saved under each other's extension, as web sites serve
// them: each converts by what it holds, and no other content gets in that way.

#include <gtest/gtest.h>

#include "fixtures.h"
#include "support.h"

namespace test {
namespace {

void Le16(Bytes& out, unsigned value)
{
    out.push_back(value & 0xFF);
    out.push_back(value >> 8 & 0xFF);
}

// An icon (type 1) or cursor (type 2) whose one frame is a whole PNG file.
Bytes IconWithPngFrame(size_t side, unsigned type = 1)
{
    const Bytes png = MakePicture("PNG", side, side, true);
    Bytes out;
    Le16(out, 0);
    Le16(out, type);
    Le16(out, 1);
    out.push_back(side >= 256 ? 0 : side); // width, 0 for 256
    out.push_back(side >= 256 ? 0 : side);
    out.push_back(0); // colours
    out.push_back(0); // reserved
    Le16(out, 1);     // planes (hot spot x for a cursor)
    Le16(out, 32);    // bits per pixel (hot spot y)
    Le32(out, png.size());
    Le32(out, 22);
    out.insert(out.end(), png.begin(), png.end());
    return out;
}

TEST(IconSiblings, IconsAndPngFilesConvertByWhatTheyHold)
{
    const std::string folder = NewFolder("icon-siblings");
    struct Case {
        const char* file;
        Bytes content;
        size_t width, height;
    };
    const Case cases[] = {
        {"favicon.ico", MakePicture("PNG", 48, 40), 48, 40},  {"pointer.cur", MakePicture("PNG", 24, 24, true), 24, 24},
        {"app-icon.png", MakePicture("ICO", 32, 32), 32, 32}, {"large-icon.png", IconWithPngFrame(256), 256, 256},
        {"png-frame.ico", IconWithPngFrame(64), 64, 64},      {"png-frame-cursor.png", IconWithPngFrame(48, 2), 48, 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string source = folder + "/" + c.file;
        WriteFile(source, c.content);
        IImgConvert* object = CrceateImgConvert();
        ImgConvertInfo info{};
        object->ReadImageInfo(&info, source.c_str(), 0, 0);
        EXPECT_EQ(info.failed, 0) << object->GetErrorText();
        EXPECT_EQ(info.width, c.width);
        EXPECT_EQ(info.height, c.height);
        ReleaseImgConvert(object);
        const std::string target = source + ".out.png";
        const Outcome outcome = Convert(source, target, As("PNG"));
        ASSERT_TRUE(outcome.ok) << outcome.error;
        const Size size = Measure(ReadFile(target), "PNG");
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
        // The marked corner of the generated picture survives.
        const Rgb corner = PixelAt(ReadFile(target), "PNG", 0, 0);
        EXPECT_GT(corner.r, 200);
        EXPECT_LT(corner.g, 60);
    }
}

TEST(IconSiblings, OtherContentUnderTheirExtensionsIsStillRefused)
{
    const std::string folder = NewFolder("icon-refusals");
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'/>";
    const std::string mvg = "push graphic-context\nviewbox 0 0 8 8\npop graphic-context\n";
    struct Case {
        const char* file;
        Bytes content;
        const char* error; // how the text starts
    };
    const Case cases[] = {
        {"photo.ico", MakePicture("JPEG", 16, 16), "photo.ico holds JPEG data, not ICO (the extension"},
        {"drawing.ico", Bytes(svg.begin(), svg.end()), "drawing.ico holds SVG data, not ICO (the extension"},
        {"drawing.png", Bytes(svg.begin(), svg.end()), "drawing.png holds SVG data, not PNG (the extension"},
        {"drawing.cur", Bytes(svg.begin(), svg.end()), "drawing.cur holds SVG data, not CUR (the extension"},
        {"layers.ico", MakePicture("PSD", 16, 16), "layers.ico holds PSD data, not ICO (the extension"},
        // MagickCore's table does not know these: each is read as its extension says, and fails.
        {"drawing-mvg.png", Bytes(mvg.begin(), mvg.end()), "drawing-mvg.png cannot be read as PNG:"},
        {"drawing-mvg.ico", Bytes(mvg.begin(), mvg.end()), "drawing-mvg.ico cannot be read as ICO:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        WriteFile(folder + "/" + c.file, c.content);
        const Outcome outcome = Convert(folder + "/" + c.file, folder + "/out.png", As("PNG"));
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.error.rfind(c.error, 0), 0u) << outcome.error;
    }
}

} // namespace
} // namespace test
