// Controls take their skins again at a new scale (a window moved to a
// screen of another DPI), so pictures keep their size on screen.

#include "soui_fixture.h"

#include "soui/controls/slider.h"

using namespace SOUI;

TEST_F(SouiTest, SliderThumbSkinFollowsTheScale)
{
    SHostWnd host(L"LAYOUT:kit_lists");
    ASSERT_NE(host.Create(), nullptr);
    auto* slider = static_cast<SSliderBar*>(host.GetRoot()->CreateChildrenFromXml(
        L"<sliderbar pos=\"10,250,210,290\" min=\"0\" max=\"10\" value=\"0\" thumbSkin=\"skin_states\"/>"));
    ASSERT_NE(slider, nullptr);
    host.UpdateWindow();
    const CSize before = slider->GetThumbRect().Size();
    ASSERT_GT(before.cx, 0);
    slider->SetScale(200);
    host.UpdateWindow();
    EXPECT_EQ(slider->GetThumbRect().Size(), CSize(before.cx * 2, before.cy * 2));
}
