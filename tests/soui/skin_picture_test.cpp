// A skin's picture is decoded when first drawn or measured, once for the
// skin and its copies at other scales, with the pixels an eager decode gives;
// a resource that is missing is refused when the skin is read, one that is
// not a picture draws nothing and says so. A very large picture decodes on
// a worker from the moment its bytes are read, to the same pixels.

#include "soui_fixture.h"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include "soui/skin.h"
#include "win/debug_output.h"

using namespace SOUI;

namespace {

SAutoRefPtr<SSkinImgList> ImageList(SApplication& app, const wchar_t* src, HRESULT& hr)
{
    SAutoRefPtr<ISkinObj> skin = AdoptRef(app.GetFactory().CreateSkinByTag(L"imglist"));
    hr = skin->SetAttribute(L"src", src, true);
    skin->SetAttribute(L"states", L"4", true);
    return SAutoRefPtr<SSkinImgList>(static_cast<SSkinImgList*>(skin.get()));
}

// A PNG of width x height with a different colour in every 8 x 8 block.
std::string PatternPng(int width, int height)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    for (int y = 0; y < height; y += 8)
        for (int x = 0; x < width; x += 8) {
            cairo_set_source_rgba(cr, (x % 256) / 255.0, (y % 256) / 255.0, ((x + y) % 7) / 6.0, 0.5 + (x % 3) / 4.0);
            cairo_rectangle(cr, x, y, 8, 8);
            cairo_fill(cr);
        }
    cairo_destroy(cr);
    std::string png;
    cairo_surface_write_to_png_stream(
        surface,
        [](void* closure, const unsigned char* data, unsigned int length) {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &png);
    cairo_surface_destroy(surface);
    return png;
}

} // namespace

TEST_F(SouiTest, AVeryLargeSkinPictureDecodesOnAWorkerToTheSamePixels)
{
    // Four states of 512 x 600: above the size that starts a worker. The
    // application keeps the table's address.
    static const std::string png = PatternPng(2048, 600);
    static const EmbeddedResource table[] = {
        {"PNG", "large", reinterpret_cast<const unsigned char*>(png.data()), png.size()},
        {"PNG", "large_unused", reinterpret_cast<const unsigned char*>(png.data()), png.size()},
    };
    app->AddEmbeddedResources(table, std::size(table));

    HRESULT hr = E_FAIL;
    SAutoRefPtr<SSkinImgList> skin = ImageList(*app, L"PNG:large", hr);
    ASSERT_EQ(hr, S_OK);
    // Read, never drawn, released: its worker is waited for and what it made freed.
    ImageList(*app, L"PNG:large_unused", hr);
    ASSERT_EQ(hr, S_OK);

    SBitmap* picture = skin->GetImage();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(skin->GetImage(), picture);
    EXPECT_EQ(skin->GetSkinSize(), CSize(512, 600));
    SAutoRefPtr<SBitmap> eager = AdoptRef(app->LoadImage(L"PNG:large"));
    ASSERT_TRUE(eager);
    ASSERT_EQ(eager->Size(), picture->Size());
    for (int y = 0; y < picture->Height(); y += 3)
        for (int x = 0; x < picture->Width(); x += 5)
            ASSERT_EQ(picture->GetPixel(x, y), eager->GetPixel(x, y)) << x << "," << y;
}

TEST_F(SouiTest, ASkinPictureIsDecodedOnceForTheSkinAndItsScaledCopies)
{
    HRESULT hr = E_FAIL;
    SAutoRefPtr<SSkinImgList> skin = ImageList(*app, L"PNG:states", hr);
    ASSERT_EQ(hr, S_OK);
    SAutoRefPtr<ISkinObj> doubled = AdoptRef(skin->Scale(200));
    SBitmap* picture = skin->GetImage();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(static_cast<SSkinImgList*>(doubled.get())->GetImage(), picture) << "decoded again for the copy";
    EXPECT_EQ(skin->GetSkinSize(), CSize(picture->Width() / 4, picture->Height()));
    EXPECT_EQ(doubled->GetSkinSize(), CSize(picture->Width() / 4 * 2, picture->Height() * 2));

    SAutoRefPtr<SBitmap> eager = AdoptRef(app->LoadImage(L"PNG:states"));
    ASSERT_TRUE(eager);
    ASSERT_EQ(eager->Size(), picture->Size());
    for (int y = 0; y < picture->Height(); ++y)
        for (int x = 0; x < picture->Width(); ++x)
            ASSERT_EQ(picture->GetPixel(x, y), eager->GetPixel(x, y)) << x << "," << y;
}

TEST_F(SouiTest, AMissingSkinPictureIsRefusedAndOneThatIsNoPictureDrawsNothing)
{
    HRESULT hr = S_OK;
    ImageList(*app, L"PNG:nowhere", hr);
    EXPECT_EQ(hr, E_INVALIDARG);

    SAutoRefPtr<SSkinImgList> notAPicture = ImageList(*app, L"LANG:en", hr);
    EXPECT_EQ(hr, S_OK) << "only the bytes are read with the skin";
    win::StartDebugCapture();
    EXPECT_EQ(notAPicture->GetImage(), nullptr);
    EXPECT_EQ(notAPicture->GetImage(), nullptr);
    EXPECT_EQ(notAPicture->GetSkinSize(), CSize());
    const std::wstring log = win::StopDebugCapture();
    EXPECT_NE(log.find(L"\"LANG:en\" is not an image"), std::wstring::npos) << S_W2U8(log);
    EXPECT_EQ(log.find(L"LANG:en"), log.rfind(L"LANG:en")) << "said once";
}

// Pictures come from the decoder as RGB or RGBA rows, often with padding at
// their ends: every pixel reaches the bitmap whole, its alpha premultiplied.
TEST_F(SouiTest, DecodedRowsOfEveryLayoutKeepTheirPixels)
{
    for (const bool alpha : {false, true}) {
        GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, alpha, 8, 3, 2);
        ASSERT_NE(pixbuf, nullptr);
        const int channels = gdk_pixbuf_get_n_channels(pixbuf);
        const int stride = gdk_pixbuf_get_rowstride(pixbuf);
        guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                guchar* p = pixels + y * stride + x * channels;
                p[0] = static_cast<guchar>(40 * x + 10);
                p[1] = static_cast<guchar>(100 + 50 * y);
                p[2] = 255;
                if (alpha)
                    p[3] = x == 0 ? 255 : x == 1 ? 0 : 128;
            }
        SAutoRefPtr<SBitmap> bitmap = AdoptRef(SBitmap::FromPixbuf(pixbuf));
        g_object_unref(pixbuf);
        ASSERT_TRUE(bitmap);
        ASSERT_EQ(bitmap->Size(), CSize(3, 2));
        for (int y = 0; y < 2; ++y) {
            EXPECT_EQ(bitmap->GetPixel(0, y), RGBA(10, 100 + 50 * y, 255, 255)) << alpha;
            EXPECT_EQ(bitmap->GetPixel(1, y) >> 24, alpha ? 0u : 255u);
            const COLORREF half = bitmap->GetPixel(2, y);
            EXPECT_EQ(half >> 24, alpha ? 128u : 255u);
            EXPECT_NEAR(static_cast<int>(half & 0xFF), 90, alpha ? 1 : 0) << "red after premultiplying";
        }
    }
}
