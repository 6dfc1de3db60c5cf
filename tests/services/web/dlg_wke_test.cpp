// The web page dialog: the page each kind loads and the functions it binds,
// the codes pages send and the end codes they give, the switch to the
// registration page, failed loads, the error panel's links, and how the
// loading and error panels look.

#include <algorithm>
#include <filesystem>
#include <tuple>

#include "account/account_page_query.h"
#include "codec/base64_ex.h"
#include "dlgwke_fixture.h"
#include "web/wke_page_kinds.h"

using namespace SOUI;

namespace {

// Reads the kind's entry from the page-kind table and skips its null slots. An unknown kind gives
// an empty list.
std::vector<std::string> FunctionsOf(int kind)
{
    std::vector<std::string> names;
    if (const WkePageKind* page = FindWkePageKind(kind))
        for (const char* name : page->functions)
            if (name != nullptr)
                names.emplace_back(name);
    return names;
}

TEST_F(WkeDialogTest, EachKindLoadsItsPageAndNamesItsFunctions)
{
    // The addresses come from the account bridge itself, so the cases follow whatever base it was
    // set up with.
    CBLLAccountMgr& bridge = *CBLLAccountMgr::GetInstance();
    const std::wstring login = bridge.GetLoginUrl();
    const std::wstring center = bridge.GetUserCenterUrl();
    const std::wstring about = bridge.GetAboutUrl();
    // Makes sure the login address was built at all before the cases rely on it.
    ASSERT_NE(login.find(L"Index/UserLogin/DoMergeLogin?"), std::wstring::npos);
    struct Case {
        int kind;
        std::wstring url;
        std::vector<std::string> functions;
    };
    // Kinds 7 and 9 reuse the login and account addresses. Kinds 10 and 3 have none, so they open
    // on the error panel.
    const Case cases[] = {
        {1, login, {"jsLoginDlgNotify"}},
        {4, center, {"UserinfoDlgNotify"}},
        {5, about, {"jsAboutDlgNotify"}},
        {7, login, {"jsLoginDlgNotify"}},
        {9, center, {"UserinfoDlgNotify"}},
        {10, L"", {"fb_close", "fb_OpenUrl"}},
        {3, L"", {}}, // unknown: keeps the address of a new dialog, which is none
    };
    for (const Case& c : cases) {
        SDlgWke dlg;
        std::wstring url;
        std::vector<std::wstring> loaded;
        bool errorShown = false, loadingShown = false;
        Run(dlg, c.kind, [&](HWND) {
            url = dlg.GetUrl();
            loaded = Web(dlg)->Values(L"url");
            errorShown = Shown(dlg, L"wnd_error");
            loadingShown = Shown(dlg, L"wnd_loading");
        });
        EXPECT_EQ(url, c.url) << c.kind;
        // A list of exactly one shows the address was set once and not loaded again.
        EXPECT_EQ(loaded, std::vector<std::wstring>{c.url}) << "the address goes to the web view once: " << c.kind;
        EXPECT_EQ(errorShown, c.url.empty()) << c.kind;
        EXPECT_EQ(loadingShown, !c.url.empty()) << c.kind;
        EXPECT_EQ(FunctionsOf(c.kind), c.functions) << c.kind;
    }
}

// Every kind binds the two shared functions plus its own while open. After it closes, each is
// unbound again, and none stays bound.
TEST_F(WkeDialogTest, EachKindBindsItsPageFunctionsWithTheEngineWhileItIsOpen)
{
    for (int kind : {1, 4, 5, 7, 8, 9, 10, 3}) {
        engine.ClearCalls();
        std::vector<std::string> names = {"jsCopyTextData", "jsCommonTipDlg"};
        for (const std::string& name : FunctionsOf(kind))
            names.push_back(name);
        std::vector<std::string> whileOpen;
        std::vector<std::string> boundWhileOpen;
        {
            // The dialog lives in this inner scope, so it is destroyed, and its functions are let
            // go, before the calls below are read.
            SDlgWke dlg;
            Run(dlg, kind, [&](HWND) {
                whileOpen = engine.CallsOf("jsBindFunction");
                for (const std::string& name : names)
                    if (engine.IsBound(name))
                        boundWhileOpen.push_back(name);
            });
        }
        // The number after each name is what the engine call records for it: 1 for the two shared
        // functions and for fb_OpenUrl, 0 for fb_close, and 2 for the rest.
        std::vector<std::string> expected = {"jsCopyTextData 1", "jsCommonTipDlg 1"};
        for (const std::string& name : FunctionsOf(kind))
            expected.push_back(name + (name == "fb_close" ? " 0" : name == "fb_OpenUrl" ? " 1" : " 2"));
        EXPECT_EQ(whileOpen, expected) << kind;
        EXPECT_EQ(boundWhileOpen, names) << kind;

        // Once the dialog is gone no page can call them.
        const std::vector<std::string> calls = engine.CallsOf("jsBindFunction");
        ASSERT_GE(calls.size(), expected.size()) << kind;
        // Every call past the binding ones must be an unbinding: the same name with null.
        std::vector<std::string> unbound(calls.begin() + static_cast<std::ptrdiff_t>(expected.size()), calls.end());
        std::vector<std::string> expectedUnbound;
        for (const std::string& name : names)
            expectedUnbound.push_back(name + " null");
        // Both lists are sorted, so the order in which the names are let go does not matter.
        std::sort(unbound.begin(), unbound.end());
        std::sort(expectedUnbound.begin(), expectedUnbound.end());
        EXPECT_EQ(unbound, expectedUnbound) << kind;
        for (const std::string& name : names)
            EXPECT_FALSE(engine.IsBound(name)) << kind << " " << name;
    }
}

TEST_F(WkeDialogTest, AFunctionTwoDialogsBoundStaysUntilTheLastLetsGo)
{
    {
        // Holds are counted per name. jsCopyTextData, held by both, survives the inner hold, while
        // jsAboutDlgNotify goes with it. Binding a name the engine does not know returns false.
        PageFunctionHold login;
        login.Bind("jsCopyTextData");
        login.Bind("jsLoginDlgNotify");
        {
            PageFunctionHold about;
            about.Bind("jsCopyTextData");
            about.Bind("jsAboutDlgNotify");
        }
        EXPECT_TRUE(engine.IsBound("jsCopyTextData")) << "the login dialog still has it";
        EXPECT_TRUE(engine.IsBound("jsLoginDlgNotify"));
        EXPECT_FALSE(engine.IsBound("jsAboutDlgNotify"));
        EXPECT_FALSE(login.Bind("no such function"));
    }
    // With the last hold gone, nothing it bound stays bound.
    EXPECT_FALSE(engine.IsBound("jsCopyTextData"));
    EXPECT_FALSE(engine.IsBound("jsLoginDlgNotify"));
}

TEST_F(WkeDialogTest, TheRegistrationPageIsBuiltFromThePathAndAnEscapedThemeName)
{
    // A quote and a backslash in the theme name must come back unchanged once the query is parsed
    // as JSON, so they must be escaped when it is built.
    SetThemeName(L"da\"rk\\");
    SDlgWke dlg;
    std::wstring url;
    Run(dlg, 8, [&](HWND) { url = dlg.GetUrl(); });
    // The theme is restored before the assertions, so an ASSERT that returns early cannot leave it
    // changed.
    SetThemeName(L"default");

    // Each Web.9 call holds the JSON query, the page path and the base address, in that order.
    const auto calls = CallsOf(L"Web.9");
    ASSERT_EQ(calls.size(), 1u);
    Json::Value query;
    ASSERT_TRUE(Json::Reader().parse(calls[0][0].asString(), query)) << calls[0][0].asString();
    EXPECT_EQ(query["theme"].asString(), "da\"rk\\");
    EXPECT_EQ(query["u_id"].asString(), "");
    EXPECT_EQ(query["dev"].asString(), "soui");
    EXPECT_EQ(calls[0][1].asString(), "Index/UserLogin/DoRegister?");
    EXPECT_EQ(calls[0][2].asString(), win::ToUtf8(kPagesBase));
    EXPECT_TRUE(url.starts_with(std::wstring(kPagesBase) + L"Index/UserLogin/DoRegister?")) << win::ToUtf8(url);
    EXPECT_EQ(FunctionsOf(8), std::vector<std::string>{"jsLoginDlgNotify"});
}

TEST_F(WkeDialogTest, PageCodesEndTheDialogOnceWithTheirCode)
{
    struct Case {
        std::vector<int> codes;
        INT_PTR end;
    };
    // 0 and 1 end with themselves, -1 ends with 8, and -2 and -3 pass through. The pairs check
    // that only the first code ends the dialog.
    const Case cases[] = {
        {{0}, 0},      {{1}, 1},  {{-1}, 8}, {{-2}, -2},
        {{-3}, -3},    {{13}, 2}, {{99}, 2}, // other codes do nothing: the system close ends it
        {{-1, 1}, 8},                        // ended once: a later code changes nothing
        {{-3, 0}, -3},
    };
    for (const Case& c : cases) {
        SDlgWke dlg;
        // All the codes are posted before one pump, so each reaches the dialog in order.
        const INT_PTR end = Run(dlg, 1, [&](HWND h) {
            for (int code : c.codes)
                PostMessageW(h, WM_WKE_JS_NOTIFY, static_cast<WPARAM>(static_cast<INT_PTR>(code)), 0);
            backend->Pump();
        });
        EXPECT_EQ(end, c.end) << "first code " << c.codes.front();
    }
}

TEST_F(WkeDialogTest, TheFirstEndHoldsWhateverFollowsAndTheControlsGoWithTheWindow)
{
    SDlgWke dlg;
    // Sign-out (-2) ends the dialog first, so the Escape and the EndDialog(1) that follow leave
    // the end code at -2.
    const INT_PTR end = Run(dlg, 9, [&](HWND h) {
        PostMessageW(h, WM_WKE_JS_NOTIFY, static_cast<WPARAM>(static_cast<INT_PTR>(-2)), 0);
        backend->Pump();
        backend->InjectKey(VK_ESCAPE);
        dlg.EndDialog(1);
        backend->Pump();
    });
    EXPECT_EQ(end, -2) << "the user signed out on the page";
    EXPECT_EQ(dlg.GetWebView(), nullptr);
    // With the window gone, BindPage only records the kind.
    dlg.BindPage(1); // the title bar may still hold the dialog: nothing to show it in
    EXPECT_EQ(dlg.GetPageKind(), 1);
}

// Escape in the page goes to the page first and then closes the dialog with
// IDCANCEL, as it closes every other dialog, whether or not the page took it.
TEST_F(WkeDialogTest, EscapeInThePageReachesThePageAndClosesTheDialog)
{
    // The dialog must close whether the engine reports the key as handled or not.
    for (const bool pageTakesKeys : {true, false}) {
        SCOPED_TRACE(pageTakesKeys ? "the page takes the key" : "the page leaves the key");
        SDlgWke dlg;
        bool focused = false;
        bool shownAfter = true;
        std::vector<std::string> keyDowns;
        const INT_PTR end = Run(dlg, 7, [&](HWND h) {
            Post(h, WM_WKE_LOAD_RESULT, 0);
            engine.SetEventsHandled(dlg.GetWebView(), pageTakesKeys);
            focused = Web(dlg)->IsFocused();
            engine.ClearCalls();
            backend->InjectKey(VK_ESCAPE);
            backend->Pump();
            keyDowns = engine.CallsOf("wkeFireKeyDownEvent");
            shownAfter = backend->IsWindowVisible(h);
        });
        EXPECT_TRUE(focused) << "the loaded page has the keyboard";
        // Exactly one key-down reaches the engine, so Escape is passed on once and not repeated.
        ASSERT_EQ(keyDowns.size(), 1u);
        // "<view> <key code> <flags> ...": the Escape key itself.
        EXPECT_NE(keyDowns.front().find(" 27 "), std::string::npos) << keyDowns.front();
        EXPECT_FALSE(shownAfter) << "Escape left the dialog open";
        EXPECT_EQ(end, IDCANCEL);
    }
}

TEST_F(WkeDialogTest, CodeTwelveShowsTheNamedRegistrationPageInTheSameDialog)
{
    SDlgWke dlg;
    HWND before = nullptr, after = nullptr;
    int kind = 0;
    std::wstring url;
    bool loading = false;
    Run(dlg, 7, [&](HWND h) {
        before = h;
        Post(h, WM_WKE_LOAD_RESULT, 0);
        account.ClearCalls();
        // The bound function is called as a page would call it, with code 12 and the path of the
        // registration page.
        page_functions::LoginDlgNotify(Web(dlg), 12, L"Index/UserLogin/Register2");
        backend->Pump();
        after = dlg.m_hWnd;
        kind = dlg.GetPageKind();
        url = dlg.GetUrl();
        loading = Shown(dlg, L"wnd_loading");
    });
    // The same window stays, switching from kind 7 to 8. The path is stored with "?" added and
    // kept for later registrations.
    EXPECT_EQ(before, after);
    EXPECT_EQ(kind, 8);
    EXPECT_TRUE(loading) << "the new page loads behind the loading panel";
    const auto calls = CallsOf(L"Web.9");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0][1].asString(), "Index/UserLogin/Register2?");
    EXPECT_TRUE(url.starts_with(std::wstring(kPagesBase) + L"Index/UserLogin/Register2?")) << win::ToUtf8(url);
    EXPECT_EQ(GetRegisterPath(), L"Index/UserLogin/Register2?");
}

