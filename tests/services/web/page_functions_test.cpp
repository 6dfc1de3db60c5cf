// The page functions: what a page may open, when it may write the clipboard,
// which registration paths it may name, and what they do for a page outside
// the web page dialog or without a control.

#include <optional>

#include "dlgwke_fixture.h"

using namespace SOUI;

namespace {

const char kPlainHostLayout[] = R"(<SOUI width="300" height="200">
  <root><wkeWebkit name="web" pos="0,0,-0,-0"/><wkeWebkit name="other" pos="0,0,10,10"/></root>
</SOUI>)";
const EmbeddedResource kResources[] = {
    {"LAYOUT", "dlgwke_plain_host", reinterpret_cast<const unsigned char*>(kPlainHostLayout),
     sizeof kPlainHostLayout - 1},
};

// A window that is not a web page dialog, with two web views; it keeps the
// page messages it is sent.
class PlainHost : public SHostWnd {
public:
    PlainHost() : SHostWnd(L"LAYOUT:dlgwke_plain_host") {}
    bool ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        if (msg == WM_WKE_JS_NOTIFY || msg == WM_CLOSE) {
            received.emplace_back(msg, static_cast<int>(static_cast<INT_PTR>(wParam)));
            result = 0;
            return true;
        }
        return SHostWnd::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
    }
    SWkeWebkit* Web(const wchar_t* name) { return FindChildByName2<SWkeWebkit>(name); }
    std::vector<std::pair<UINT, int>> received;
};

class PageFunctionsTest : public WkeDialogTest {
protected:
    void SetUp() override
    {
        WkeDialogTest::SetUp();
        app->AddEmbeddedResources(kResources, std::size(kResources));
        ASSERT_NE(host.Create(nullptr), nullptr);
        host.ShowWindow(SW_SHOWNORMAL);
        backend->Pump();
    }
    void TearDown() override
    {
        host.DestroyWindow();
        WkeDialogTest::TearDown();
    }
    PlainHost host;
};

TEST_F(PageFunctionsTest, ThePageWritesTheClipboardOnlyRightAfterAUserActionInItsView)
{
    SWkeWebkit* web = host.Web(L"web");
    SWkeWebkit* other = host.Web(L"other");
    ASSERT_NE(web, nullptr);

    page_functions::CopyTextData(web, L"unasked");
    EXPECT_FALSE(desktop.clipboard.has_value()) << "no user action yet";

    NotePageUserAction(other);
    page_functions::CopyTextData(web, L"from another view's click");
    EXPECT_FALSE(desktop.clipboard.has_value()) << "an action in another view does not count";

    NotePageUserAction(web);
    backend->Advance(PAGE_USER_ACTION_MS);
    page_functions::CopyTextData(web, L"order 4711");
    EXPECT_EQ(desktop.clipboard, L"order 4711");

    backend->Advance(1);
    page_functions::CopyTextData(web, L"too late");
    EXPECT_EQ(desktop.clipboard, L"order 4711");

    // One press, one write.
    NotePageUserAction(web);
    page_functions::CopyTextData(web, L"first");
    page_functions::CopyTextData(web, L"second");
    EXPECT_EQ(desktop.clipboard, L"first");

    NotePageUserAction(web);
    page_functions::CopyTextData(nullptr, L"no control");
    EXPECT_EQ(desktop.clipboard, L"first");
    EXPECT_FALSE(HadRecentPageUserAction(nullptr));
}

