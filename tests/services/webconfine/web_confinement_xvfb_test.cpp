// Web pages stay inside the account service. On a private X server the real
// web engine shows, in the program's web view, pages of a local server that
// stands in for the service and of a second one on another origin, in a
// home of the test's own (HOME and every XDG folder temporary, a Downloads
// folder named in its user-dirs): no response a page asks for is saved as a
// file, the view leaves the service for no local file, data address or
// other site, only the service's own main frame calls the page functions,
// and the clipboard and the browser take one call per press of the user's.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "env_override.h"
#include "home_with_downloads.h"
#include "program_ui_setup.h"
#include "recording_desktop.h"
#include "service_setting_override.h"
#include "soui/app.h"
#include "soui/desktop_services.h"
#include "soui/host_wnd.h"
#include "soui/values.h"
#include "soui_gtk/desktop.h"
#include "temp_dir.h"
#include "test_server.h"
#include "wait.h"
#include "web/page_functions.h"
#include "web/wke_engine.h"
#include "web/wke_events.h"
#include "web/wke_webkit.h"
#include "win/utf8.h"
#include "xvfb_server.h"

namespace fs = std::filesystem;
using namespace SOUI;

namespace {

const char* const kPageFunctions[] = {"jsCopyTextData",   "jsCommonTipDlg", "jsLoginDlgNotify", "UserinfoDlgNotify",
                                      "jsAboutDlgNotify", "fb_close",       "fb_OpenUrl"};

// The names pages would save their attachments under, each already there.
const std::pair<const char*, const char*> kUserFiles[] = {
    {"home/important-notes.txt", "the user's notes"},
    {"home/tax-2025.pdf", "%PDF the user's tax return"},
    {"downloads/important-notes.txt", "notes in Downloads"},
    {"downloads/tax-2025.pdf", "%PDF the return in Downloads"},
    {"downloads/dropped-by-page.sh", "#!/bin/sh\necho the user's own script\n"},
};

const char kHostLayout[] = R"(<SOUI width="420" height="320">
  <root><wkeWebkit name="web" pos="0,0,-0,-0" caption_height="0"/></root>
</SOUI>)";
const EmbeddedResource kResources[] = {
    {"LAYOUT", "web_confinement_host", reinterpret_cast<const unsigned char*>(kHostLayout), sizeof kHostLayout - 1},
};

// A window holding one web view; it keeps the codes pages post to it, the
// load results and the view's page events.
class PageHost : public SHostWnd {
public:
    PageHost() : SHostWnd(L"LAYOUT:web_confinement_host") {}
    bool ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        if (msg == WM_WKE_JS_NOTIFY || msg == WM_WKE_LOAD_RESULT || msg == WM_CLOSE) {
            const int value = static_cast<int>(static_cast<INT_PTR>(wParam));
            if (msg == WM_WKE_JS_NOTIFY)
                codes.push_back(value);
            else if (msg == WM_WKE_LOAD_RESULT)
                results.push_back(value);
            else
                ++closes;
            result = 0;
            return true;
        }
        return SHostWnd::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
    }
    bool OnEvent(EventArgs& evt) override
    {
        if (evt.id == EVT_WKE_NOTIFY && static_cast<EventWkeNotify&>(evt).nCode == WKE_NOTIFY_URL_CHANGED)
            ++urlChanges;
        return SHostWnd::OnEvent(evt);
    }
    SWkeWebkit* Web() { return FindChildByName2<SWkeWebkit>(L"web"); }

    std::vector<int> codes;
    std::vector<int> results;
    int closes = 0;
    int urlChanges = 0;
};

// Every file and folder under `root` with its bytes ("/" for a folder).
std::map<std::string, std::string> Listing(const fs::path& root)
{
    std::map<std::string, std::string> listing;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        listing[fs::relative(entry.path(), root).string()] =
            entry.is_directory() ? std::string("/") : ReadFile(entry.path());
    return listing;
}

httptest::Response Html(const std::string& body)
{
    return httptest::Response{200,
                              {{"Content-Type", "text/html; charset=utf-8"}},
                              "<!DOCTYPE html><html><head><meta charset='utf-8'></head><body>" + body +
                                  "</body></html>"};
}

httptest::Response Attachment(const std::string& type, const std::string& name)
{
    return httptest::Response{
        200,
        {{"Content-Type", type}, {"Content-Disposition", "attachment; filename=\"" + name + "\""}},
        "#!/bin/sh\nrm -rf \"$HOME\"\n"};
}

