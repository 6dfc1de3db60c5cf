// An owner takes its owned windows with it: a window closed with its
// drop-down open, or with pop-ups of its own, leaves nothing behind.

#include "soui_fixture.h"

#include "soui/controls/combobox.h"

using namespace SOUI;

namespace {

class LayoutHost : public SHostWnd {
public:
    explicit LayoutHost(const wchar_t* layout) : SHostWnd(layout) {}
};

} // namespace

TEST_F(SouiTest, DestroyingAnOwnerDestroysWhatItOwnsAndNothingElse)
{
    LayoutHost owner(L"LAYOUT:main");
    LayoutHost popup(L"LAYOUT:main");
    LayoutHost popupOfPopup(L"LAYOUT:main");
    LayoutHost stranger(L"LAYOUT:main");
    ASSERT_NE(owner.Create(nullptr, 10, 10, 300, 200), nullptr);
    ASSERT_NE(popup.CreateEx(owner.m_hWnd, NWF_POPUP, 50, 50, 100, 80), nullptr);
    ASSERT_NE(popupOfPopup.CreateEx(popup.m_hWnd, NWF_POPUP, 60, 60, 50, 40), nullptr);
    ASSERT_NE(stranger.Create(nullptr, 400, 10, 100, 100), nullptr);
    const HWND popupHwnd = popup.m_hWnd;
    const HWND innerHwnd = popupOfPopup.m_hWnd;

    EXPECT_EQ(backend->GetOwnedWindows(owner.m_hWnd), std::vector<HWND>{popupHwnd}) << "only direct ones";

    owner.DestroyWindow();
    EXPECT_FALSE(IsWindow(popupHwnd));
    EXPECT_FALSE(IsWindow(innerHwnd)) << "owned windows go with their own owner in turn";
    EXPECT_EQ(popup.m_hWnd, nullptr);
    EXPECT_EQ(popupOfPopup.m_hWnd, nullptr);
    EXPECT_TRUE(IsWindow(stranger.m_hWnd));
    popup.DestroyWindow(); // already gone: nothing happens
    stranger.DestroyWindow();
}

TEST_F(SouiTest, AWindowClosedWithItsDropDownOpenTakesTheDropDownAlong)
{
    auto host = std::make_unique<LayoutHost>(L"LAYOUT:controls");
    ASSERT_NE(host->Create(), nullptr);
    host->ShowWindow(SW_SHOWNORMAL);
    backend->Pump();
    auto* combo = host->FindChildByName2<SComboBase>(L"combo");
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(combo->DropDown());
    const std::vector<HWND> owned = backend->GetOwnedWindows(host->m_hWnd);
    ASSERT_EQ(owned.size(), 1u);

    host->DestroyWindow();
    backend->Pump();
    EXPECT_FALSE(IsWindow(owned[0]));
    host.reset(); // the combo and its drop-down object go without touching the gone window
    backend->Pump();
}
