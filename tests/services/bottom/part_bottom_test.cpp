// The bottom bar as the user meets it: its version, its buttons, its ad area
// and the ad status that comes from another thread.

#include <atomic>

#include "account/account_mgr.h"
#include "bottom/part_bottom_ovs.h"
#include "bottom_fixture.h"
#include "service_setting_override.h"
#include "soui/events.h"
#include "uikit/theme_style.h"
#include "wait.h"
#include "web/wke_events.h"
#include "web/wke_webkit.h"
#include "win/message_loop.h"
#include "win/utf8.h"

using namespace bottomtest;

namespace {

void Click(SOUI::SHeadlessBackend& backend, HWND hwnd, SOUI::SWindow* button)
{
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->IsVisible(true));
    backend.InjectClick(hwnd, button->GetWindowRect().CenterPoint());
    backend.Pump();
}

bool Has(const std::vector<std::wstring>& calls, const std::wstring& prefix)
{
    for (const std::wstring& call : calls)
        if (call.rfind(prefix, 0) == 0)
            return true;
    return false;
}

// What the module's thread saw when OnAdStatus returned to it.
struct StatusReturn {
    RecordingPart* caption = nullptr;
    std::atomic<int> copyDataSeen{-1};
    std::atomic<bool> returned{false};
};

void NoteReturn(void* context)
{
    auto* status = static_cast<StatusReturn*>(context);
    status->copyDataSeen = status->caption->copyDataCount.load();
    status->returned = true;
}

} // namespace

TEST_F(BottomTest, TheBarShowsTheVersionAndItsLinks)
{
    MakeBar<SPartBottomOvs>();
    host.UpdateWindow();
    ASSERT_NE(Find(L"version"), nullptr);
    EXPECT_EQ(Find(L"version")->GetWindowText(), L"Version: v3.6.5");
    EXPECT_TRUE(IsShown(L"btn_web"));
    EXPECT_TRUE(IsShown(L"btn_customer"));
    EXPECT_FALSE(IsShown(L"btn_update")) << "no newer version known";
    EXPECT_FALSE(IsShown(L"ui_ad"));
    EXPECT_TRUE(backend->WritePng(host.m_hWnd, std::string(BOTTOM_TEST_OUTPUT_DIR) + "/bottom_bar.png"));
}

TEST_F(BottomTest, TheUpdateButtonShowsForANewerVersionOnly)
{
    struct Case {
        const char* latest;
        bool shown;
    };
    for (const Case& c : {Case{"366", true}, Case{"1000", true}, Case{"37", false}, Case{"365", false}}) {
        SCOPED_TRACE(c.latest);
        vip.UseFixture(std::string(R"({"latestVersion":")") + c.latest + "\"}");
        MakeBar<SPartBottomOvs>();
        EXPECT_EQ(IsShown(L"btn_update"), c.shown);
        if (c.shown) {
            host.UpdateWindow();
            Click(*backend, host.m_hWnd, Find(L"btn_update"));
            EXPECT_EQ(caption->commands, std::vector<UINT>{4}) << "the main window's \"Check for Updates\"";
            caption->commands.clear();
            backend->WritePng(host.m_hWnd, std::string(BOTTOM_TEST_OUTPUT_DIR) + "/bottom_bar_update.png");
        }
    }
}