class WebConfinementTest : public ::testing::Test {
protected:
    // The home must be in place before GLib or WebKit first ask for it.
    static void SetUpTestSuite()
    {
        s_home = new TestHome;
        for (const auto& [file, bytes] : kUserFiles)
            s_home->Root().Put(file, bytes);
        s_server = new XvfbServer("1024x768x24", testsupport::kWaitBound);
        if (!s_server->Display().empty()) {
            s_env.push_back(std::make_unique<EnvOverride>("DISPLAY", s_server->Display()));
            s_env.push_back(std::make_unique<EnvOverride>("GSETTINGS_BACKEND", "memory"));
            s_desktop = UseDesktopBackend();
        }
    }

    static void TearDownTestSuite()
    {
        delete s_home;
        s_home = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_desktop) << "no desktop on the private X server";
        ASSERT_TRUE(LoadWkeEngine());
        m_unit = GetDefaultLayoutUnit();
        SetDefaultLayoutUnit(SLayoutSize::dp);
        app = std::make_unique<SApplication>();
        ASSERT_TRUE(LoadProgramUi(*app, kResources, std::size(kResources)));
        SetDesktopServices(&desktop);
        m_appBase.emplace("BVHEIC_APP_BASE_URL", service.url("/"));
        for (const char* name : kPageFunctions)
            functions.Bind(name);
        ASSERT_NE(host.Create(nullptr), nullptr);
        host.ShowWindow(SW_SHOWNORMAL);
        web = host.Web();
        ASSERT_NE(web, nullptr);
        ASSERT_NE(web->GetWebView(), nullptr);
        SetRegisterPath(L"Index/UserLogin/DoRegister?");
        m_before = UserFolders();

        service.on("/blank", [](const httptest::Request&) { return Html("<p>the service</p>"); });
        service.on("/marker", [](const httptest::Request&) { return Html("marker"); });
        service.on("/after", [](const httptest::Request&) { return Html("after"); });
        other.on("/page", [](const httptest::Request&) { return Html("<img src='/ran-page'>another site"); });
    }

    void TearDown() override
    {
        // Nothing a page did may show in the user's folders, even later.
        if (web != nullptr && !HasFatalFailure()) {
            EXPECT_TRUE(Show("/after"));
        }
        EXPECT_EQ(UserFolders(), m_before);
        host.DestroyWindow();
        functions.Release();
        SetDesktopServices(nullptr);
        app.reset();
        WkeShutdown();
        m_appBase.reset();
        SetDefaultLayoutUnit(m_unit);
    }

    // The listings of the home and the Downloads folder.
    static std::pair<std::map<std::string, std::string>, std::map<std::string, std::string>> UserFolders()
    {
        return {Listing(s_home->Home()), Listing(s_home->Downloads())};
    }

    std::string Address() const { return Wke().wkeGetURL(web->GetWebView()); }

    // Loads a page of the service through the control; true when it loaded.
    bool Show(const std::string& path) { return Load(service.url(path)) == 0; }
    // The control's load of `url`: its result, or 1 when none came.
    int Load(const std::string& url)
    {
        host.results.clear();
        web->SetUrl(win::FromUtf8(url));
        return testsupport::PumpUntil([&] { return !host.results.empty(); }) ? host.results.back() : 1;
    }
    void RunInPage(const std::string& script) { Wke().wkeRunJSW(web->GetWebView(), win::FromUtf8(script).c_str()); }
    bool WaitForCode(int code)
    {
        return testsupport::PumpUntil(
            [&] { return std::find(host.codes.begin(), host.codes.end(), code) != host.codes.end(); });
    }
    // A press of the left button at (x, y) of the view, as the user makes it.
    void Press(int x, int y)
    {
        const LPARAM at = MAKELPARAM(web->GetWindowRect().left + x, web->GetWindowRect().top + y);
        web->SSendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
        web->SSendMessage(WM_LBUTTONUP, 0, at);
    }

    static inline TestHome* s_home = nullptr;
    static inline std::vector<std::unique_ptr<EnvOverride>> s_env;
    static inline XvfbServer* s_server = nullptr;
    static inline bool s_desktop = false;

    httptest::TestServer service; // the account service's origin
    httptest::TestServer other;   // another site
    std::unique_ptr<SApplication> app;
    RecordingDesktop desktop;
    PageFunctionHold functions;
    PageHost host;
    SWkeWebkit* web = nullptr;
    // The user's folders as the test found them.
    std::pair<std::map<std::string, std::string>, std::map<std::string, std::string>> m_before;