TEST_F(WkeDialogTest, CodeTwelveKeepsThePathForATextThatIsNoServicePath)
{
    // None of these is a plain relative service path: an empty text, parent steps, a leading
    // slash, a full address, a doubled or trailing slash, a query, a dot step, a scheme, a space
    // and a fragment.
    const wchar_t* texts[] = {
        L"",          L"../Index/A", L"/Index/A",     L"https://evil.test/x", L"Index//A",
        L"Index/A/",  L"a?b=1",      L"Index/A/../B", L"javascript:alert(1)", L"Index A",
        L"Index/A#x",
    };
    for (const wchar_t* text : texts) {
        // Reset each round, so a text taken by mistake in one round shows up in that round alone.
        SetRegisterPath(L"Index/UserLogin/DoRegister?");
        SDlgWke dlg;
        int kind = 0;
        Run(dlg, 1, [&](HWND) {
            account.ClearCalls();
            page_functions::LoginDlgNotify(Web(dlg), 12, text);
            backend->Pump();
            kind = dlg.GetPageKind();
        });
        // The switch to the registration page still happens, but with the path that was kept.
        EXPECT_EQ(kind, 8) << win::ToUtf8(text);
        const auto calls = CallsOf(L"Web.9");
        ASSERT_EQ(calls.size(), 1u) << win::ToUtf8(text);
        EXPECT_EQ(calls[0][1].asString(), "Index/UserLogin/DoRegister?") << win::ToUtf8(text);
    }
}

