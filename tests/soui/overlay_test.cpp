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

} // namespace