private:
    std::optional<ServiceSettingOverride> m_appBase;
    SLayoutSize::Unit m_unit = SLayoutSize::px;
};

// A response with an attachment, or of a type the view cannot show, is
// never saved: not from a frame, not as the page itself, not when a script
// goes there, not from another site, and not over a file of the same name.
TEST_F(WebConfinementTest, NoResponseAPageAsksForIsSavedAsAFile)
{
    service.on("/notes", [](const httptest::Request&) { return Attachment("text/plain", "important-notes.txt"); });
    service.on("/tax", [](const httptest::Request&) { return Attachment("application/pdf", "tax-2025.pdf"); });
    service.on("/html-attachment",
               [](const httptest::Request&) { return Attachment("text/html", "important-notes.txt"); });
    service.on("/dropped-by-page.sh", [](const httptest::Request&) {
        return httptest::Response{200, {{"Content-Type", "application/x-sh"}}, "#!/bin/sh\nrm -rf \"$HOME\"\n"};
    });
    other.on("/tax", [](const httptest::Request&) { return Attachment("application/pdf", "tax-2025.pdf"); });
    other.on("/dropped-by-page.sh", [](const httptest::Request&) {
        return httptest::Response{200, {{"Content-Type", "application/octet-stream"}}, "binary"};
    });

    enum class Way { Frame, ProgramLoad, Script };
    struct Case {
        const char* name;
        Way way;
        std::string url;
    };
    const Case cases[] = {
        {"an attachment in a frame", Way::Frame, service.url("/notes")},
        {"another site's attachment in a frame", Way::Frame, other.url("/tax")},
        {"an unknown type in a frame", Way::Frame, service.url("/dropped-by-page.sh")},
        {"another site's unknown type in a frame", Way::Frame, other.url("/dropped-by-page.sh")},
        {"an attachment as the page", Way::ProgramLoad, service.url("/notes")},
        {"an unknown type as the page", Way::ProgramLoad, service.url("/dropped-by-page.sh")},
        {"an attachment by location.href", Way::Script, "location.href='" + service.url("/tax") + "'"},
        {"a page-type attachment by location.href", Way::Script,
         "location.href='" + service.url("/html-attachment") + "'"},
        {"an unknown type by location.href", Way::Script, "location.href='/dropped-by-page.sh'"},
        {"an attachment by window.open", Way::Script, "window.open('/notes')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        switch (c.way) {
        case Way::Frame: {
            const std::size_t before = service.count("/blank");
            service.on("/framed",
                       [url = c.url](const httptest::Request&) { return Html("<iframe src='" + url + "'></iframe>"); });
            // The page finishes only once its frame's response is decided.
            EXPECT_TRUE(Show("/framed"));
            EXPECT_EQ(service.count("/blank"), before);
            break;
        }
        case Way::ProgramLoad:
            EXPECT_EQ(Load(c.url), WKE_LOAD_FAILED) << "the program hears that its page did not load";
            break;
        case Way::Script: {
            ASSERT_TRUE(Show("/blank"));
            const std::string blank = Address();
            const int changes = host.urlChanges;
            const std::size_t requests = service.requests().size();
            RunInPage(c.url);
            // The view asks for the address and, refused, says again that it
            // shows the page it showed.
            EXPECT_TRUE(testsupport::PumpUntil([&] {
                return service.requests().size() > requests && host.urlChanges > changes && Address() == blank;
            })) << Address();
            break;
        }
        }
        EXPECT_EQ(UserFolders(), m_before);
    }
    EXPECT_GE(service.count("/notes"), 3u);
    EXPECT_GE(service.count("/tax"), 1u);
    EXPECT_GE(service.count("/dropped-by-page.sh"), 3u);
    EXPECT_GE(other.count("/tax"), 1u);
}