// Code 14 from the registration page switches to kind 7 with the login address.
TEST_F(WkeDialogTest, CodeFourteenShowsTheLoginPage)
{
    SDlgWke dlg;
    int kind = 0;
    std::wstring url;
    Run(dlg, 8, [&](HWND h) {
        Post(h, WM_WKE_JS_NOTIFY, 14);
        kind = dlg.GetPageKind();
        url = dlg.GetUrl();
    });
    EXPECT_EQ(kind, 7);
    EXPECT_EQ(url, CBLLAccountMgr::GetInstance()->GetLoginUrl());
}

TEST_F(WkeDialogTest, AFailedLoadShowsTheErrorPanelAndIsRecordedOnceWhenLoggingIsOn)
{
    // Both failure results run with logging on and off. Each shows the 160 by 160 error panel at
    // 100 % and hides the web view.
    for (const wchar_t* logSwitch : {L"1", L"0"})
        for (int result : {WKE_LOAD_TIMEOUT, WKE_LOAD_FAILED}) {
            SetLogSwitch(logSwitch);
            SDlgWke dlg;
            bool error = false, web = true;
            CSize size;
            Run(dlg, 1, [&](HWND h) {
                account.ClearCalls();
                Post(h, WM_WKE_LOAD_RESULT, result);
                error = Shown(dlg, L"wnd_error");
                web = Web(dlg)->IsVisible();
                size = Size(dlg);
            });
            const std::string what = win::ToUtf8(logSwitch) + " " + std::to_string(result);
            EXPECT_TRUE(error) << what;
            EXPECT_FALSE(web) << what;
            EXPECT_EQ(size, CSize(160, 160)) << what;
            const auto records = UsageRecords();
            // With logging on there is exactly one record of kind "3"; with it off there is none.
            if (std::wstring(logSwitch) == L"1") {
                ASSERT_EQ(records.size(), 1u) << what;
                EXPECT_EQ(records[0].first, L"3");
                // The record names the page without its query, in Base64.
                Json::Value record;
                ASSERT_TRUE(Json::Reader().parse(win::ToUtf8(records[0].second), record));
                // find returns npos when there is no '?', and substr then keeps the whole address.
                const std::wstring page = dlg.GetUrl().substr(0, dlg.GetUrl().find(L'?'));
                EXPECT_EQ(CBase64Ex().DecodeTextW(win::FromUtf8(record["ext_data"]["url"].asString())), page);
            } else {
                EXPECT_TRUE(records.empty()) << what;
            }
        }
    // The switch goes back to "0" after the loops.
    SetLogSwitch(L"0");
}

