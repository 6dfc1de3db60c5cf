// The bottom bar as the user meets it: its version, its buttons, its ad area
// and the ad status that comes from another thread.

#include <atomic>

#include "account/account_mgr.h"
#include "bottom/part_bottom_ovs.h"
#include "bottom_fixture.h"
#include "service_setting_override.h"
#include "shell/part_copy_data.h"
#include "soui/events.h"
#include "uikit/theme_style.h"
#include "wait.h"
#include "web/wke_engine.h"
#include "web/wke_events.h"
#include "web/wke_webkit.h"
#include "win/message_loop.h"
#include "win/utf8.h"

using namespace bottomtest;

namespace {

// Asserting visibility with parents makes a click on a hidden control fail the test instead of
// landing elsewhere; the pump runs the click's handler before Click returns.
void Click(SOUI::SHeadlessBackend& backend, HWND hwnd, SOUI::SWindow* button)
{
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->IsVisible(true));
    backend.InjectClick(hwnd, button->GetWindowRect().CenterPoint());
    backend.Pump();
}

// rfind with position 0 only matches at the start, so this is a starts-with test.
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

// Runs on the module's thread after OnAdStatus returns: the count is read before `returned` is
// set, so a test that sees `returned` also sees the count.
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
    // The fixture supplies no latest version, so the update button stays hidden.
    EXPECT_FALSE(IsShown(L"btn_update")) << "no newer version known";
    EXPECT_FALSE(IsShown(L"ui_ad"));
    // The image is written for looking at; only the write itself is checked here.
    EXPECT_TRUE(backend->WritePng(host.m_hWnd, std::string(BOTTOM_TEST_OUTPUT_DIR) + "/bottom_bar.png"));
}