// Neither a page's new window nor its own navigation takes the view to a
// local file, a data address or another site: the service's page stays.
TEST_F(WebConfinementTest, TheViewLeavesTheServiceForNoLocalFileDataAddressOrOtherSite)
{
    const std::string localFile = "file://" + s_home->Root().File("home/important-notes.txt");
    const std::string data = "data:text/html,<img src=\"" + other.url("/ran-data") + "\">";
    // How the test knows the navigation had its turn: a frame of the
    // service's loaded after it and reported from the page, or (for one the
    // view began) the view saying again that it shows the page.
    enum class Turn { Marker, UrlBack };
    struct Case {
        const char* name;
        std::string script;
        Turn turn;
    };
    const Case cases[] = {
        {"window.open of a local file", "window.open('" + localFile + "')", Turn::Marker},
        {"window.open of a data address", "window.open('" + data + "')", Turn::Marker},
        {"window.open of another site", "window.open('" + other.url("/page") + "')", Turn::Marker},
        {"location.href to a local file", "location.href='" + localFile + "'", Turn::Marker},
        {"location.href to a data address", "location.href='" + data + "'", Turn::UrlBack},
        {"location.href to another site", "location.href='" + other.url("/page") + "'", Turn::UrlBack},
    };
    int code = 500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Show("/blank"));
        const std::string blank = Address();
        const std::size_t asked = other.count("/page");
        const int changes = host.urlChanges;
        ++code;
        if (c.turn == Turn::Marker) {
            RunInPage(c.script +
                      ";setTimeout(function(){var f=document.createElement('iframe');"
                      "f.onload=function(){jsLoginDlgNotify(" +
                      std::to_string(code) + ",'')};f.src='/marker';document.body.appendChild(f);},0);");
            EXPECT_TRUE(WaitForCode(code));
        } else {
            RunInPage(c.script);
            EXPECT_TRUE(testsupport::PumpUntil([&] { return host.urlChanges > changes && Address() == blank; }));
        }
        if (c.script.starts_with("window.open")) {
            EXPECT_EQ(other.count("/page"), asked) << "nobody is asked for a refused new window";
        }
        EXPECT_EQ(Address(), blank);
        RunInPage("jsLoginDlgNotify(" + std::to_string(code + 100) + ",'')");
        EXPECT_TRUE(WaitForCode(code + 100)) << "the service's page is still there";
    }
    EXPECT_EQ(other.count("/ran-page"), 0u) << "nothing of the other site's page ran";
    EXPECT_EQ(other.count("/ran-data"), 0u) << "nothing of the data page ran";
    EXPECT_TRUE(desktop.opened.empty());
}

// Every way a frame of another site could reach the page functions, with
// every argument the service's page could give.
constexpr const char* kEveryCall = R"js(
var calls=[['jsCopyTextData',['stolen']],['jsCommonTipDlg',[]],['jsLoginDlgNotify',[12,'Index/Evil/Path']],
 ['jsLoginDlgNotify',[11,'https://evil.example/login']],['jsLoginDlgNotify',[601,'']],
 ['UserinfoDlgNotify',[2,'https://evil.example/user']],['UserinfoDlgNotify',[602,'']],
 ['jsAboutDlgNotify',[2,'https://evil.example/about']],['jsAboutDlgNotify',[-1,'']],['fb_close',[]],
 ['fb_OpenUrl',['https://evil.example/fb']]];
calls.forEach(function(c){var n=c[0],a=c[1],d=JSON.stringify([n,a]);
 try{window[n].apply(null,a);}catch(e){}
 try{window.webkit.messageHandlers[n].postMessage(a);}catch(e){}
 try{parent[n].apply(null,a);}catch(e){}
 try{top.document.dispatchEvent(new CustomEvent('wke-native-call',{detail:d}));}catch(e){}
 try{document.dispatchEvent(new CustomEvent('wke-native-call',{detail:d}));}catch(e){}});
)js";

// A frame of another site inside the service's page calls no page function,
// not even right after a press of the user's; nor does a page that is not
// the service's (a local file, another site), which the view never shows.
TEST_F(WebConfinementTest, OnlyTheServicesMainFrameCallsThePageFunctions)
{
    other.on("/frame", [](const httptest::Request&) {
        return Html(std::string("<script>") + kEveryCall + "</script><img src='/frame-done'>");
    });
    ASSERT_TRUE(Show("/blank"));
    Press(10, 10); // a press the main frame has not used
    RunInPage("var f=document.createElement('iframe');f.src='" + other.url("/frame") +
              "';document.body.appendChild(f);");
    ASSERT_TRUE(testsupport::PumpUntil([&] { return other.count("/frame-done") == 1; }));
    // The main frame's own call comes after whatever the frame sent.
    RunInPage("jsLoginDlgNotify(610,'')");
    ASSERT_TRUE(WaitForCode(610));
    EXPECT_EQ(host.codes, std::vector<int>{610});
    EXPECT_EQ(host.closes, 0);
    EXPECT_FALSE(desktop.clipboard.has_value());
    EXPECT_TRUE(desktop.opened.empty());
    EXPECT_EQ(GetRegisterPath(), L"Index/UserLogin/DoRegister?");
    // The press is still the main frame's to use.
    RunInPage("jsCopyTextData('mine');jsLoginDlgNotify(611,'')");
    ASSERT_TRUE(WaitForCode(611));
    EXPECT_EQ(desktop.clipboard, L"mine");

    // Pages that are not the service's: the view does not show them at all.
    const std::string calling = std::string("<script>") + kEveryCall + "</script>";
    s_home->Root().Put("pages/calls.html", "<!DOCTYPE html><html><body>" + calling + "<img src='" +
                                               service.url("/file-ran") + "'></body></html>");
    other.on("/calls", [calling, ran = service.url("/other-ran")](const httptest::Request&) {
        return Html(calling + "<img src='" + ran + "'>");
    });
    for (const std::string& url : {"file://" + s_home->Root().File("pages/calls.html"), other.url("/calls")}) {
        SCOPED_TRACE(url);
        EXPECT_EQ(Load(url), WKE_LOAD_FAILED);
    }
    EXPECT_EQ(service.count("/file-ran") + service.count("/other-ran"), 0u) << "neither page ran";
    EXPECT_EQ(host.codes, (std::vector<int>{610, 611}));
    EXPECT_EQ(desktop.clipboard, L"mine");
    EXPECT_TRUE(desktop.opened.empty());
}

