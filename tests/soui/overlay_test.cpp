// A translucent window shown over its owner: a real window where the desktop
// blends windows, painted into the owner's frame where it cannot.

#include "soui_fixture.h"

using namespace SOUI;

namespace {

// The glass layout is a green layer at half alpha; the main layout's body is #eeeeee.
bool IsTinted(COLORREF c) { return GetGValue(c) > GetRValue(c) + 80; }
bool IsPlainBody(COLORREF c) { return GetRValue(c) == 0xee && GetGValue(c) == 0xee && GetBValue(c) == 0xee; }

class OverlayTest : public SouiTest {
protected:
    void SetUp() override
    {
        SouiTest::SetUp();
        ASSERT_NE(owner.Create(nullptr, 200, 100), nullptr);
        owner.ShowWindow(SW_SHOWNORMAL);
        backend->Pump();
    }
    void TearDown() override
    {
        backend->SetCanBlendWindows(true);
        SouiTest::TearDown();
    }
    COLORREF OwnerPixel(int x, int y)
    {
        backend->Pump();
        SBitmap* frame = backend->GetFrame(owner.m_hWnd);
        return frame == nullptr ? 0 : frame->GetPixel(x, y);
    }

    SHostWnd owner{L"LAYOUT:main"};
};

TEST_F(OverlayTest, WithoutACompositorTheOwnerPaintsTheLayerAndFollowsItsPlace)
{
    backend->SetCanBlendWindows(false);
    SHostWnd layer(L"LAYOUT:glass");
    // Owner-relative place (100, 100) to (160, 140).
    ASSERT_NE(layer.Create(owner.m_hWnd, 300, 200, 60, 40), nullptr);
    layer.ShowOverOwner();
    EXPECT_TRUE(layer.IsPaintedByOwner());
    EXPECT_FALSE(backend->IsWindowVisible(layer.m_hWnd)) << "an opaque window would hide the owner";
    EXPECT_TRUE(IsTinted(OwnerPixel(130, 120)));
    EXPECT_TRUE(IsPlainBody(OwnerPixel(200, 120))) << "only the layer's place is tinted";

    layer.MoveWindow(380, 200, 60, 40);
    EXPECT_TRUE(IsTinted(OwnerPixel(200, 120))) << "the owner repaints where the layer went";
    EXPECT_TRUE(IsPlainBody(OwnerPixel(130, 120)));

    layer.ShowWindow(SW_HIDE);
    EXPECT_FALSE(layer.IsPaintedByOwner());
    EXPECT_TRUE(IsPlainBody(OwnerPixel(200, 120))) << "hidden: gone from the owner's frame";
}

TEST_F(OverlayTest, WithACompositorTheLayerIsItsOwnWindow)
{
    SHostWnd layer(L"LAYOUT:glass");
    ASSERT_NE(layer.Create(owner.m_hWnd, 300, 200, 60, 40), nullptr);
    layer.ShowOverOwner();
    EXPECT_FALSE(layer.IsPaintedByOwner());
    EXPECT_TRUE(backend->IsWindowVisible(layer.m_hWnd));
    EXPECT_NE(backend->GetFocus(), layer.m_hWnd) << "shown without activation";
    EXPECT_TRUE(IsPlainBody(OwnerPixel(130, 120)));
}

TEST_F(OverlayTest, EitherSideMayGoFirst)
{
    backend->SetCanBlendWindows(false);
    {
        SHostWnd layer(L"LAYOUT:glass");
        ASSERT_NE(layer.Create(owner.m_hWnd, 300, 200, 60, 40), nullptr);
        layer.ShowOverOwner();
        backend->Pump();
    }
    EXPECT_TRUE(IsPlainBody(OwnerPixel(130, 120))) << "a destroyed layer leaves the frame";

    SHostWnd layer(L"LAYOUT:glass");
    ASSERT_NE(layer.Create(owner.m_hWnd, 300, 200, 60, 40), nullptr);
    layer.ShowOverOwner();
    backend->Pump();
    owner.DestroyWindow();
    EXPECT_FALSE(layer.IsPaintedByOwner());
    EXPECT_EQ(layer.m_hWnd, nullptr) << "owned windows go with their owner";
}

// A host that counts the commands of its controls.
class CountingHost : public SHostWnd {
public:
    using SHostWnd::SHostWnd;
    bool OnEvent(EventArgs& evt) override
    {
        if (evt.id == EventCmd::EventID)
            ++commands;
        return SHostWnd::OnEvent(evt);
    }
    int commands = 0;
};

// The layer over a translucent card (a see-through edge of 10 pixels round
// it) on a desktop that cuts windows to their frames: the layer darkens the
// card but leaves the edge see-through, so the window keeps its shape, and
// the card takes no pointer or key input under it, as under a real window.
TEST_F(OverlayTest, APaintedLayerKeepsTheOwnersShapeAndTakesItsInput)
{
    backend->SetCanBlendWindows(false);
    CountingHost card(L"LAYOUT:card");
    ASSERT_NE(card.Create(nullptr, 100, 100, 200, 100), nullptr);
    card.ShowWindow(SW_SHOWNORMAL);
    backend->Pump();
    const CPoint button(30, 30); // inside "btn_under"
    ASSERT_TRUE(backend->InjectClick(card.m_hWnd, button));
    backend->Pump();
    ASSERT_EQ(card.commands, 1) << "the card's button works before the layer";
    card.FindChildByName(L"btn_under")->SetFocus();
    backend->InjectKey(VK_SPACE);
    backend->Pump();
    ASSERT_EQ(card.commands, 2) << "and takes the space key";

    SHostWnd layer(L"LAYOUT:glass");
    ASSERT_NE(layer.Create(card.m_hWnd, 100, 100, 200, 100), nullptr);
    layer.ShowOverOwner(SW_SHOWNORMAL);
    ASSERT_TRUE(layer.IsPaintedByOwner());
    backend->Pump();
    SBitmap* frame = backend->GetFrame(card.m_hWnd);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(GetAValue(frame->GetPixel(3, 50)), 0) << "the see-through edge stays see-through";
    EXPECT_TRUE(IsTinted(frame->GetPixel(100, 50))) << "the card is covered";

    backend->InjectClick(card.m_hWnd, button);
    backend->InjectKey(VK_SPACE);
    backend->Pump();
    EXPECT_EQ(card.commands, 2) << "input under the layer reached the card";

    layer.ShowWindow(SW_HIDE);
    backend->Pump();
    backend->InjectClick(card.m_hWnd, button);
    backend->Pump();
    EXPECT_EQ(card.commands, 3) << "the card takes input again once the layer is gone";
}

} // namespace