TEST_F(WkeDialogTest, OtherLoadResultsChangeNothing)
{
    SDlgWke dlg;
    CSize before, after;
    bool loading = false;
    Run(dlg, 1, [&](HWND h) {
        before = Size(dlg);
        // 5 and -1 are neither 0 nor a timeout nor a failure, so the window keeps its size and the
        // loading panel.
        Post(h, WM_WKE_LOAD_RESULT, 5);
        Post(h, WM_WKE_LOAD_RESULT, -1);
        after = Size(dlg);
        loading = Shown(dlg, L"wnd_loading");
    });
    EXPECT_EQ(before, after);
    EXPECT_TRUE(loading);
}

TEST_F(WkeDialogTest, TheErrorPanelsLinksCloseRefreshAndTellTheAccountModule)
{
    SDlgWke dlg;
    // Close in the error panel ends the dialog with 2.
    EXPECT_EQ(Run(dlg, 10, [&](HWND) { Click(dlg, InErrorPanel(dlg, L"btn_close")); }), 2);

    SDlgWke support;
    Run(support, 10, [&](HWND) {
        account.ClearCalls();
        Click(support, support.FindChildByName(L"btn_fail_cutomer"));
    });
    // The support link makes one Web.10 call with the product's name, "pc_button", 0 and the base
    // address.
    const auto notes = CallsOf(L"Web.10");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0][0].asString(), "Brivano HEIC to JPG Converter");
    EXPECT_EQ(notes[0][1].asString(), "pc_button");
    EXPECT_EQ(notes[0][2].asInt(), 0);
    EXPECT_EQ(notes[0][3].asString(), win::ToUtf8(kPagesBase));

    SDlgWke refresh;
    std::vector<std::wstring> loaded;
    bool error = true;
    Run(refresh, 1, [&](HWND h) {
        Post(h, WM_WKE_LOAD_RESULT, WKE_LOAD_FAILED);
        Click(refresh, refresh.FindChildByName(L"btn_flush"));
        loaded = Web(refresh)->Values(L"url");
        error = Shown(refresh, L"wnd_error");
    });
    // The refresh loads the same address a second time and hides the error panel.
    ASSERT_EQ(loaded.size(), 2u) << "the refresh loads the page again";
    EXPECT_EQ(loaded[1], loaded[0]);
    EXPECT_FALSE(error);
}

