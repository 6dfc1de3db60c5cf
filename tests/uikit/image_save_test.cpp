// Saving a picture in the format its file name asks for.

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <vector>

#include "soui/render.h"
#include "temp_dir.h"
#include "uikit/image_save.h"

using namespace SOUI;

namespace {

// 40 x 30: left half opaque red, right half half-transparent blue.
SAutoRefPtr<SBitmap> TwoHalves()
{
    // Four bytes per pixel in RGBA order, zero-initialised, so channels the loop does not set are
    // 0.
    std::vector<std::uint8_t> rgba(40 * 30 * 4);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            // Row-major: pixel (x, y) starts at byte (y * 40 + x) * 4.
            std::uint8_t* p = &rgba[(y * 40 + x) * 4];
            if (x < 20) {
                p[0] = 255, p[3] = 255;
            } else {
                p[2] = 255, p[3] = 128;
            }
        }
    // AdoptRef takes over the reference that FromRgba returns.
    return AdoptRef(SBitmap::FromRgba(40, 30, rgba.data()));
}

SAutoRefPtr<SBitmap> Load(const TempDir& tmp, const std::string& name)
{
    // Decodes the bytes of the file in the temporary folder; the tests expect nullptr when they
    // cannot be decoded.
    return AdoptRef(SBitmap::LoadFromMemory(tmp.Get(name)));
}

} // namespace

TEST(ImageSave, MimeTypesAndTheirWriters)
{
    // The MIME type comes from the extension, in any letter case; a dot in a folder name is not an
    // extension, so a name with no extension gives "image/".
    const std::pair<const wchar_t*, const wchar_t*> names[] = {
        {L"/a/b.jpg", L"image/jpeg"}, {L"b.JPEG", L"image/jpeg"}, {L"b.png", L"image/png"}, {L"b.Bmp", L"image/bmp"},
        {L"b.tiff", L"image/tiff"},   {L"/a.b/c", L"image/"},     {L"c", L"image/"},
    };
    for (const auto& [path, mime] : names)
        EXPECT_EQ(GetImageMimeType(path), mime) << path;

    // Types that have no writer, such as GIF, which is only read, give an empty encoder name.
    const std::pair<const char*, const char*> writers[] = {
        {"image/jpeg", "jpeg"},
        {"image/png", "png"},
        {"image/bmp", "bmp"},
        {"image/tiff", "tiff"},
        {"image/gif", ""} /* read only */,
        {"image/heic", ""},
        {"image/", ""},
    };
    for (const auto& [mime, writer] : writers)
        EXPECT_EQ(GetImageEncoder(mime), writer) << mime;
}

TEST(ImageSave, WritesThePictureInTheNamedFormat)
{
    TempDir tmp;
    const auto picture = TwoHalves();
    ASSERT_EQ(SaveImage(picture, tmp.W("p.png"), 100), IMAGE_SAVE_OK);
    const auto png = Load(tmp, "p.png");
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->Size(), CSize(40, 30));
    // Pixel (5, 5) is in the opaque red half and (30, 5) is in the half-transparent blue half, so
    // the second check covers alpha.
    EXPECT_EQ(png->GetPixel(5, 5), picture->GetPixel(5, 5));
    EXPECT_EQ(png->GetPixel(30, 5), picture->GetPixel(30, 5)) << "alpha kept";

    // The quality reaches the JPEG writer.
    ASSERT_EQ(SaveImage(picture, tmp.W("low.jpg"), 5), IMAGE_SAVE_OK);
    ASSERT_EQ(SaveImage(picture, tmp.W("high.JPEG"), 100), IMAGE_SAVE_OK);
    // A quality of 500 gives exactly the bytes of 100, so the value is clamped before it reaches
    // the writer.
    ASSERT_EQ(SaveImage(picture, tmp.W("clamped.jpg"), 500), IMAGE_SAVE_OK);
    EXPECT_LT(tmp.Get("low.jpg").size(), tmp.Get("high.JPEG").size());
    EXPECT_EQ(tmp.Get("clamped.jpg"), tmp.Get("high.JPEG"));
    ASSERT_NE(Load(tmp, "low.jpg"), nullptr);
    EXPECT_EQ(tmp.Get("low.jpg").substr(0, 3), "\xFF\xD8\xFF");
    ASSERT_EQ(SaveImage(picture, tmp.W("p.bmp"), 50), IMAGE_SAVE_OK);
    EXPECT_EQ(tmp.Get("p.bmp").substr(0, 2), "BM");

    // The bitmap form.
    GdkPixbuf* bitmap = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 7, 5);
    gdk_pixbuf_fill(bitmap, 0x00ff00ff);
    EXPECT_EQ(SaveImage(bitmap, tmp.W("g.png"), 0), IMAGE_SAVE_OK);
    // The pixbuf is released once the file is written; the checks after this read only the file.
    g_object_unref(bitmap);
    const auto green = Load(tmp, "g.png");
    ASSERT_NE(green, nullptr);
    EXPECT_EQ(green->Size(), CSize(7, 5));
    EXPECT_EQ(green->GetPixel(3, 3), RGBA(0, 255, 0, 255));
}

TEST(ImageSave, FailuresLeaveTheFileAsItWas)
{
    TempDir tmp;
    const auto picture = TwoHalves();
    tmp.Put("kept.gif", "mine");
    tmp.Put("kept.png", "mine too");
    struct Case {
        const char* what;
        SBitmap* image;
        std::wstring path;
        int result;
    } cases[] = {
        {"no writer for the type", picture, tmp.W("kept.gif"), IMAGE_SAVE_UNKNOWN_FORMAT},
        {"no extension", picture, tmp.W("kept"), IMAGE_SAVE_UNKNOWN_FORMAT},
        {"no picture", nullptr, tmp.W("kept.png"), IMAGE_SAVE_INVALID_PARAMETER},
        {"no path", picture, L"", IMAGE_SAVE_INVALID_PARAMETER},
        {"a missing folder", picture, tmp.W("none/p.png"), IMAGE_SAVE_WRITE_FAILED},
    };
    // Every case has to fail with its own code before the existing file is touched.
    for (const auto& c : cases)
        EXPECT_EQ(SaveImage(c.image, c.path, 90), c.result) << c.what;
    // The GdkPixbuf overload rejects a null picture the same way the SBitmap one does.
    EXPECT_EQ(SaveImage(static_cast<GdkPixbuf*>(nullptr), tmp.W("kept.png"), 90), IMAGE_SAVE_INVALID_PARAMETER);
    EXPECT_EQ(tmp.Get("kept.gif"), "mine");
    EXPECT_EQ(tmp.Get("kept.png"), "mine too");
    // The case with no extension must not create a file named "kept" either.
    EXPECT_FALSE(std::filesystem::exists(tmp / "kept"));
}
