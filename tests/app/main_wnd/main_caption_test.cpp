// The main window and its title bar: the title bar starts the account module
// with the main window while the window initialises, the second half of the
// start-up comes back through the main window's relay, and so do the
// account module's messages.

#include <algorithm>
#include <cstdint>
#include <cwchar>

#include "app_window_fixture.h"
#include "caption/caption_messages.h"
#include "caption/part_caption_ovs.h"
#include "vip_stand_in.h"

namespace apptest {
namespace {

class MainCaptionTest : public AppWindowTest {
protected:
    void SetUp() override
    {
        // The module asks for the whole start-up.
        vip.UseFixture(R"({"useStartupSequence": true, "showAccountArea": true})");
        AppWindowTest::SetUp();
    }

    VipStandIn vip;
};

TEST_F(MainCaptionTest, TheTitleBarStartsTheAccountModuleWithTheMainWindowAndHearsItsMessages)
{
    const std::vector<std::wstring> calls = vip.Calls();
    wchar_t mainWnd[48];
    std::swprintf(mainWnd, 48, L"Export.2(0x%jx)",
                  static_cast<std::uintmax_t>(reinterpret_cast<std::uintptr_t>(MainHwnd())));
    const auto at = [&calls](const std::wstring& call) {
        return std::find(calls.begin(), calls.end(), call) - calls.begin();
    };
    ASSERT_LT(at(mainWnd), static_cast<long>(calls.size())) << "the module knows the main window";
    EXPECT_LT(at(mainWnd), at(L"User.23(\"1\")"));
    EXPECT_LT(at(L"User.23(\"1\")"), at(L"User.34(true)"));
    EXPECT_LT(at(L"User.34(true)"), at(L"Update.1()")) << "the update check runs once the loop runs";
    EXPECT_TRUE(Main()->IsWindowVisible());
    EXPECT_FALSE(Main()->GetCaption()->IsUpdateLaunched());

    vip.UseFixture(R"({"showAccountArea": true, "signedIn": true, "userName": "Ann"})");
    ASSERT_TRUE(vip.PostToMainWnd(WM_ACCOUNT_USER_CHANGED, 1, 0));
    backend->Pump();
    SOUI::SWindow* sign = Main()->FindChildByName(L"btn_sign");
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->GetWindowText(false), L"Ann");
}

} // namespace
} // namespace apptest