TEST_F(PageFunctionsTest, AClickOrKeyOnTheDialogsPageLetsItWriteTheClipboard)
{
    SDlgWke dlg;
    std::optional<std::wstring> beforeClick, afterClick, afterKey, elsewhere;
    Run(dlg, 1, [&](HWND h) {
        // A refresh shows the web view at the page's size while it loads.
        Post(h, WM_WKE_LOAD_RESULT, WKE_LOAD_FAILED);
        Click(dlg, dlg.FindChildByName(L"btn_flush"));
        RecordingWebkit* web = Web(dlg);
        ASSERT_TRUE(web->IsVisible(true));
        ASSERT_GT(web->GetWindowRect().Width(), 100);

        page_functions::CopyTextData(web, L"before");
        beforeClick = desktop.clipboard;
        Click(dlg, web);
        page_functions::CopyTextData(web, L"clicked");
        afterClick = desktop.clipboard;

        backend->Advance(PAGE_USER_ACTION_MS + 1);
        web->SetFocus();
        backend->InjectKey(L'C');
        backend->Pump();
        page_functions::CopyTextData(web, L"typed");
        afterKey = desktop.clipboard;

        // A press outside the page (on the window's padding) is no action in it.
        backend->Advance(PAGE_USER_ACTION_MS + 1);
        backend->InjectMouse(h, WM_LBUTTONDOWN, CPoint(1, 1), MK_LBUTTON);
        backend->InjectMouse(h, WM_LBUTTONUP, CPoint(1, 1));
        backend->Pump();
        page_functions::CopyTextData(web, L"outside");
        elsewhere = desktop.clipboard;
    });
    EXPECT_FALSE(beforeClick.has_value());
    EXPECT_EQ(afterClick, L"clicked");
    EXPECT_EQ(afterKey, L"typed");
    EXPECT_EQ(elsewhere, L"typed");
}

TEST_F(PageFunctionsTest, PagesOpenOnlyWebAddresses)
{
    SWkeWebkit* web = host.Web(L"web");
    const std::vector<std::wstring> refused = {
        L"file:///etc/passwd", L"javascript:alert(1)", L"ftp://host/x", L"/usr/bin/xterm", L"--help", L"", L"http://",
        L"https://host/a b",
    };
    NotePageUserAction(web);
    for (const std::wstring& address : refused) {
        page_functions::LoginDlgNotify(web, 11, address);
        page_functions::UserinfoDlgNotify(web, 2, address);
        page_functions::AboutDlgNotify(web, 2, address);
        page_functions::FbOpenUrl(web, address);
    }
    EXPECT_TRUE(desktop.opened.empty()) << win::ToUtf8(desktop.opened.front());
    EXPECT_TRUE(HadRecentPageUserAction(web)) << "a refused address uses no press";

    // Each way of opening takes one press of the user's in the view.
    using Open = std::function<void(const std::wstring&)>;
    const std::vector<std::pair<Open, std::wstring>> opens = {
        {[&](const std::wstring& a) { page_functions::LoginDlgNotify(web, 11, a); }, L"https://pages.test/agreement"},
        {[&](const std::wstring& a) { page_functions::UserinfoDlgNotify(web, 2, a); }, L"HTTP://pages.test/vip"},
        {[&](const std::wstring& a) { page_functions::AboutDlgNotify(web, 2, a); }, L"http://pages.test/about"},
        {[&](const std::wstring& a) { page_functions::FbOpenUrl(web, a); }, L"https://pages.test/faq"},
    };
    std::vector<std::wstring> expected;
    for (const auto& [open, address] : opens) {
        SCOPED_TRACE(win::ToUtf8(address));
        desktop.opened.clear();
        backend->Advance(PAGE_USER_ACTION_MS + 1);
        open(address);
        EXPECT_TRUE(desktop.opened.empty()) << "no press";
        NotePageUserAction(web);
        open(address);
        open(address + L"/again");
        EXPECT_EQ(desktop.opened, std::vector<std::wstring>{address}) << "one press, one address";
    }
    page_functions::FbOpenUrl(nullptr, L"https://pages.test/faq");
    EXPECT_EQ(desktop.opened.size(), 1u) << "no control, no press";
    backend->Pump();
    EXPECT_TRUE(host.received.empty()) << "opening an address posts nothing";
}

