// The title bar's menu and its commands: the entries the menu button
// opens, what each command opens or asks, and the community page with and
// without a signed-in user.

#include "caption_fixture.h"

#include "caption/community_query.h"
#include "soui/menu_ex_wnd.h"
#include "win/ui.h"
#include "win/utf8.h"

namespace captiontest {
namespace {

// The button opens ids 7, 1 and 4 in that order. The menu's left edge is the button's left and its
// top is 10 pixels below the button's bottom, both in screen coordinates.
TEST_F(CaptionTest, TheMenuButtonOpensPreferencesGuideAndUpdateBelowItself)
{
    Start();
    Pump();
    // The window is shown and painted so the injected click lands on the button.
    host->ShowWindow(SW_SHOWNORMAL);
    host->UpdateWindow();
    SOUI::SWindow* button = Child(L"btn_menu");
    ASSERT_NE(button, nullptr);
    SOUI::CRect menuRect;
    // The step notes where the menu opened, then dismisses it so the modal loop ends.
    menuStep = [&](HWND menu) {
        menuRect = SOUI::Backend().GetWindowRect(menu);
        backend->InjectKey(VK_ESCAPE);
    };
    ASSERT_TRUE(backend->InjectClick(host->m_hWnd, button->GetWindowRect().CenterPoint()));
    Pump();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "menu");
    EXPECT_EQ(shown[0].ids, (std::vector<int>{7, 1, 4}));
    EXPECT_EQ(shown[0].lines, (std::vector<std::wstring>{L"Preferences", L"Software Guide", L"Check for Updates"}));
    const SOUI::CPoint corner = host->ClientToScreen(button->GetWindowRect().BottomRight());
    const SOUI::CPoint left = host->ClientToScreen(button->GetWindowRect().TopLeft());
    EXPECT_EQ(menuRect.left, left.x);
    EXPECT_EQ(menuRect.top, corner.y + 10) << "10 pixels below the button";
}

// Each case calls OnPartCommand directly. Ids 1 and 3 open the module's address when it is a web
// page, a built-in one when none is given, and nothing otherwise. Id 6 opens web page kind 5; ids
// 7 and 99 do nothing here. Any non-zero notification code is ignored even with a valid id.
TEST_F(CaptionTest, MenuCommandsOpenTheirPagesAndIgnoreNotifications)
{
    struct Case {
        const char* what;
        std::string values; // the product's values
        UINT notifyCode;
        UINT id;
        std::vector<std::wstring> opened;
        std::vector<int> pages;
    };
    const Case cases[] = {
        {"guide from the module", R"({"jcurl": "https://guide.test/heic"})", 0, 1, {L"https://guide.test/heic"}, {}},
        {"guide built in", "{}", 0, 1, {L"https://product.test/heic/help.html"}, {}},
        {"guide that is no web page", R"({"jcurl": "file:///etc/passwd"})", 0, 1, {}, {}},
        {"feedback from the module", R"({"squrl": "https://forum.test/a"})", 0, 3, {L"https://forum.test/a"}, {}},
        {"feedback built in", "{}", 0, 3, {L"https://community.brivano.example/"}, {}},
        {"feedback that is no web page", R"({"squrl": "javascript:void 0"})", 0, 3, {}, {}},
        {"about us", "{}", 0, 6, {}, {5}},
        {"preferences are the main window's", "{}", 0, 7, {}, {}},
        {"an unknown id", "{}", 0, 99, {}, {}},
        {"a notification of a control", R"({"jcurl": "https://guide.test/heic"})", 1, 1, {}, {}},
        {"a notification with the about id", "{}", 0x300, 6, {}, {}},
    };
    Start();
    Pump();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The product values are wrapped under "values": "{}" becomes {"values": {}}.
        Answer(R"({"values": )" + c.values + "}");
        desktop.opened.clear();
        shown.clear();
        host->Caption()->OnPartCommand(c.notifyCode, c.id, nullptr);
        Pump();
        EXPECT_EQ(desktop.opened, c.opened);
        std::vector<int> pages;
        for (const ShownDialog& d : shown)
            pages.push_back(d.pageKind);
        EXPECT_EQ(pages, c.pages);
        // No command here posts a start-up, an update launch or a close to the host.
        EXPECT_TRUE(host->arrived.empty());
    }
    // The page tag of command 2.
    vip.ClearCalls();
    // Command 2 opens nothing directly; it makes one Web.10 call with the tag "pc_menu".
    host->Caption()->OnPartCommand(0, 2, nullptr);
    EXPECT_EQ(Calls(), std::vector<std::wstring>{
                           L"Web.10(\"Brivano HEIC to JPG Converter\",\"pc_menu\",0,\"https://account.test/\")"});
}

// Signed out, the address opens as given, and an empty one falls back to the built-in community
// address. Signed in, the address and user id go as a JSON query in a Web.9 call together with a
// sign-on path and the app base setting, and the opened address starts with that base plus path.
// Quotes in either value become backslash-quote inside their JSON strings.
TEST_F(CaptionTest, TheCommunityPageCarriesTheSignedInUserInItsQuery)
{
    Start();
    Pump();
    // Nobody signed in: the address itself.
    host->Caption()->OpenCommunityPage(L"https://forum.test/t?a=1");
    host->Caption()->OpenCommunityPage(L"");
    EXPECT_EQ(desktop.opened,
              (std::vector<std::wstring>{L"https://forum.test/t?a=1", L"https://community.brivano.example/"}));

    // Signed in: the sign-on page with the address and the user; quotes in
    // either stay inside their JSON strings.
    Answer(R"({"userId": "u\"1", "signedIn": true})");
    desktop.opened.clear();
    host->Caption()->OpenCommunityPage(L"https://forum.test/t?a=\"1\"");
    const std::wstring query = L"{\"url\":\"https://forum.test/t?a=\\\"1\\\"\",\"u_id\":\"u\\\"1\"}";
    EXPECT_EQ(BuildCommunityQuery(L"https://forum.test/t?a=\"1\"", L"u\"1"), query);
    const std::vector<std::wstring> calls = Calls();
    ASSERT_FALSE(calls.empty());
    // CallArgs parses the argument list so each argument can be compared as a JSON value.
    const Json::Value args = CallArgs(calls.back());
    EXPECT_EQ(calls.back().substr(0, 6), L"Web.9(");
    EXPECT_EQ(args[0].asString(), win::ToUtf8(query));
    EXPECT_EQ(args[1].asString(), "Index/UserLogin/callmysoft?");
    EXPECT_EQ(args[2].asString(), "https://account.test/");
    ASSERT_EQ(desktop.opened.size(), 1u);
    // rfind from position 0 returning 0 checks for a prefix.
    EXPECT_EQ(desktop.opened[0].rfind(L"https://account.test/Index/UserLogin/callmysoft?", 0), 0u);

    // A community address that is no web page is not handed on.
    desktop.opened.clear();
    vip.ClearCalls();
    // A non-web address is dropped before any module call.
    host->Caption()->OpenCommunityPage(L"file:///home");
    EXPECT_TRUE(desktop.opened.empty());
    EXPECT_TRUE(Calls().empty());
}

} // namespace
} // namespace captiontest
