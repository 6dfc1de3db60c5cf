// The image control's fill modes: "tile" 0 stretches, 1 draws the bitmap
// at its own size, 2 repeats it.

#include "soui_fixture.h"

#include "soui/controls/image_controls.h"

using namespace SOUI;

TEST_F(SouiTest, ImageTileModeStretchesDrawsUnscaledOrRepeats)
{
    SHostWnd host(L"LAYOUT:kit_lists");
    ASSERT_NE(host.Create(), nullptr);
    host.ShowWindow(SW_SHOWNORMAL);
    // A 4x4 bitmap: red except its last row and column, which are clear.
    std::vector<std::uint8_t> rgba(4 * 4 * 4, 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            rgba[(y * 4 + x) * 4 + 0] = 255;
            rgba[(y * 4 + x) * 4 + 3] = 255;
        }
    auto bitmap = AdoptRef(SBitmap::FromRgba(4, 4, rgba.data()));
    const struct {
        const wchar_t* tile;
        COLORREF atSix; // at (6,6) inside the 12x12 control
        COLORREF atTwo; // at (2,2)
    } cases[] = {
        {L"0", RGBA(255, 0, 0, 255), RGBA(255, 0, 0, 255)},
        {L"1", RGBA(255, 255, 255, 255), RGBA(255, 0, 0, 255)},
        {L"2", RGBA(255, 0, 0, 255), RGBA(255, 0, 0, 255)},
    };
    for (const auto& c : cases) {
        auto* img = static_cast<SImageWnd*>(host.GetRoot()->CreateChildrenFromXml(
            std::wstring(L"<img pos=\"300,200,312,212\" filter=\"high\" tile=\"") + c.tile + L"\"/>"));
        ASSERT_NE(img, nullptr);
        img->SetImage(bitmap);
        host.UpdateWindow();
        SBitmap* frame = backend->GetFrame(host.m_hWnd);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->GetPixel(306, 206), c.atSix) << "tile " << c.tile;
        EXPECT_EQ(frame->GetPixel(302, 202), c.atTwo) << "tile " << c.tile;
        if (std::wstring(c.tile) == L"2") {
            EXPECT_EQ(frame->GetPixel(303, 203), RGBA(255, 255, 255, 255)) << "the clear column repeats";
        }
        host.GetRoot()->DestroyChild(img);
    }
}