TEST_F(PageFunctionsTest, OutsideTheDialogCodesArePostedButNothingCloses)
{
    SWkeWebkit* web = host.Web(L"web");
    page_functions::CommonTipDlg(web);
    page_functions::FbClose(web);
    backend->Pump();
    EXPECT_TRUE(host.received.empty()) << "only a web page dialog is closed";

    page_functions::LoginDlgNotify(web, -1, L"");
    page_functions::LoginDlgNotify(web, 12, L"");
    page_functions::UserinfoDlgNotify(web, -2, L"");
    page_functions::AboutDlgNotify(web, -1, L"");
    page_functions::AboutDlgNotify(web, 5, L""); // the about page posts only -1
    backend->Pump();
    const std::vector<std::pair<UINT, int>> expected = {
        {WM_WKE_JS_NOTIFY, -1}, {WM_WKE_JS_NOTIFY, 12}, {WM_WKE_JS_NOTIFY, -2}, {WM_WKE_JS_NOTIFY, -1}};
    EXPECT_EQ(host.received, expected);
}

TEST_F(PageFunctionsTest, WithoutAControlNothingHappens)
{
    page_functions::CommonTipDlg(nullptr);
    page_functions::FbClose(nullptr);
    page_functions::LoginDlgNotify(nullptr, 11, L"https://pages.test/a");
    page_functions::LoginDlgNotify(nullptr, 12, L"Index/UserLogin/Other");
    page_functions::UserinfoDlgNotify(nullptr, 2, L"https://pages.test/b");
    page_functions::AboutDlgNotify(nullptr, 2, L"https://pages.test/c");
    backend->Pump();
    EXPECT_TRUE(desktop.opened.empty());
    EXPECT_EQ(GetRegisterPath(), L"Index/UserLogin/DoRegister?");
    EXPECT_TRUE(host.received.empty());
}

TEST_F(PageFunctionsTest, ThroughTheEngineAPageNoControlShowsDoesNothing)
{
    SDlgWke dlg;
    const wkeWebView stray = Wke().wkeCreateWebView();
    ASSERT_NE(stray, nullptr);
    ASSERT_EQ(SWkeWebkit::FromView(stray), nullptr);
    Wke().wkeLoadURLW(stray, kPagesBase); // the service's own page
    Run(dlg, 10, [&](HWND) {
        // The feedback page's functions are bound while the dialog is open.
        EXPECT_TRUE(engine.Call(stray, "fb_OpenUrl", {L"https://pages.test/faq"}));
        EXPECT_TRUE(engine.Call(stray, "fb_OpenUrl", {}));
    });
    EXPECT_TRUE(desktop.opened.empty()) << "no control, no press of the user's";

    // The rest need the control and its window.
    SDlgWke login;
    Run(login, 1, [&](HWND) {
        EXPECT_TRUE(engine.Call(stray, "jsLoginDlgNotify", {L"11", L"https://pages.test/a"}));
        EXPECT_TRUE(engine.Call(stray, "jsLoginDlgNotify", {L"12", L"Index/UserLogin/Other"}));
        EXPECT_TRUE(engine.Call(stray, "jsLoginDlgNotify", {L"12"}));
        EXPECT_TRUE(engine.Call(stray, "jsCopyTextData", {L"copied"}));
        EXPECT_TRUE(engine.Call(stray, "jsCommonTipDlg"));
        backend->Pump();
    });
    EXPECT_TRUE(desktop.opened.empty());
    EXPECT_FALSE(desktop.clipboard.has_value());
    EXPECT_EQ(GetRegisterPath(), L"Index/UserLogin/DoRegister?");
    Wke().wkeDestroyWebView(stray);
}

