// The web view's loads: which addresses are timed, what a finished, failed
// or timed-out load reports, the registry of views and the view's life.

#include "webview_fixture.h"
#include "win/debug_output.h"
#include "win/utf8.h"

using namespace SOUI;

namespace {

// The number of Tick frames the load clock needs: after 3099 frames nothing fires, and the 3100th
// reports the time-out.
constexpr int kTimeoutFrames = 3100;

TEST_F(WebViewTest, OnlyWebAddressesAreTimedAndEveryAddressIsLoaded)
{
    // Only the http address arms the clock. File addresses, in either letter case, and the empty
    // address do not, yet every one, the empty one included, is passed to wkeLoadURLW. The view
    // number grows by one per case.
    const struct {
        const wchar_t* url;
        const char* loaded;
        bool timed;
    } cases[] = {
        {L"http://x", "#1 http://x", true},
        {L"file:///a", "#2 file:///a", false},
        {L"FILE:///a", "#3 FILE:///a", false},
        {L"", "#4 ", false},
    };
    for (const auto& c : cases) {
        Forget();
        SWkeWebkit* web = Create(std::wstring(L"url=\"") + c.url + L"\"");
        ASSERT_NE(web, nullptr);
        EXPECT_EQ(fake.CallsOf("wkeLoadURLW"), std::vector<std::string>{c.loaded});
        EXPECT_EQ(web->IsLoadTimeoutCounting(), c.timed) << c.loaded;
        Tick(kTimeoutFrames);
        // A timed case reports WKE_LOAD_TIMEOUT once the full count has run, and an untimed one
        // reports nothing.
        EXPECT_EQ(host.results, c.timed ? std::vector<int>{WKE_LOAD_TIMEOUT} : std::vector<int>{}) << c.loaded;
        web->DestroyWindow();
    }
}

TEST_F(WebViewTest, ADisabledTimeoutNeverArms)
{
    SWkeWebkit* web = Create(L"");
    // Once disabled, the timeout arms neither on SetUrl nor on an explicit StartLoadTimeout. So
    // nothing is posted, no code fires and loading is never stopped.
    web->DisableLoadTimeout();
    web->SetUrl(L"http://x/");
    web->StartLoadTimeout();
    EXPECT_FALSE(web->IsLoadTimeoutCounting());
    Tick(kTimeoutFrames);
    EXPECT_TRUE(host.results.empty());
    EXPECT_TRUE(codes.empty());
    EXPECT_TRUE(fake.CallsOf("wkeStopLoading").empty());
}

TEST_F(WebViewTest, APageThatNeverFinishesIsStoppedOnceAfter31Seconds)
{
    SWkeWebkit* web = Create(L"url=\"http://x/\"");
    const wkeWebView view = web->GetWebView();
    Tick(kTimeoutFrames - 1);
    EXPECT_TRUE(host.results.empty());
    EXPECT_TRUE(web->IsLoadTimeoutCounting());
    // The last frame does four things: it posts WKE_LOAD_TIMEOUT with this control as sender,
    // fires WKE_NOTIFY_TIMEOUT, stops loading once and disarms the clock. Further ticks add
    // nothing.
    Tick();
    EXPECT_EQ(host.results, std::vector<int>{WKE_LOAD_TIMEOUT});
    EXPECT_EQ(host.senders, std::vector<SWkeWebkit*>{web});
    EXPECT_EQ(codes, std::vector<int>{WKE_NOTIFY_TIMEOUT});
    EXPECT_EQ(fake.CallsOf("wkeStopLoading").size(), 1u);
    EXPECT_FALSE(web->IsLoadTimeoutCounting());
    Tick(2 * kTimeoutFrames);
    EXPECT_EQ(host.results.size(), 1u);

    // The stop's own callback is not a second report...
    fake.FailLoad(view);
    backend->Pump();
    EXPECT_EQ(host.results.size(), 1u);
    EXPECT_EQ(codes.size(), 1u);
    // ...but only that one.
    fake.FinishLoad(view, true);
    backend->Pump();
    // The next real end after the swallowed one reports normally; a successful finish posts 0.
    EXPECT_EQ(host.results, (std::vector<int>{WKE_LOAD_TIMEOUT, 0}));
    EXPECT_EQ(codes, (std::vector<int>{WKE_NOTIFY_TIMEOUT, WKE_NOTIFY_LOAD_FINISHED}));
}

TEST_F(WebViewTest, ALoadAfterATimeoutReportsItsOwnEnd)
{
    // The stop's callback may never come: the next load's end still counts.
    for (const bool fails : {false, true}) {
        Forget();
        SWkeWebkit* web = Create(L"url=\"http://x/\"");
        Tick(kTimeoutFrames);
        ASSERT_EQ(host.results, std::vector<int>{WKE_LOAD_TIMEOUT});
        // LoadUrl arms the clock again. This load's finish or failure posts 0 or WKE_LOAD_FAILED
        // with its own code, even though the stop's callback never came.
        web->LoadUrl();
        EXPECT_TRUE(web->IsLoadTimeoutCounting());
        if (fails)
            fake.FailLoad(web->GetWebView());
        else
            fake.FinishLoad(web->GetWebView(), true);
        backend->Pump();
        EXPECT_EQ(host.results, (std::vector<int>{WKE_LOAD_TIMEOUT, fails ? WKE_LOAD_FAILED : 0}));
        EXPECT_EQ(codes,
                  (std::vector<int>{WKE_NOTIFY_TIMEOUT, fails ? WKE_NOTIFY_LOAD_URL_FAIL : WKE_NOTIFY_LOAD_FINISHED}));
        web->DestroyWindow();
    }
}

TEST_F(WebViewTest, FinishedAndFailedLoadsReportAndStopTheClock)
{
    // how picks the engine's ending: 0 is a successful finish, 1 is a finish without success, and
    // 2 is a failure. A finish without success posts nothing and fires no code, yet it still
    // disarms the clock.
    const struct {
        const char* name;
        int how; // 0 finish with success, 1 finish without, 2 fail
        std::vector<int> results;
        std::vector<int> codes;
    } cases[] = {
        {"finished", 0, {0}, {WKE_NOTIFY_LOAD_FINISHED}},
        {"finished but failed", 1, {}, {}},
        {"failed", 2, {WKE_LOAD_FAILED}, {WKE_NOTIFY_LOAD_URL_FAIL}},
    };
    for (const auto& c : cases) {
        Forget();
        SWkeWebkit* web = Create(L"url=\"https://x/\"");
        // 100 frames is well short of the time-out, so the load ends while the clock is running.
        Tick(100);
        if (c.how == 2)
            fake.FailLoad(web->GetWebView());
        else
            fake.FinishLoad(web->GetWebView(), c.how == 0);
        backend->Pump();
        EXPECT_EQ(host.results, c.results) << c.name;
        EXPECT_EQ(codes, c.codes) << c.name;
        EXPECT_FALSE(web->IsLoadTimeoutCounting()) << c.name;
        Tick(kTimeoutFrames);
        EXPECT_EQ(host.results, c.results) << c.name << ": no time-out after the load ended";
        web->DestroyWindow();
    }
}

TEST_F(WebViewTest, PageEventsFireTheirCodes)
{
    SWkeWebkit* web = Create(L"url=\"http://x/\"");
    const wkeWebView view = web->GetWebView();
    // Fire returns what the control's callback answered: 1 for create, so the navigation stays in
    // this view, and 0 for begin, so requests go on. None of these events posts a load result, and
    // the url event leaves GetUrl at the loaded address.
    EXPECT_EQ(fake.Fire(view, "create"), 1) << "the navigation stays in the same view";
    EXPECT_EQ(fake.Fire(view, "begin"), 0) << "requests load normally";
    fake.Fire(view, "end");
    fake.Fire(view, "paint");
    fake.Fire(view, "url");
    EXPECT_EQ(codes, (std::vector<int>{WKE_NOTIFY_CREATE_VIEW, WKE_NOTIFY_LOAD_URL_BEGIN, WKE_NOTIFY_LOAD_URL_END,
                                       WKE_NOTIFY_PAINT, WKE_NOTIFY_URL_CHANGED}));
    EXPECT_EQ(web->GetUrl(), L"http://x/");
    backend->Pump();
    EXPECT_TRUE(host.results.empty());
}

TEST_F(WebViewTest, WithoutAContainerEventsFireAndNothingIsPosted)
{
    auto* web = new SWkeWebkit;
    Watch(web);
    pugi::xml_document doc;
    doc.load_string("<wkeWebkit url=\"http://x/\"/>");
    // The control is set up from XML with no host window, yet it still makes its view and enters
    // the registry.
    web->InitFromXml(doc.document_element());
    ASSERT_NE(web->GetWebView(), nullptr);
    EXPECT_EQ(SWkeWebkit::FromView(web->GetWebView()), web);
    fake.FinishLoad(web->GetWebView(), true);
    web->LoadUrl();
    fake.FailLoad(web->GetWebView());
    backend->Pump();
    // Events still fire their codes, but with no container nothing is posted to a host.
    EXPECT_EQ(codes, (std::vector<int>{WKE_NOTIFY_LOAD_FINISHED, WKE_NOTIFY_LOAD_URL_FAIL}));
    EXPECT_TRUE(host.results.empty());
    web->DestroyWindow();
}

TEST_F(WebViewTest, TheSameAddressLoadsAgainUnlessOnlyChangesLoad)
{
    const struct {
        const wchar_t* attributes;
        const wchar_t* next;
        std::size_t loads;
    } cases[] = {
        {L"url_changeLoad=\"1\" url=\"http://x/\"", L"http://x/", 1},
        {L"url_changeLoad=\"1\" url=\"http://x/\"", L"http://X/", 2},
        {L"url=\"http://x/\"", L"http://x/", 2},
        {L"url_changeLoad=\"0\" url=\"http://x/\"", L"http://x/", 2},
    };
    for (const auto& c : cases) {
        Forget();
        SWkeWebkit* web = Create(c.attributes);
        web->SetAttribute(L"url", c.next, false);
        EXPECT_EQ(fake.CallsOf("wkeLoadURLW").size(), c.loads) << c.attributes << " then " << c.next;
        web->DestroyWindow();
    }
}

TEST_F(WebViewTest, EachTimedFrameWritesOneDebugLineWithoutTheQuery)
{
    Create(L"url=\"http://x/page?token=secret#top\"");
    win::StartDebugCapture();
    Tick(3);
    const std::wstring out = win::StopDebugCapture();
    // Each timed frame writes this line once. The address drops its query and fragment, so
    // "?token=secret#top" never appears.
    const std::wstring line = L" SOUI::SWkeWebkit::UrlOverTimeCounterRun,http://x/page\r\n";
    std::size_t count = 0;
    for (std::size_t at = out.find(line); at != std::wstring::npos; at = out.find(line, at + 1))
        ++count;
    EXPECT_EQ(count, 3u) << win::ToUtf8(out);
    EXPECT_EQ(out.find(L"secret"), std::wstring::npos);
    // "yyyymmdd hh-mm-ss.mmm" before each.
    ASSERT_GE(out.find(line), 21u);
    // The timestamp is 21 characters: "yyyymmdd" takes 0 to 7, a space sits at 8, "hh-mm-ss" runs
    // 9 to 16 with dashes at 11 and 14, a dot sits at 17, and milliseconds fill 18 to 20.
    EXPECT_EQ(out[8], L' ');
    EXPECT_EQ(out[14], L'-');
    EXPECT_EQ(out[17], L'.');
}

TEST_F(WebViewTest, DestroyingTheControlTakesItOffTheTimelineAndOutOfTheRegistry)
{
    SWkeWebkit* web = Create(L"url=\"http://x/\"");
    const wkeWebView view = web->GetWebView();
    ITimelineHandler* handler = web;
    EXPECT_EQ(SWkeWebkit::FromView(view), web);
    EXPECT_EQ(SWkeWebkit::FromView(nullptr), nullptr);
    // Destroying does several things: FromView no longer finds the view, and the host's timeline
    // no longer holds the handler, so unregistering it again fails. The engine view's handle is
    // cleared, the view is destroyed once, and later ticks report nothing.
    web->DestroyWindow();
    EXPECT_EQ(SWkeWebkit::FromView(view), nullptr);
    EXPECT_FALSE(host.UnregisterTimelineHandler(handler)) << "still on the host's timeline";
    EXPECT_EQ(fake.CallsOf("wkeSetHandle"), std::vector<std::string>{"#1 null"});
    EXPECT_EQ(fake.CallsOf("wkeDestroyWebView"), std::vector<std::string>{"#1"});
    Tick(kTimeoutFrames);
    EXPECT_TRUE(host.results.empty());
}

TEST_F(WebViewTest, WithoutAViewNothingReachesTheEngine)
{
    // View creation fails here. The control still exists, but LoadUrl reaches no engine, arms no
    // clock, reports a content size of 0 x 0 and is never put on the timeline.
    fake.SetCreateFails(true);
    SWkeWebkit* web = Create(L"url=\"http://x/\"");
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->GetWebView(), nullptr);
    web->LoadUrl();
    EXPECT_FALSE(web->IsLoadTimeoutCounting());
    EXPECT_EQ(web->GetContentSize(), CSize(0, 0));
    EXPECT_TRUE(fake.CallsOf("wkeLoadURLW").empty());
    EXPECT_FALSE(host.UnregisterTimelineHandler(web));
    // Creation is made to succeed again for any view the fixture makes later.
    fake.SetCreateFails(false);
}

} // namespace
