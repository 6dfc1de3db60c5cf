// The title bar's account area: the sign-in button's branches, the login
// error tips, the account module's messages and the login page they end or
// load again, and the bar as it looks signed out and signed in.

#include "caption_fixture.h"

#include <algorithm>

#include "caption/caption_messages.h"
#include "uikit/image_wnd_ex.h"
#include "uikit/mgr_modal_stack.h"
#include "web/dlg_wke.h"
#include "win/message_loop.h"

namespace captiontest {
namespace {

// The module's answers for the two states. kSignedIn's user name "Ann" is what the sign-in button
// and its tooltip show once signed in.
constexpr const char* kSignedOut = R"({"showAccountArea": true})";
constexpr const char* kSignedIn =
    R"({"showAccountArea": true, "signedIn": true, "userId": "u1", "userName": "Ann", "headUrl": ""})";

// Each of the six codes from -10006 to -10001 shows one tip with its own single line and the
// buttons "Log in again" and "Cancel". ShowLoginError is true only when that tip ends with 1.
TEST_F(CaptionTest, LoginErrorCodesShowTheirTextsAndOthersNothing)
{
    Start();
    Pump();
    struct Case {
        int code;
        const wchar_t* text;
    };
    const Case texts[] = {
        {-10006, L"Unable to synchronize user information"},
        {-10005, L"An unknown error occurred while retrieving user information"},
        {-10004, L"The current account has reached the maximum number of devices that can log in at one time"},
        {-10003, L"Failed to retrieve user information, please log in again"},
        {-10002, L"Json parse error from sever, please log in again"},
        {-10001, L"Network error, please log in again"},
    };
    for (const Case& c : texts) {
        // Only 1 counts as logging in again. For example, -10001 answered 8 still shows its tip
        // once but returns false.
        for (INT_PTR answer : {INT_PTR{1}, INT_PTR{2}, INT_PTR{8}}) {
            // Cleared each pass so index 0 is the tip of this call.
            shown.clear();
            tipAnswers = {answer};
            EXPECT_EQ(host->Caption()->ShowLoginError(c.code), answer == 1) << c.code << " answered " << answer;
            ASSERT_EQ(shown.size(), 1u) << c.code;
            EXPECT_EQ(shown[0].lines, std::vector<std::wstring>{c.text}) << c.code;
            EXPECT_EQ(shown[0].ok, L"Log in again");
            EXPECT_EQ(shown[0].cancel, L"Cancel");
        }
    }
    shown.clear();
    // Zero, both neighbours of the range (-10000, -10007) and plain 1 and -1 give false without
    // any tip.
    for (int code : {0, -10000, -10007, 1, -1})
        EXPECT_FALSE(host->Caption()->ShowLoginError(code)) << code;
    EXPECT_TRUE(shown.empty()) << "no tip for a code without a text";
}

TEST_F(CaptionTest, SignInButtonOpensLoginHandlesTheDeviceLimitOrOpensTheUserCentre)
{
    struct Case {
        const char* what;
        std::string fixture;
        std::deque<INT_PTR> tips;
        std::deque<INT_PTR> pages;
        std::vector<std::string> dialogs; // kind:page kind
        std::vector<std::wstring> calls;  // the module's calls, in order, of interest
        std::wstring button;              // the sign-in button afterwards
    };
    const std::string pending =
        R"({"showAccountArea": true, "signedIn": true, "loginPending": true, "userName": "Ann"})";
    // Each case runs its own Start and Stop because the fixtures differ; tips appear as "tip:0"
    // since only web pages set pageKind. Traced case "device limit, log in again": the tip is
    // answered 1, then the login page (kind 7) ends with 1, giving User.26, User.42, User.38, then
    // the area's User.26, then User.23. A user-centre page (kind 9) ending with -2 leads to
    // User.38 and a refreshed button.
    const Case cases[] = {
        {"nobody signed in: the login page", kSignedOut, {}, {1}, {"web:7"}, {L"User.26", L"User.23"}, L""},
        {"device limit, log in again",
         pending,
         {1},
         {1},
         {"tip:0", "web:7"},
         {L"User.26", L"User.42", L"User.38", L"User.23"},
         L"Login"},
        {"device limit, cancel", pending, {2}, {}, {"tip:0"}, {L"User.26", L"User.42", L"User.38"}, L"Login"},
        {"signed in: the user centre", kSignedIn, {}, {0}, {"web:9"}, {L"User.26", L"User.42"}, L""},
        {"the user centre signs out", kSignedIn, {}, {-2}, {"web:9"}, {L"User.26", L"User.42", L"User.38"}, L"Login"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.fixture);
        Pump();
        // Answer comes after the start-up pump, so the start-up's own calls are forgotten and
        // CallNames holds only the button's calls.
        Answer(c.fixture);
        shown.clear();
        tipAnswers = c.tips;
        // An empty pages queue in the cancel case expects no page; one opening would still get the
        // default 1 and show up in `dialogs`.
        webAnswers = c.pages;
        EXPECT_TRUE(host->Caption()->OnSignButton());
        std::vector<std::string> dialogs;
        for (const ShownDialog& d : shown)
            dialogs.push_back(d.kind + ":" + std::to_string(d.pageKind));
        EXPECT_EQ(dialogs, c.dialogs);
        std::vector<std::wstring> userCalls;
        // Only the four User calls are compared; the refresh's other calls are ignored.
        for (const std::wstring& name : CallNames())
            if (name == L"User.26" || name == L"User.42" || name == L"User.38" || name == L"User.23")
                userCalls.push_back(name);
        // The area's refresh asks User.26 again after a sign-out.
        std::vector<std::wstring> expected = c.calls;
        // The refresh's User.26 goes right after User.38. For "device limit, cancel", {26, 42, 38}
        // becomes {26, 42, 38, 26}.
        if (std::find(expected.begin(), expected.end(), L"User.38") != expected.end())
            expected.insert(std::find(expected.begin(), expected.end(), L"User.38") + 1, L"User.26");
        EXPECT_EQ(userCalls, expected);
        // Cases without a sign-out leave `button` empty and skip this check.
        if (!c.button.empty()) {
            EXPECT_EQ(Shown(L"btn_sign"), c.button) << "the account area was refreshed";
        }
        // After every branch, no web dialog is still recorded as open once its loop has ended.
        EXPECT_EQ(host->Caption()->GetOpenWebDialog(), nullptr);
        Stop();
    }
}

// Only -10004 shows the device-limit tip, and only its answer 1 opens the login page (kind 7).
// -10001 shows nothing even with 1 queued. In every case User.38 runs once and the button reads
// "Login".
TEST_F(CaptionTest, SignedOutByTheModuleShowsTheDeviceLimitOnlyForItsCode)
{
    struct Case {
        LPARAM code;
        std::deque<INT_PTR> tips;
        std::vector<std::string> dialogs;
    };
    const Case cases[] = {
        {-10004, {1}, {"tip", "web"}},
        {-10004, {2}, {"tip"}},
        {-10001, {1}, {}},
        {0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Start(kSignedIn);
        Pump();
        Answer(kSignedIn);
        shown.clear();
        tipAnswers = c.tips;
        // The sign-out code travels in lParam; the pump delivers the posted message.
        ASSERT_TRUE(vip.PostToMainWnd(WM_ACCOUNT_SIGNED_OUT, 0, c.code));
        Pump();
        std::vector<std::string> dialogs;
        for (const ShownDialog& d : shown)
            dialogs.push_back(d.kind);
        EXPECT_EQ(dialogs, c.dialogs);
        if (!shown.empty()) {
            EXPECT_EQ(shown[0].lines, std::vector<std::wstring>{L"The current account has reached the maximum "
                                                                L"number of devices that can log in at one time"});
            EXPECT_EQ(shown[0].ok, L"Log in again");
        }
        if (shown.size() > 1) {
            EXPECT_EQ(shown[1].pageKind, 7);
        }
        const std::vector<std::wstring> names = CallNames();
        EXPECT_EQ(std::count(names.begin(), names.end(), L"User.38"), 1) << "signed out once";
        EXPECT_EQ(Shown(L"btn_sign"), L"Login");
        Stop();
    }
}

TEST_F(CaptionTest, UserChangedRefreshesTheAreaAndShowsNoTipForAPlainSignOut)
{
    Start(kSignedIn);
    Pump();
    // The Start fixture already says signed in, so wParam 1 here needs no Answer.
    ASSERT_TRUE(vip.PostToMainWnd(WM_ACCOUNT_USER_CHANGED, 1, 0));
    Pump();
    EXPECT_EQ(Shown(L"btn_sign"), L"Ann");
    EXPECT_EQ(Child(L"btn_sign")->GetToolTipText(), L"Ann");
    EXPECT_TRUE(Child(L"img_head")->IsVisible(true));
    // WritePng paints and saves the host into CAPTION_TEST_OUTPUT_DIR.
    WritePng("caption_signed_in.png");

    // The answer changes before the message, so the refresh reads the signed-out state.
    Answer(kSignedOut);
    ASSERT_TRUE(vip.PostToMainWnd(WM_ACCOUNT_USER_CHANGED, 0, 0));
    Pump();
    EXPECT_EQ(Shown(L"btn_sign"), L"Login");
    EXPECT_EQ(Child(L"btn_sign")->GetToolTipText(), L"Click here to login");
    EXPECT_FALSE(Child(L"img_head")->IsVisible(true));
    // lParam 0 carries no login error, so no tip opens.
    EXPECT_TRUE(shown.empty()) << "0 is no login error";
    WritePng("caption_signed_out.png");

    // A product without an account area hides it.
    Answer(R"({"showAccountArea": false})");
    // With showAccountArea false, the same message hides both the button and the head image.
    ASSERT_TRUE(vip.PostToMainWnd(WM_ACCOUNT_USER_CHANGED, 0, 0));
    Pump();
    EXPECT_FALSE(Child(L"btn_sign")->IsVisible(true));
    EXPECT_FALSE(Child(L"img_head")->IsVisible(true));
}

// The login page stays modal while the step runs. "signed in" ends the page itself with 1, while
// the other two leave it open for the step to end with 5. The error case shows its tip over the
// page, and answering 1 reloads that page instead of opening a second one.
TEST_F(CaptionTest, ASignInEndsTheOpenLoginPageAndAnErrorLoadsItAgainInItsKind)
{
    Start(kSignedOut);
    Pump();
    struct Case {
        const char* what;
        WPARAM wParam;
        LPARAM lParam;
        std::deque<INT_PTR> tips;
        bool endsPage;
        std::vector<std::string> dialogs;
    };
    const Case cases[] = {
        {"signed in", 1, 0, {}, true, {"web"}},
        {"signed out", 0, 0, {}, false, {"web"}},
        {"a login error over the page", 0, -10001, {1}, false, {"web", "tip"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shown.clear();
        tipAnswers = c.tips;
        int kindAfter = 0;
        // OnModal calls this step once, from inside the login page's modal loop, with the page
        // that just opened.
        webStep = [&](SDlgWke& page) {
            ASSERT_EQ(host->Caption()->GetOpenWebDialog(), &page);
            // SendMessageW runs the handler before returning, so the page's kind and state are
            // read after the message took effect.
            SendMessageW(host->m_hWnd, WM_ACCOUNT_USER_CHANGED, c.wParam, c.lParam);
            kindAfter = page.GetPageKind();
            // The user closes a page the message left open.
            if (!c.endsPage)
                page.EndDialog(5);
        };
        const INT_PTR code = host->Caption()->ShowLoginDialog();
        EXPECT_EQ(code, c.endsPage ? 1 : 5);
        EXPECT_EQ(kindAfter, 7) << "the page keeps its kind";
        std::vector<std::string> dialogs;
        for (const ShownDialog& d : shown)
            dialogs.push_back(d.kind);
        EXPECT_EQ(dialogs, c.dialogs) << "no second login page over the open one";
        EXPECT_EQ(host->Caption()->GetOpenWebDialog(), nullptr);
    }
}

// With no page open, -10003 answered 1 opens the login page (kind 7) after the tip. SendMessageW
// is synchronous, so both are recorded without a pump.
TEST_F(CaptionTest, ALoginErrorWithoutAnOpenPageOpensItWhenAsked)
{
    Start(kSignedOut);
    Pump();
    tipAnswers = {1};
    // The sign-out code goes in lParam, as the module sends it.
    SendMessageW(host->m_hWnd, WM_ACCOUNT_USER_CHANGED, 0, -10003);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].kind, "tip");
    EXPECT_EQ(shown[1].kind, "web");
    EXPECT_EQ(shown[1].pageKind, 7);
}

TEST_F(CaptionTest, TheLoginPageTagGoesToTheModule)
{
    Start();
    Pump();
    // Cleared so the only call left is the one the message causes.
    vip.ClearCalls();
    // The message makes exactly one Web.10 call with the tag "pc_login", 0 and the app base
    // setting from the fixture.
    ASSERT_TRUE(vip.PostToMainWnd(WM_ACCOUNT_PAGE_LOGIN, 0, 0));
    Pump();
    EXPECT_EQ(Calls(), std::vector<std::wstring>{
                           L"Web.10(\"Brivano HEIC to JPG Converter\",\"pc_login\",0,\"https://account.test/\")"});
}

} // namespace
} // namespace captiontest