TEST_F(BottomTest, TheUpdateButtonShowsForANewerVersionOnly)
{
    struct Case {
        const char* latest;
        bool shown;
    };
    // Each case sets the fixture and builds a new bar; MakeBar replaces the previous handler,
    // which reads the latest version as it is built.
    for (const Case& c : {Case{"366", true}, Case{"1000", true}, Case{"37", false}, Case{"365", false}}) {
        SCOPED_TRACE(c.latest);
        vip.UseFixture(std::string(R"({"latestVersion":")") + c.latest + "\"}");
        MakeBar<SPartBottomOvs>();
        EXPECT_EQ(IsShown(L"btn_update"), c.shown);
        if (c.shown) {
            host.UpdateWindow();
            Click(*backend, host.m_hWnd, Find(L"btn_update"));
            // The bar relays command 4 to the part before it, which records it.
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
    // With both addresses from the module, the web button opens siteUrl and the customer button
    // opens values.kfurl.
    Click(*backend, host.m_hWnd, Find(L"btn_web"));
    Click(*backend, host.m_hWnd, Find(L"btn_customer"));
    EXPECT_EQ(desktop.opened, (std::vector<std::wstring>{L"https://site.example/", L"https://help.example/kf"}));

    // Without addresses from the module, the built-in page; a contact address
    // that is not a web address opens nothing.
    desktop.opened.clear();
    // The bar is not rebuilt: the fixture changes between clicks, so each click asks the module
    // again.
    vip.UseFixture(R"({"values":{"kfurl":"file:///etc/passwd"}})");
    Click(*backend, host.m_hWnd, Find(L"btn_web"));
    Click(*backend, host.m_hWnd, Find(L"btn_customer"));
    // Without siteUrl the web button opens the product-page setting; a kfurl that is not a web
    // address opens nothing.
    EXPECT_EQ(desktop.opened, std::vector<std::wstring>{L"https://brivano.example/heic/"});
    vip.UseFixture(R"({})");
    Click(*backend, host.m_hWnd, Find(L"btn_customer"));
    // With no kfurl at all, the customer button falls back to the product page.
    EXPECT_EQ(desktop.opened,
              (std::vector<std::wstring>{L"https://brivano.example/heic/", L"https://brivano.example/heic/"}));
}

TEST_F(BottomTest, TheFullBarNotesTheSupportPageWithTheAccountModule)
{
    ServiceSettingOverride appBase("BVHEIC_APP_BASE_URL", "https://app.example.test/");
    MakeBar<SPartBottom>();
    // Calls made while the bar was built are cleared, leaving only the click's.
    vip.ClearCalls();
    host.UpdateWindow();
    Click(*backend, host.m_hWnd, Find(L"btn_customer"));
    // The full bar hands the support page to the account module's Web.10, with the product name, a
    // source, 0 and the app base setting, and opens nothing itself.
    EXPECT_EQ(vip.Calls(),
              std::vector<std::wstring>{
                  L"Web.10(\"Brivano HEIC to JPG Converter\",\"pc_button\",0,\"https://app.example.test/\")"});
    EXPECT_TRUE(desktop.opened.empty());
}

TEST_F(BottomTest, TheBuiltBarKeepsItsAdAreaOff)
{
    ServiceSettingOverride adBase("BVHEIC_SERVICE_BASE_URL", "https://ads.example.test/");
    vip.UseFixture(R"({"showAdPage":true})");
    // SPartBottomOvs keeps its ad area off even with showAdPage true: no ad page is asked for, no
    // view is made and adClick is not bound.
    SPartBottomOvs* bar = MakeBar<SPartBottomOvs>();
    EXPECT_FALSE(IsShown(L"ui_ad"));
    EXPECT_FALSE(Has(vip.Calls(), L"Web.9")) << "no ad page requested";
    EXPECT_FALSE(Has(vip.Calls(), L"Product.22"));
    EXPECT_EQ(bar->GetAdView(), nullptr);
    EXPECT_EQ(adv.Calls(), std::vector<std::wstring>{L"Adv.3(registered)"}) << "the module is still loaded";
    EXPECT_FALSE(engine.IsBound("adClick"));
    EXPECT_EQ(LoadedAddresses(), std::vector<std::string>{});
    auto* adView = bottomPart->FindChildByName2<SOUI::SWkeWebkit>(L"ui_ad");
    ASSERT_NE(adView, nullptr);
    EXPECT_EQ(adView->GetUrl(), L"") << "no \"url\" set";

    // The module is there, but its status goes nowhere.
    bar->GetAdBridge().OnAdStatus(L"ready");
    EXPECT_EQ(caption->copyDataCount, 0);
    // Nor does a notification from the view show it.
    SOUI::EventWkeNotify loaded(Find(L"ui_ad"));
    loaded.nCode = WKE_NOTIFY_LOAD_FINISHED;
    Find(L"ui_ad")->FireEvent(loaded);
    EXPECT_FALSE(IsShown(L"ui_ad"));
    // A status payload finds no ad page to run in.
    SendCopyData(COPYDATA_AD_STATUS, L"adStatus('x')");
    // The payload is still relayed to the caption part; the bar has no page to run it in.
    EXPECT_EQ(caption->copyDataCount, 1);
    EXPECT_TRUE(engine.CallsOf("wkeRunJSW").empty());
}

TEST_F(BottomTest, WithoutAdsTheAdViewStaysHiddenAndRequestsNothing)
{
    ServiceSettingOverride adBase("BVHEIC_SERVICE_BASE_URL", "https://ads.example.test/");
    vip.UseFixture(R"({"showAdPage":false})");
    // SPartBottom asks Product.22 and, with showAdPage false, never Web.9 or any page load.
    SPartBottom* bar = MakeBar<SPartBottom>();
    ASSERT_NE(bar->GetAdView(), nullptr);
    EXPECT_FALSE(IsShown(L"ui_ad"));
    EXPECT_TRUE(Has(vip.Calls(), L"Product.22"));
    EXPECT_FALSE(Has(vip.Calls(), L"Web.9"));
    EXPECT_EQ(LoadedAddresses(), std::vector<std::string>{});
    EXPECT_TRUE(engine.IsBound("adClick")) << "the page function is bound all the same";
}

TEST_F(BottomTest, TheAdPageIsAskedOfTheAccountModuleAndShownOnceLoaded)
{
    ServiceSettingOverride adBase("BVHEIC_SERVICE_BASE_URL", "https://ads.example.test/");
    vip.UseFixture(R"({"showAdPage":true})");
    MakeBar<SPartBottom>();
    // The last Web.9 call is kept; an empty text here would fail the size check below.
    std::wstring web9;
    for (const std::wstring& call : vip.Calls())
        if (call.rfind(L"Web.9(", 0) == 0)
            web9 = call;
    const Json::Value args = CallArgs(web9);
    ASSERT_EQ(args.size(), 3u) << win::ToUtf8(web9);
    EXPECT_EQ(args[0].asString(), "{\"theme\":\"" + win::ToUtf8(SOUI::GetThemeName()) + "\",\"dev\":\"soui\"}");
    EXPECT_EQ(args[1].asString(), "Index/Ad/newClientAd?");
    EXPECT_EQ(args[2].asString(), "https://ads.example.test/");
    const wkeWebView page = AdEngineView();
    ASSERT_NE(page, nullptr);
    // The address is the base, the path, then the first argument percent-encoded: '{' as %7B, '"'
    // as %22, ':' as %3A, ',' as %2C.
    EXPECT_EQ(LoadedAddresses(),
              std::vector<std::string>{Tag(page) +
                                       "https://ads.example.test/Index/Ad/newClientAd?"
                                       "%7B%22theme%22%3A%22" +
                                       win::ToUtf8(SOUI::GetThemeName()) + "%22%2C%22dev%22%3A%22soui%22%7D"});
    EXPECT_FALSE(IsShown(L"ui_ad")) << "hidden until its page has loaded";
    engine.SetPixelColor(page, 0xFFDDE8FF); // the page, to see where it sits
    // A finished load shows the view; the failed load after it hides it again.
    engine.FinishLoad(page, true);
    EXPECT_TRUE(IsShown(L"ui_ad"));
    host.UpdateWindow();
    backend->WritePng(host.m_hWnd, std::string(BOTTOM_TEST_OUTPUT_DIR) + "/bottom_bar_ad.png");
    engine.FailLoad(page);
    EXPECT_FALSE(IsShown(L"ui_ad")) << "a page that fails leaves no ad";

    // The page's events: 1 shows the view, 2 hides it, others change nothing;
    // none is taken from others who listen.
    SOUI::SWindow* view = Find(L"ui_ad");
    struct Step {
        int code;
        bool shown;
    };
    // Paint keeps the state the load left; a failed load or a time-out hides the view, and a
    // finished load after them shows it again.
    for (const Step& step :
         {Step{WKE_NOTIFY_LOAD_FINISHED, true}, Step{WKE_NOTIFY_PAINT, true}, Step{WKE_NOTIFY_LOAD_URL_FAIL, false},
          Step{WKE_NOTIFY_TIMEOUT, false}, Step{WKE_NOTIFY_LOAD_FINISHED, true}}) {
        SOUI::EventWkeNotify notify(view);
        notify.nCode = step.code;
        view->FireEvent(notify);
        EXPECT_EQ(view->IsVisible(false), step.shown) << step.code;
        // handled stays 0, so the notification still reaches the view's other listeners.
        EXPECT_EQ(notify.handled, 0) << step.code;
    }
    EXPECT_TRUE(Has(adv.Calls(), L"Adv.3")) << "the bridge registered itself";
}

TEST_F(BottomTest, AnAdClickHandsOverTheUserAndOnlyARealClick)
{
    vip.UseFixture(R"({"userId":"u-17"})");
    MakeBar<SPartBottom>();
    const wkeWebView page = AdEngineView();
    ASSERT_NE(page, nullptr);
    adv.ClearCalls();
    struct Case {
        std::vector<std::wstring> args;
        std::vector<std::wstring> calls;
    };
    // No arguments or an empty first one give only Adv.4 with the user id; a non-empty first one
    // adds Adv.2 with three texts, missing ones empty and quotes escaped.
    const Case cases[] = {
        {{}, {L"Adv.4(\"u-17\")"}},
        {{L"", L"b", L"c"}, {L"Adv.4(\"u-17\")"}},
        {{L"ad-1", L"pos\"2", L"广告"}, {L"Adv.4(\"u-17\")", L"Adv.2(\"ad-1\",\"pos\\\"2\",\"广告\")"}},
        {{L"ad-2"}, {L"Adv.4(\"u-17\")", L"Adv.2(\"ad-2\",\"\",\"\")"}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(engine.Call(page, "adClick", c.args));
        EXPECT_EQ(adv.Calls(), c.calls) << (c.args.empty() ? "no arguments" : win::ToUtf8(c.args[0]));
        adv.ClearCalls();
    }

    // Another page of the process (the name is bound for every view) is not
    // the ad page: its calls do nothing.
    wkeWebView other = Wke().wkeCreateWebView();
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(engine.Call(other, "adClick", {L"ad-3", L"x", L"y"}));
    EXPECT_TRUE(adv.Calls().empty());
    Wke().wkeDestroyWebView(other);

    // Nor does a call that comes once the bar has gone.
    handler.reset();
    EXPECT_TRUE(engine.Call(page, "adClick", {L"ad-4"}));
    EXPECT_TRUE(adv.Calls().empty());
}

TEST_F(BottomTest, RegisteringAgainMakesTheManagerAnewAndForgetsTheOwner)
{
    vip.UseFixture(R"({"userId":"u-17"})");
    SPartBottom* bar = MakeBar<SPartBottom>();
    const wkeWebView page = AdEngineView();
    ASSERT_NE(page, nullptr);
    adv.ClearCalls();
    // Registering again makes a new manager (Adv.3 is logged anew) and leaves the bridge without
    // an owner.
    bar->GetAdBridge().Register();
    EXPECT_EQ(adv.Calls(), std::vector<std::wstring>{L"Adv.3(registered)"});
    EXPECT_NE(bar->GetAdBridge().GetMgr(), nullptr);

    // Without an owner the page's clicks go nowhere, until the bar is the owner again.
    adv.ClearCalls();
    EXPECT_TRUE(engine.Call(page, "adClick", {L"ad-1"}));
    EXPECT_TRUE(adv.Calls().empty());
    // Setting the bar as owner again restores the click path, user id first.
    bar->GetAdBridge().SetOwner(bar);
    EXPECT_TRUE(engine.Call(page, "adClick", {L"ad-1"}));
    EXPECT_EQ(adv.Calls(), (std::vector<std::wstring>{L"Adv.4(\"u-17\")", L"Adv.2(\"ad-1\",\"\",\"\")"}));
}

TEST_F(BottomTest, AStatusPayloadReachesEveryPartAndRunsOnlyInTheAdPage)
{
    MakeBar<SPartBottom>();
    const wkeWebView page = AdEngineView();
    ASSERT_NE(page, nullptr);
    engine.ClearCalls();
    SendCopyData(COPYDATA_AD_STATUS, L"adStatus('ok')");
    EXPECT_EQ(caption->copyDataCount, 1) << "the part before the bar saw it too";
    // The script runs only in the ad page's view, tagged with its id.
    EXPECT_EQ(engine.CallsOf("wkeRunJSW"), std::vector<std::string>{Tag(page) + "adStatus('ok')"});

    engine.ClearCalls();
    SendCopyData(COPYDATA_RUN_JS, L"login()");
    // Eight bytes short, and then a payload of type -1, neither of which runs; with the run-script
    // one before them, three sends take the count from 1 to 4, since every payload reaches the
    // caption part.
    SendCopyData(COPYDATA_AD_STATUS, L"adStatus('short')", sizeof(CPartCopyData) - 8);
    SendCopyData(-1, L"adStatus('fresh')");
    EXPECT_EQ(caption->copyDataCount, 4);
    EXPECT_TRUE(engine.CallsOf("wkeRunJSW").empty()) << "another kind, another size, a fresh payload";
}

TEST_F(BottomTest, AStatusFromAnotherThreadIsDeliveredBeforeTheCallReturns)
{
    MakeBar<SPartBottom>();
    const wkeWebView page = AdEngineView();
    ASSERT_NE(page, nullptr);
    StatusReturn status;
    status.caption = caption.get();
    // The status holds a quote, a newline, a backslash and text that would close a literal, to see
    // it arrive as one escaped string argument.
    ASSERT_TRUE(adv.SendStatusFromThread(L"it's\nover \\ ');x('", &NoteReturn, &status));
    // PumpUntil serves this thread's messages, letting the module's send from its thread be
    // delivered.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return status.returned.load(); }));
    // A count of 1 seen at return means the send to the main window completed before OnAdStatus
    // returned.
    EXPECT_EQ(status.copyDataSeen, 1) << "the main window had the payload before OnAdStatus returned";
    // The quote becomes \', the newline \n and the backslash \\.
    EXPECT_EQ(caption->scripts, std::vector<std::wstring>{L"adStatus('it\\'s\\nover \\\\ \\');x(\\'')"});
    EXPECT_EQ(engine.CallsOf("wkeRunJSW"),
              std::vector<std::string>{Tag(page) + "adStatus('it\\'s\\nover \\\\ \\');x(\\'')"})
        << "one string argument, however the status reads";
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
    // Destroying the bar releases the module, which waits for its thread; the pending send must be
    // served during that close.
    handler.reset();
    EXPECT_TRUE(status.returned) << "the module's thread ended before its module was released";
    EXPECT_EQ(caption->copyDataCount, 1) << "the status under way was delivered while the bar closed";
    EXPECT_EQ(status.copyDataSeen, 1);
    // Once closed, a status goes nowhere.
    EXPECT_FALSE(adv.SendStatusFromThread(L"after", &NoteReturn, &status)) << "the module was released";
}
