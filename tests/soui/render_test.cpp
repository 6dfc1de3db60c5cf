/*
 * Paints test layouts into the backend's offscreen frame and checks exact pixels: nine-patch
 * stretching, ellipsis clipping of a long caption, translated text drawn the same as a literal,
 * and the render target's lines, rectangles, rounded clips and skin states. Opaque white is the
 * untouched background.
 */
#include "soui_fixture.h"

#include <filesystem>

using namespace SOUI;

namespace {

// Only opaque white counts as background; any other pixel, antialiased grey included, counts as
// ink.
bool IsBackground(COLORREF c) { return c == RGBA(255, 255, 255, 255); }

// Number of pixels in the rectangle that are not the white background.
int InkIn(SBitmap* bmp, const CRect& r)
{
    // The scan is half-open: right and bottom are excluded, so CRect(0,0,2,2) reads four pixels.
    int ink = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            ink += IsBackground(bmp->GetPixel(x, y)) ? 0 : 1;
    return ink;
}

} // namespace

TEST_F(SouiTest, RendersALayoutToPng)
{
    SHostWnd host(L"LAYOUT:render");
    ASSERT_NE(host.Create(), nullptr);
    host.ShowWindow(SW_SHOWNORMAL);
    // The frame is read only after ShowWindow and UpdateWindow have run.
    host.UpdateWindow();
    SBitmap* frame = backend->GetFrame(host.m_hWnd);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->Size(), CSize(240, 200));
    const std::string png = std::string(SOUI_TEST_OUTPUT_DIR) + "/render_test.png";
    ASSERT_TRUE(backend->WritePng(host.m_hWnd, png));
    // More than 100 bytes means the file holds real image data.
    ASSERT_TRUE(std::filesystem::file_size(png) > 100);

    // Nine-patch: the 30x30 image (10-pixel red border, blue centre) stretched
    // to 200x100 at (20,10) keeps its border 10 pixels wide.
    const COLORREF red = RGBA(255, 0, 0, 255), blue = RGBA(0, 0, 255, 255);
    struct Probe {
        int x, y;
        COLORREF color;
    };
    // The image at (20,10) stretched to 200x100 spans x 20 to 219 and y 10 to 109; with a 10-pixel
    // border, red fills x 20 to 29 and 210 to 219, and blue runs from x 30 to 209 and from y 20 to
    // 99, so x=29 is red, 31 blue and 211 red, while x=19 and 220 lie outside.
    const Probe probes[] = {
        {22, 12, red},
        {217, 107, red},
        {120, 12, red},
        {22, 60, red},
        {29, 60, red},
        {31, 60, blue},
        {208, 60, blue},
        {120, 21, blue},
        {120, 98, blue},
        {211, 60, red},
        {19, 60, RGBA(255, 255, 255, 255)},
        {220, 60, RGBA(255, 255, 255, 255)},
    };
    for (const auto& p : probes)
        EXPECT_EQ(frame->GetPixel(p.x, p.y), p.color) << p.x << "," << p.y;

    // The long caption stays inside its 80-pixel rectangle, ending in an ellipsis.
    SWindow* longText = host.FindChildByName(L"long");
    const CRect box = longText->GetWindowRect();
    EXPECT_GT(InkIn(frame, box), 20);
    // The strip from the box's right edge to the 240-pixel layout edge has no ink, so the text did
    // not spill.
    EXPECT_EQ(InkIn(frame, CRect(box.right, box.top, 240, box.bottom)), 0);
    {
        SRenderTarget rt(frame);
        rt.SelectFont(longText->GetFont());
        const std::wstring& text = longText->GetWindowText(false);
        // The full text is wider than the box, so the ellipsis really was needed.
        EXPECT_GT(rt.MeasureText(text).cx, box.Width());
        CRect fit = box;
        // DT_CALCRECT only measures, shrinking fit to the width the ellipsised text would take.
        rt.DrawText(text, fit, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
        EXPECT_LE(fit.Width(), box.Width());
    }

    // "确定" shows its English translation: the same pixels as a literal "OK".
    SWindow* translated = host.FindChildByName(L"translated");
    SWindow* literal = host.FindChildByName(L"literal");
    EXPECT_EQ(translated->GetWindowText(false), L"OK");
    const CRect a = translated->GetWindowRect(), b = literal->GetWindowRect();
    ASSERT_EQ(a.Size(), b.Size());
    EXPECT_GT(InkIn(frame, a), 10);
    // Rectangles of equal size are compared pixel by pixel at the same offsets.
    int differing = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            differing += frame->GetPixel(a.left + x, a.top + y) != frame->GetPixel(b.left + x, b.top + y);
    EXPECT_EQ(differing, 0);
    host.DestroyWindow();
}