TEST_F(PageFunctionsTest, ThroughTheEngineOnlyTheServicesOwnPageCallsAndLeavesTheViewOnlyByTheUsersClick)
{
    SDlgWke dlg;
    std::vector<std::wstring> openedBySamePage, openedByLinks;
    std::optional<std::wstring> clipboardFromElsewhere;
    std::vector<int> navigations;
    Run(dlg, 1, [&](HWND) {
        RecordingWebkit* web = Web(dlg);
        const wkeWebView view = web->GetWebView();
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(Wke().wkeGetURL(view), win::ToUtf8(dlg.GetUrl())) << "the login page of pages.test";

        // The service's page: one press opens one address.
        NotePageUserAction(web);
        engine.Call(view, "jsLoginDlgNotify", {L"11", L"https://elsewhere.test/a"});
        engine.Call(view, "jsLoginDlgNotify", {L"11", L"https://elsewhere.test/b"});
        openedBySamePage = desktop.opened;
        desktop.opened.clear();

        // The main frame stays on the service's pages; a link the user
        // clicked opens in the browser instead, once per press.
        navigations.push_back(engine.Navigate(view, L"https://pages.test:443/Index/Other?x=1"));
        navigations.push_back(engine.Navigate(view, L"http://pages.test/"));       // another scheme
        navigations.push_back(engine.Navigate(view, L"https://pages.test:8443/")); // another port
        navigations.push_back(engine.Navigate(view, L"https://evil.test/"));
        navigations.push_back(engine.Navigate(view, L"https://pages.test.evil.test/"));
        navigations.push_back(engine.Navigate(view, L"https://pages.test@evil.test/"));
        navigations.push_back(engine.Navigate(view, L"data:text/html,<b>x</b>"));
        navigations.push_back(engine.Navigate(view, L"file:///etc/passwd", true));
        navigations.push_back(engine.Navigate(view, L"https://elsewhere.test/clicked", true));
        NotePageUserAction(web);
        navigations.push_back(engine.Navigate(view, L"https://elsewhere.test/clicked", true));
        navigations.push_back(engine.Navigate(view, L"https://elsewhere.test/again", true));
        openedByLinks = desktop.opened;

        // A page of another site (were the view ever to show one) calls
        // nothing, also right after a press.
        Wke().wkeLoadURLW(view, L"https://evil.test/login");
        NotePageUserAction(web);
        engine.Call(view, "jsCopyTextData", {L"stolen"});
        engine.Call(view, "jsLoginDlgNotify", {L"12", L"Index/Evil/Path"});
        clipboardFromElsewhere = desktop.clipboard;
    });
    EXPECT_EQ(openedBySamePage, std::vector<std::wstring>{L"https://elsewhere.test/a"});
    EXPECT_EQ(navigations, (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(openedByLinks, std::vector<std::wstring>{L"https://elsewhere.test/clicked"});
    EXPECT_FALSE(clipboardFromElsewhere.has_value());
    EXPECT_EQ(GetRegisterPath(), L"Index/UserLogin/DoRegister?");
}

TEST_F(PageFunctionsTest, InsideTheDialogTheTipAndFeedbackCloseIt)
{
    SDlgWke tip;
    EXPECT_EQ(Run(tip, 1, [&](HWND) { page_functions::CommonTipDlg(Web(tip)); }), 2);
    SDlgWke feedback;
    EXPECT_EQ(Run(feedback, 10, [&](HWND) { page_functions::FbClose(Web(feedback)); }), 8);
}

TEST(RegisterPathText, OnlyRelativePathsOfTheServicesFormPass)
{
    for (const wchar_t* ok : {L"Index/UserLogin/Register2", L"Register", L"a_b/C9/d"})
        EXPECT_TRUE(IsRegisterPathText(ok)) << win::ToUtf8(ok);
    for (const wchar_t* bad : {L"", L"/Index", L"Index/", L"Index//A", L"..", L"Index/../A", L"http://x/y",
                               L"Index/A?x", L"Index\\A", L"Index/Ä", L"Index A", L"Index/A.b"})
        EXPECT_FALSE(IsRegisterPathText(bad)) << win::ToUtf8(bad);
    EXPECT_FALSE(IsRegisterPathText(std::wstring(300, L'a')));
}

} // namespace