TEST_F(BottomTest, TheLinksOpenOnlyWebAddresses)
{
    ServiceSettingOverride productPage("BVHEIC_PRODUCT_PAGE_URL", "https://brivano.example/heic/");
    vip.UseFixture(R"({"siteUrl":"https://site.example/","values":{"kfurl":"https://help.example/kf"}})");
    MakeBar<SPartBottomOvs>();
    host.UpdateWindow();
    Click(*backend, host.m_hWnd, Find(L"btn_web"));
    Click(*backend, host.m_hWnd, Find(L"btn_customer"));
    EXPECT_EQ(desktop.opened, (std::vector<std::wstring>{L"https://site.example/", L"https://help.example/kf"}));

    // Without addresses from the module, the built-in page; a contact address
    // that is not a web address opens nothing.
    desktop.opened.clear();
    vip.UseFixture(R"({"values":{"kfurl":"file:///etc/passwd"}})");
    Click(*backend, host.m_hWnd, Find(L"btn_web"));
    Click(*backend, host.m_hWnd, Find(L"btn_customer"));
    EXPECT_EQ(desktop.opened, std::vector<std::wstring>{L"https://brivano.example/heic/"});
    vip.UseFixture(R"({})");
    Click(*backend, host.m_hWnd, Find(L"btn_customer"));
    EXPECT_EQ(desktop.opened,
              (std::vector<std::wstring>{L"https://brivano.example/heic/", L"https://brivano.example/heic/"}));
}

TEST_F(BottomTest, TheFullBarNotesTheSupportPageWithTheAccountModule)
{
    ServiceSettingOverride appBase("BVHEIC_APP_BASE_URL", "https://app.example.test/");
    MakeBar<SPartBottom>();
    vip.ClearCalls();
    host.UpdateWindow();
    Click(*backend, host.m_hWnd, Find(L"btn_customer"));
    EXPECT_EQ(vip.Calls(),
              std::vector<std::wstring>{
                  L"Web.10(\"Brivano HEIC to JPG Converter\",\"pc_button\",0,\"https://app.example.test/\")"});
    EXPECT_TRUE(desktop.opened.empty());
}

TEST_F(BottomTest, TheBuiltBarKeepsItsAdAreaOff)
{
    ServiceSettingOverride adBase("BVHEIC_SERVICE_BASE_URL", "https://ads.example.test/");
    vip.UseFixture(R"({"showAdPage":true})");
    SPartBottomOvs* bar = MakeBar<SPartBottomOvs>();
    EXPECT_FALSE(IsShown(L"ui_ad"));
    EXPECT_FALSE(Has(vip.Calls(), L"Web.9")) << "no ad page requested";
    EXPECT_FALSE(Has(vip.Calls(), L"Product.22"));
    EXPECT_EQ(bar->GetAdView(), nullptr);
    EXPECT_EQ(adv.Calls(), std::vector<std::wstring>{L"Adv.3(registered)"}) << "the module is still loaded";

    // The module is there, but its status goes nowhere.
    bar->GetAdBridge().OnAdStatus(L"ready");
    EXPECT_EQ(caption->copyDataCount, 0);
    // Nor does a notification from the view show it.
    SOUI::EventWkeNotify loaded(Find(L"ui_ad"));
    loaded.nCode = WKE_NOTIFY_LOAD_FINISHED;
    Find(L"ui_ad")->FireEvent(loaded);
    EXPECT_FALSE(IsShown(L"ui_ad"));
}

TEST_F(BottomTest, WithoutAdsTheAdViewStaysHiddenAndRequestsNothing)
{
    ServiceSettingOverride adBase("BVHEIC_SERVICE_BASE_URL", "https://ads.example.test/");
    vip.UseFixture(R"({"showAdPage":false})");
    SPartBottom* bar = MakeBar<SPartBottom>();
    ASSERT_NE(bar->GetAdView(), nullptr);
    EXPECT_FALSE(IsShown(L"ui_ad"));
    EXPECT_TRUE(Has(vip.Calls(), L"Product.22"));
    EXPECT_FALSE(Has(vip.Calls(), L"Web.9"));
}

TEST_F(BottomTest, TheAdPageIsAskedOfTheAccountModuleAndShownOnceLoaded)
{
    ServiceSettingOverride adBase("BVHEIC_SERVICE_BASE_URL", "https://ads.example.test/");
    vip.UseFixture(R"({"showAdPage":true})");
    MakeBar<SPartBottom>();
    std::wstring web9;
    for (const std::wstring& call : vip.Calls())
        if (call.rfind(L"Web.9(", 0) == 0)
            web9 = call;
    const Json::Value args = CallArgs(web9);
    ASSERT_EQ(args.size(), 3u) << win::ToUtf8(web9);
    EXPECT_EQ(args[0].asString(), "{\"theme\":\"" + win::ToUtf8(SOUI::GetThemeName()) + "\",\"dev\":\"soui\"}");
    EXPECT_EQ(args[1].asString(), "Index/Ad/newClientAd?");
    EXPECT_EQ(args[2].asString(), "https://ads.example.test/");

    // The page's events: 1 shows the view, 2 hides it, others change nothing;
    // none is taken from others who listen.
    SOUI::SWindow* view = Find(L"ui_ad");
    struct Step {
        int code;
        bool shown;
    };
    for (const Step& step :
         {Step{WKE_NOTIFY_LOAD_FINISHED, true}, Step{WKE_NOTIFY_PAINT, true}, Step{WKE_NOTIFY_LOAD_URL_FAIL, false},
          Step{WKE_NOTIFY_TIMEOUT, false}, Step{WKE_NOTIFY_LOAD_FINISHED, true}}) {
        SOUI::EventWkeNotify notify(view);
        notify.nCode = step.code;
        view->FireEvent(notify);
        EXPECT_EQ(view->IsVisible(false), step.shown) << step.code;
        EXPECT_EQ(notify.handled, 0) << step.code;
    }
    EXPECT_TRUE(Has(adv.Calls(), L"Adv.3")) << "the bridge registered itself";
}

TEST_F(BottomTest, AStatusFromAnotherThreadIsDeliveredBeforeTheCallReturns)
{
    MakeBar<SPartBottom>();
    StatusReturn status;
    status.caption = caption.get();
    ASSERT_TRUE(adv.SendStatusFromThread(L"it's\nover \\ ');x('", &NoteReturn, &status));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return status.returned.load(); }));
    EXPECT_EQ(status.copyDataSeen, 1) << "the main window had the payload before OnAdStatus returned";
    EXPECT_EQ(caption->scripts, std::vector<std::wstring>{L"adStatus('it\\'s\\nover \\\\ \\');x(\\'')"});
}

TEST_F(BottomTest, ClosingTheBarWhileAStatusIsUnderWayDoesNotHang)
{
    MakeBar<SPartBottom>();
    StatusReturn status;
    status.caption = caption.get();
    ASSERT_TRUE(adv.SendStatusFromThread(L"late", &NoteReturn, &status));
    // The module's thread waits in its send to the main window, which this
    // thread does not serve; then the bar goes, and with it the module, which
    // waits for its thread.
    ASSERT_TRUE(testsupport::WaitFor([] { return (HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) != 0; }));
    EXPECT_EQ(caption->copyDataCount, 0);
    handler.reset();
    EXPECT_TRUE(status.returned) << "the module's thread ended before its module was released";
    EXPECT_EQ(caption->copyDataCount, 1) << "the status under way was delivered while the bar closed";
    EXPECT_EQ(status.copyDataSeen, 1);
    // Once closed, a status goes nowhere.
    EXPECT_FALSE(adv.SendStatusFromThread(L"after", &NoteReturn, &status)) << "the module was released";
}