TEST_F(SouiTest, RenderTargetPrimitives)
{
    SAutoRefPtr<SBitmap> bmp = AdoptRef(SBitmap::Create(40, 40));
    {
        SRenderTarget rt(bmp);
        rt.FillSolidRect(CRect(0, 0, 40, 40), RGBA(255, 255, 255, 255));
        rt.DrawLine(CPoint(0, 5), CPoint(40, 5), RGBA(0, 0, 0, 255));
        rt.DrawRectangle(CRect(10, 10, 30, 30), RGBA(0, 255, 0, 255));
        rt.PushClipRoundRect(CRect(0, 32, 40, 40), CPoint(4, 4));
        rt.FillSolidRect(CRect(0, 32, 40, 40), RGBA(0, 0, 255, 255));
        rt.PopClip();
        // SetTextColor returns the previous colour, black on a new target.
        EXPECT_EQ(rt.SetTextColor(RGBA(1, 2, 3, 255)), RGBA(0, 0, 0, 255));
        EXPECT_EQ(rt.GetTextColor(), RGBA(1, 2, 3, 255));
    }
    EXPECT_EQ(bmp->GetPixel(20, 5), RGBA(0, 0, 0, 255));
    EXPECT_EQ(bmp->GetPixel(20, 4), RGBA(255, 255, 255, 255)) << "1-pixel lines";
    EXPECT_EQ(bmp->GetPixel(20, 6), RGBA(255, 255, 255, 255));
    EXPECT_EQ(bmp->GetPixel(10, 20), RGBA(0, 255, 0, 255));
    EXPECT_EQ(bmp->GetPixel(29, 20), RGBA(0, 255, 0, 255));
    // The outline covers x=10 and x=29 but not x=11, so the right edge is drawn one pixel inside
    // the rectangle.
    EXPECT_EQ(bmp->GetPixel(11, 20), RGBA(255, 255, 255, 255));
    EXPECT_EQ(bmp->GetPixel(20, 36), RGBA(0, 0, 255, 255));
    // The corner pixel falls outside the radius-4 rounded clip, so the blue fill does not reach
    // it.
    EXPECT_EQ(bmp->GetPixel(0, 32), RGBA(255, 255, 255, 255)) << "rounded corner clipped";

    // Image-list states: a state beyond the count draws state 0.
    ISkinObj* states = app->GetUiDef().GetSkin(L"skin_states");
    ASSERT_NE(states, nullptr);
    // The fifth colour repeats the first because state 4 is past the skin's four states and draws
    // state 0.
    const COLORREF colors[] = {RGBA(0, 255, 0, 255), RGBA(255, 255, 0, 255), RGBA(0, 255, 255, 255),
                               RGBA(128, 128, 128, 255), RGBA(0, 255, 0, 255)};
    for (int state = 0; state < 5; ++state) {
        SRenderTarget rt(bmp);
        states->Draw(rt, CRect(0, 0, 20, 20), state);
        EXPECT_EQ(bmp->GetPixel(10, 10), colors[state]) << state;
    }
    // Bytes that are not an image give null.
    EXPECT_EQ(SBitmap::LoadFromMemory("not an image"), nullptr);
}