TEST_F(WkeDialogTest, RendersTheLoadingAndErrorPanels)
{
    // Each panel is written as a PNG at 100 % and 200 %. A file over 1000 bytes is taken as a
    // drawn window rather than an empty one.
    for (int scale : {100, 200}) {
        backend->SetMonitorScale(scale);
        // The loading panel, the error panel of a page without address, and
        // the error panel after a failed load.
        for (const auto& [kind, result, name] :
             {std::tuple{1, 1, "loading_"}, std::tuple{10, 1, "error_"}, std::tuple{4, WKE_LOAD_FAILED, "failed_"}}) {
            SDlgWke dlg;
            Run(dlg, kind, [&](HWND h) {
                // A result of 1 posts nothing, so the first two cases are drawn as they open. Only
                // the failed case gets a load result.
                if (result == WKE_LOAD_FAILED) {
                    Post(h, WM_WKE_LOAD_RESULT, result);
                    // Lets 80 ms pass, the span after which a loaded page's fade is complete,
                    // before the window is drawn.
                    backend->Advance(80);
                }
                dlg.UpdateWindow();
                const std::string path =
                    std::string(DLGWKE_TEST_OUTPUT_DIR) + "/wke_" + name + std::to_string(scale) + ".png";
                ASSERT_TRUE(backend->WritePng(h, path));
                EXPECT_GT(std::filesystem::file_size(path), 1000u);
            });
        }
    }
}

} // namespace
