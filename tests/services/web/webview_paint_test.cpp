// The web view paints the engine's pixels into its host inside its rounded
// corners, blended, or resampled when the engine draws at another scale.

#include <cstdlib>

#include "webview_fixture.h"

using namespace SOUI;

namespace {

constexpr COLORREF kWhite = RGBA(255, 255, 255, 255);
constexpr COLORREF kPage = RGBA(0x20, 0x60, 0xC0, 255);

bool Near(COLORREF a, COLORREF b, int tolerance = 2)
{
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

class WebViewPaintTest : public WebViewTest {
protected:
    // Paints a 200 x 150 view with rounded corners at (50, 50) over the
    // white host and writes the frame as `png`.
    SBitmap* Paint(const std::wstring& attributes, const std::string& png)
    {
        auto* web = static_cast<SWkeWebkit*>(host.GetRoot()->CreateChildrenFromXml(
            L"<wkeWebkit pos=\"50,50,250,200\" corner=\"20\" " + attributes + L"/>"));
        if (web == nullptr)
            return nullptr;
        host.UpdateWindow();
        fake.SetPixelColor(web->GetWebView(), 0xFF2060C0u);
        fake.Fire(web->GetWebView(), "paint");
        host.UpdateWindow();
        backend->Pump();
        EXPECT_TRUE(backend->WritePng(host.m_hWnd, std::string(WEBVIEW_TEST_OUTPUT_DIR) + "/" + png));
        return backend->GetFrame(host.m_hWnd);
    }
};

TEST_F(WebViewPaintTest, ThePageFillsTheControlInsideItsRoundedCorners)
{
    SBitmap* frame = Paint(L"", "webview_paint.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(fake.CallsOf("wkeResize").back(), "#1 200 150");
    EXPECT_EQ(frame->GetPixel(150, 125), kPage);
    EXPECT_EQ(frame->GetPixel(52, 125), kPage);
    EXPECT_EQ(frame->GetPixel(150, 198), kPage);
    // Corners are cut round; outside the control the host shows.
    EXPECT_EQ(frame->GetPixel(51, 51), kWhite);
    EXPECT_EQ(frame->GetPixel(248, 198), kWhite);
    EXPECT_EQ(frame->GetPixel(49, 125), kWhite);
    EXPECT_EQ(frame->GetPixel(250, 125), kWhite);
}

TEST_F(WebViewPaintTest, AnEngineAtAnotherScaleIsResampledToTheControl)
{
    SetSystemDpiScale(150);
    SBitmap* frame = Paint(L"", "webview_paint_150.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(fake.CallsOf("wkeResize").back(), "#1 300 225");
    EXPECT_TRUE(Near(frame->GetPixel(150, 125), kPage));
    EXPECT_TRUE(Near(frame->GetPixel(52, 125), kPage));
    EXPECT_TRUE(Near(frame->GetPixel(240, 190), kPage));
    // No lighter seam where the page ends.
    EXPECT_TRUE(Near(frame->GetPixel(249, 125), kPage)) << std::hex << frame->GetPixel(249, 125);
    EXPECT_TRUE(Near(frame->GetPixel(150, 199), kPage)) << std::hex << frame->GetPixel(150, 199);
    EXPECT_EQ(frame->GetPixel(51, 51), kWhite);
    EXPECT_EQ(frame->GetPixel(250, 125), kWhite);
}

TEST_F(WebViewPaintTest, ATranslucentControlBlendsThePageOverItsHost)
{
    SBitmap* frame = Paint(L"alpha=\"128\"", "webview_paint_alpha.png");
    ASSERT_NE(frame, nullptr);
    const COLORREF half = RGBA((0x20 + 255) / 2, (0x60 + 255) / 2, (0xC0 + 255) / 2, 255);
    EXPECT_TRUE(Near(frame->GetPixel(150, 125), half)) << std::hex << frame->GetPixel(150, 125);
    EXPECT_EQ(frame->GetPixel(51, 51), kWhite);
}

} // namespace