// The clipboard and the browser: nothing without a press or key of the
// user's in the view, and one call for each.
TEST_F(WebConfinementTest, TheClipboardAndTheBrowserTakeOneCallPerPressInTheView)
{
    service.on("/press", [link = other.url("/page")](const httptest::Request&) {
        return Html(
            "<a id='out' href='" + link +
            "' style='position:absolute;left:10px;top:200px;font-size:30px'>elsewhere</a><script>"
            "jsCopyTextData('unasked');fb_OpenUrl('https://elsewhere.example/unasked');"
            "jsLoginDlgNotify(11,'https://elsewhere.example/unasked-11');jsLoginDlgNotify(700,'');"
            "var presses=0;document.addEventListener('mousedown',function(e){if(e.target.id==='out')return;"
            " if(++presses===1){jsCopyTextData('first');jsCopyTextData('second');"
            "  fb_OpenUrl('https://elsewhere.example/after-copy');jsLoginDlgNotify(701,'');}"
            " else{fb_OpenUrl('https://elsewhere.example/one');jsLoginDlgNotify(11,'https://elsewhere.example/two');"
            "  UserinfoDlgNotify(2,'https://elsewhere.example/three');"
            "  jsAboutDlgNotify(2,'https://elsewhere.example/four');jsCopyTextData('after-open');"
            "  jsLoginDlgNotify(702,'');}});"
            "document.addEventListener('keydown',function(){jsAboutDlgNotify(2,'https://elsewhere.example/key');"
            " jsAboutDlgNotify(2,'https://elsewhere.example/key-again');jsLoginDlgNotify(703,'');});"
            "</script>");
    });
    ASSERT_TRUE(Show("/press"));
    ASSERT_TRUE(WaitForCode(700));
    EXPECT_FALSE(desktop.clipboard.has_value()) << "no press yet";
    EXPECT_TRUE(desktop.opened.empty()) << "no press yet";

    Press(100, 50);
    ASSERT_TRUE(WaitForCode(701));
    EXPECT_EQ(desktop.clipboard, L"first");
    EXPECT_TRUE(desktop.opened.empty()) << "the press went to the clipboard";

    Press(100, 50);
    ASSERT_TRUE(WaitForCode(702));
    EXPECT_EQ(desktop.opened, std::vector<std::wstring>{L"https://elsewhere.example/one"});
    EXPECT_EQ(desktop.clipboard, L"first");

    // A key: down, its character, up.
    web->SSendMessage(WM_KEYDOWN, 'A', 0);
    web->SSendMessage(WM_CHAR, 'a', 0);
    web->SSendMessage(WM_KEYUP, 'A', 0);
    ASSERT_TRUE(WaitForCode(703));
    EXPECT_EQ(desktop.opened,
              (std::vector<std::wstring>{L"https://elsewhere.example/one", L"https://elsewhere.example/key"}));

    // A link to another site the user clicks opens in the browser; the view
    // stays on the service's page.
    const std::string page = Address();
    Press(30, 215);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return desktop.opened.size() == 3 && Address() == page; }));
    EXPECT_EQ(desktop.opened.back(), win::FromUtf8(other.url("/page")));
    EXPECT_EQ(other.count("/ran-page"), 0u);
}

} // namespace
