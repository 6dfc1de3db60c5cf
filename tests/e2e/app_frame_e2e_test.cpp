// The installed program's frame on a private X server, used as a person
// would: the title bar (name, sign-in, menu button) and the bottom bar
// (links, version) are drawn; the menu button opens the three-entry menu;
// "Preferences" opens the settings dialog, which Escape closes. The sign-in
// button opens the login page, served by a local test server, in the web
// page dialog; the page's own button closes it. Under a window manager, at
// 100 % and 200 %, the login page is laid out at its dialog's width and
// Escape closes it, and each dialog the menu opens is closed with the mouse and
// the menu then still takes the mouse. Every click waits until the control
// under the pointer has drawn its hover look, which shows that its window
// takes the mouse there. Screenshots are saved in the build folder
// (app_frame.png, app_menu.png, app_settings.png, app_frame_sign_in.png,
// app_login_page.png, app_web_<scale>_login.png, app_menu_after_<step>.png):
// each test case writes names of its own, as the cases run side by side.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app_windows.h"
#include "child_process.h"
#include "env_override.h"
#include "installed_app.h"
#include "screenshot.h"
#include "test_server.h"
#include "wait.h"
#include "x_windows.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr const char* kSettingsTitle = "Tips";

// Places in the main window (its top-left corner is 0,0) at the default scale.
constexpr Box kTitleText{56, 20, 270, 38};
constexpr Box kSignIn{790, 20, 830, 38};
constexpr Box kVersion{900, 622, 1000, 642};
constexpr Box kWebsiteLink{40, 622, 150, 642};

Box Offset(const Box& box, const Box& window)
{
    return Box{window.left + box.left, window.top + box.top, window.left + box.right, window.top + box.bottom};
}

// Pixels inside `box` clearly darker than a light background: also the
// grey of secondary texts, which CountDark leaves out.
int CountInk(const Screenshot& shot, const Box& box)
{
    int ink = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            if (const Rgb c = shot.At(x, y); c.r >= 0 && c.r + c.g + c.b < 3 * 200)
                ++ink;
    return ink;
}

class AppFrameEndToEndTest : public InstalledAppTest {};

TEST_F(AppFrameEndToEndTest, TitleAndBottomBarsMenuAndSettingsFromTheMenu)
{
    ASSERT_FALSE(server->Display().empty()) << "Xvfb did not start";
    AppSandbox root;
    const ToolResult install = root.Install();
    ASSERT_EQ(install.status, 0) << install.output;

    ChildProcess app({root.Program()}, true);
    ASSERT_TRUE(app.Started());
    std::vector<unsigned long> windows;
    ASSERT_TRUE(testsupport::WaitFor([&] { return !(windows = WindowsOfClass(kHostClass)).empty(); }))
        << "the main window did not appear";
    const unsigned long main = windows.front();

    // Both bars are drawn: the product's name and the sign-in text above,
    // the website link and the version below. The window's place is read
    // again each time: it may still be moved to its place after it is shown.
    Box window;
    std::optional<Screenshot> frame;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        window = Geometry(main);
        frame = Shoot("app_frame.png");
        return frame && frame->CountDark(Offset(kTitleText, window)) > 0 &&
               OnLightGround(*frame, Offset(kTitleText, window)) && CountInk(*frame, Offset(kVersion, window)) > 0 &&
               OnLightGround(*frame, Offset(kVersion, window));
    })) << "the title and bottom bars were not drawn";
    EXPECT_GT(frame->CountDark(Offset(kSignIn, window)), 0) << "no sign-in text";
    EXPECT_GT(frame->CountDark(Offset(kWebsiteLink, window)), 0) << "no website link";

    // The menu opens below its button as a window of its own with three
    // entries, one row each.
    const unsigned long menuWindow = OpenMenu(window, 1, "app_menu.png");
    ASSERT_NE(menuWindow, 0u) << "the menu did not open";
    EXPECT_EQ(WindowsOfClass(kHostClass).size(), 2u);
    const Box menu = Geometry(menuWindow);
    EXPECT_GE(menu.top, window.top + kTitleButtonY);
    std::optional<Screenshot> menuShot;
    const int rowHeight = (menu.bottom - menu.top) / 3;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        menuShot = Shoot("app_menu.png");
        for (int row = 0; row < 3; ++row) {
            const Box line{menu.left + 4, menu.top + row * rowHeight + 4, menu.right - 4,
                           menu.top + (row + 1) * rowHeight - 4};
            if (menuShot->CountDark(line) == 0)
                return false;
        }
        return true;
    })) << "the menu's three entries were not drawn";

    // The first entry, "Preferences", opens the settings dialog.
    ASSERT_TRUE(PickMenuRow(menuWindow, 0, "app_menu.png")) << "the first entry did not light up under the pointer";
    std::vector<unsigned long> named;
    ASSERT_TRUE(testsupport::WaitFor([&] { return !(named = WindowsNamed(kSettingsTitle)).empty(); }))
        << "the settings dialog did not open";
    const Box settings = Geometry(named.front());
    std::optional<Screenshot> settingsShot;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        settingsShot = Shoot("app_settings.png");
        return settingsShot && settingsShot->CountDark(settings) > 0;
    }));
    Xdotool({"key", "Escape"});
    EXPECT_TRUE(testsupport::WaitFor([&] { return WindowsNamed(kSettingsTitle).empty(); }))
        << "Escape did not close the settings dialog";
    EXPECT_EQ(WindowsOfClass(kHostClass).size(), 1u);

    app.Stop();
}

// The login page: a blue page with a button that asks the dialog to close.
constexpr const char* kLoginPage = R"html(<!doctype html><html><head><meta charset="utf-8"><style>
html,body{margin:0;width:400px;height:480px;background:#2f6fed;color:#fff;font-family:sans-serif}
button{position:absolute;left:40px;top:200px;width:160px;height:60px;font-size:20px}</style></head>
<body><h2 style="margin:30px">Sign in</h2><button onclick="jsLoginDlgNotify(-1,'')">Close</button></body></html>)html";

TEST_F(AppFrameEndToEndTest, TheSignInButtonShowsTheLoginPageAndThePageClosesTheDialog)
{
    ASSERT_FALSE(server->Display().empty()) << "Xvfb did not start";
    httptest::TestServer web;
    web.on("/Index/UserLogin/DoMergeLogin", [](const httptest::Request&) {
        httptest::Response response;
        response.headers = {{"Content-Type", "text/html; charset=utf-8"}};
        response.body = kLoginPage;
        return response;
    });
    AppSandbox root;
    const ToolResult install = root.Install();
    ASSERT_EQ(install.status, 0) << install.output;
    EnvOverride base("BVHEIC_APP_BASE_URL", web.url("/"));

    ChildProcess app({root.Program()}, true);
    ASSERT_TRUE(app.Started());
    std::vector<unsigned long> windows;
    ASSERT_TRUE(testsupport::WaitFor([&] { return !(windows = WindowsOfClass(kHostClass)).empty(); }));
    const unsigned long main = windows.front();
    Box window;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        window = Geometry(main);
        const auto shot = Shoot("app_frame_sign_in.png");
        return shot && shot->CountDark(Offset(kSignIn, window)) > 0 && OnLightGround(*shot, Offset(kSignIn, window));
    })) << "the sign-in button was not drawn";

    // The dialog opens over the main window and grows to the page once it
    // has loaded; the page's blue fills its middle.
    const Box signIn = Offset(kSignIn, window);
    ASSERT_TRUE(PointAtUntilRedrawn(signIn.CenterX(), signIn.CenterY(), signIn, "app_frame_sign_in.png"))
        << "the sign-in button did not light up under the pointer";
    ClickAt(signIn.CenterX(), signIn.CenterY());
    ASSERT_TRUE(testsupport::WaitFor([&] { return (windows = WindowsOfClass(kHostClass)).size() == 2; }))
        << "the login dialog did not open";
    const Rgb blue{47, 111, 237};
    Box dialog;
    std::optional<Screenshot> page;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        // xdotool finds nothing when a window goes while it searches.
        if ((windows = WindowsOfClass(kHostClass)).size() != 2)
            return false;
        dialog = Geometry(windows.back());
        page = Shoot("app_login_page.png");
        return page && dialog.right - dialog.left > 400 && page->At(dialog.CenterX(), dialog.CenterY()) == blue;
    })) << "the login page was not shown";
    EXPECT_EQ(web.count("/Index/UserLogin/DoMergeLogin"), 1u);

    // The page's button reaches the page through the dialog, and the page
    // asks the dialog to close.
    ClickAt(dialog.left + 7 + 120, dialog.top + 7 + 230);
    EXPECT_TRUE(testsupport::WaitFor([&] { return WindowsOfClass(kHostClass).size() == 1; }))
        << "the page's button did not close the dialog";

    app.Stop();
}

// A login page that tells the test server how wide the page sees its window
// (window.innerWidth, in its own pixels) whenever that changes. A red band
// holds on to the right edge of its window, as a close button there would;
// a blue ground fills the rest.
constexpr const char* kMeasuredLoginPage = R"html(<!doctype html><html><head><meta charset="utf-8"><style>
html,body{margin:0;width:400px;height:480px;background:#2f6fed;color:#fff;font-family:sans-serif}
#edge{position:fixed;right:0;top:0;width:40px;height:100%;background:#e8413c}</style></head>
<body><h2 style="margin:30px">Sign in</h2><div id="edge"></div><script>
function report(){new Image().src='/Index/UserLogin/width/'+window.innerWidth;}
addEventListener('load',report);addEventListener('resize',report);</script></body></html>)html";

// The width the page last reported, -1 before any.
int LastReportedWidth(const httptest::TestServer& web)
{
    static const std::string kPrefix = "/Index/UserLogin/width/";
    int width = -1;
    for (const httptest::Request& request : web.requests())
        if (request.path.starts_with(kPrefix))
            width = std::atoi(request.path.c_str() + kPrefix.size());
    return width;
}

class WebPageEndToEndTest : public DesktopAppTest {};

// At every scale the page is laid out at the dialog's width in the page's own
// pixels (400, as the login page asks for), so that all of it is shown, its
// right edge too; Escape closes the dialog, as it closes the other dialogs.
TEST_F(WebPageEndToEndTest, TheLoginPageFitsItsDialogAndEscapeClosesItAtEveryScale)
{
    httptest::TestServer web;
    web.on("/Index/UserLogin/DoMergeLogin", [](const httptest::Request&) {
        httptest::Response response;
        response.headers = {{"Content-Type", "text/html; charset=utf-8"}};
        response.body = kMeasuredLoginPage;
        return response;
    });
    EnvOverride base("BVHEIC_APP_BASE_URL", web.url("/"));
    const Rgb blue{47, 111, 237};
    const Rgb red{232, 65, 60};
    for (const int scale : {1, 2}) {
        const std::string at = std::to_string(scale * 100);
        SCOPED_TRACE(at + " %");
        EnvOverride gdkScale("GDK_SCALE", std::to_string(scale));
        StartedApp started;
        ASSERT_EQ(started.install.status, 0) << started.install.output;
        ASSERT_NE(started.main, 0u) << "the main window did not appear";
        const std::string shotName = "app_web_" + at + "_login.png";
        const Box signInAt{kSignIn.left * scale, kSignIn.top * scale, kSignIn.right * scale, kSignIn.bottom * scale};
        Box window;
        ASSERT_TRUE(testsupport::WaitFor([&] {
            window = Geometry(started.main);
            const auto shot = Shoot(shotName);
            return shot && shot->CountDark(Offset(signInAt, window)) > 0 &&
                   OnLightGround(*shot, Offset(signInAt, window));
        })) << "the sign-in button was not drawn";
        const Box signIn = Offset(signInAt, window);
        ASSERT_TRUE(PointAtUntilRedrawn(signIn.CenterX(), signIn.CenterY(), signIn, shotName))
            << "the sign-in button did not light up under the pointer";
        ClickAt(signIn.CenterX(), signIn.CenterY());

        // The dialog grows to the page once it has loaded. Inside its shadow
        // margin the page's blue is on the left and its red band on the right.
        unsigned long dialog = 0;
        Box box;
        std::optional<Screenshot> shot;
        const bool shown = testsupport::WaitFor([&] {
            if ((dialog = OwnedWindowOfClass(kHostClass, started.main)) == 0)
                return false;
            box = Geometry(dialog);
            shot = Shoot(shotName);
            return shot && box.right - box.left > 400 * scale && shot->At(box.CenterX(), box.CenterY()) == blue &&
                   LastReportedWidth(web) > 0;
        });
        ASSERT_TRUE(shown) << "the login page was not shown";
        EXPECT_EQ(LastReportedWidth(web), 400) << "the page was not laid out at the dialog's width";
        const int width = box.right - box.left;
        EXPECT_GE(width, 400 * scale);
        EXPECT_LE(width, 440 * scale) << "the dialog is wider than the page and its shadow margin";
        // The red band sits just inside the page's right edge, under the
        // margin (the same on both sides).
        const int margin = (width - 400 * scale) / 2;
        EXPECT_EQ(shot->At(box.right - margin - 20 * scale, box.CenterY()), red) << "the page's right edge is cut off";
        EXPECT_EQ(shot->At(box.left + margin + 20 * scale, box.CenterY()), blue);

        Xdotool({"key", "Escape"});
        EXPECT_TRUE(testsupport::WaitFor([&] { return OwnedWindowOfClass(kHostClass, started.main) == 0; }))
            << "Escape did not close the web page dialog";
        EXPECT_EQ(WindowsOfClass(kHostClass).size(), 1u);
        started.process->Stop();
    }
}

// What the menu opens, told apart by what the dialog shows: Preferences has
// its ticked box on the left; the tip that the program is up to date has
// only its OK button; the offer of a newer version also has a Cancel button.
enum class Opens { Preferences, UpToDate, UpdateOffer };
// How the mouse closes it: the Cancel button, the OK (strong) button, or the
// close button in its corner.
enum class Closer { Cancel, Ok, CloseButton };

struct MenuStep {
    std::string name;
    int row; // the menu's entry: 0 "Preferences", 2 "Check for Updates"
    Opens opens;
    Closer closer;
};

struct MenuSession {
    int scale;
    bool newerVersion; // the account module knows a newer version
    std::vector<MenuStep> steps;
};

// Accent-blue pixels in the dialog's left half: its ticked box (its strong
// button sits on the right).
bool ShowsTickedBox(const Screenshot& shot, const Box& dialog)
{
    int blue = 0;
    for (int y = dialog.top; y < dialog.bottom; ++y)
        for (int x = dialog.left; x < dialog.CenterX(); ++x)
            if (const Rgb c = shot.At(x, y); c.b > 200 && c.r < 100 && c.g < 150)
                ++blue;
    return blue >= 20;
}

const char* OpensName(Opens opens)
{
    switch (opens) {
    case Opens::Preferences:
        return "Preferences";
    case Opens::UpToDate:
        return "the up-to-date tip";
    case Opens::UpdateOffer:
        return "the update offer";
    }
    return "";
}

class MenuAfterDialogsEndToEndTest : public DesktopAppTest {};

// Each step picks an entry of the menu with the mouse right after the dialog
// of the step before was closed with the mouse, checks that the entry's
// dialog came, closes it with the mouse and checks that no client was left
// holding the pointer or the keyboard.
TEST_F(MenuAfterDialogsEndToEndTest, TheMenuPickedWithTheMouseAfterEachDialogClosedWithTheMouse)
{
    const std::vector<MenuSession> sessions = {
        {1,
         false,
         {{"preferences_cancel", 0, Opens::Preferences, Closer::Cancel},
          {"preferences_close", 0, Opens::Preferences, Closer::CloseButton},
          {"up_to_date_ok", 2, Opens::UpToDate, Closer::Ok},
          {"preferences_ok", 0, Opens::Preferences, Closer::Ok},
          {"up_to_date_close", 2, Opens::UpToDate, Closer::CloseButton},
          {"preferences_last", 0, Opens::Preferences, Closer::Cancel}}},
        {2,
         true,
         {{"preferences_cancel", 0, Opens::Preferences, Closer::Cancel},
          {"update_offer_cancel", 2, Opens::UpdateOffer, Closer::Cancel},
          {"update_offer_close", 2, Opens::UpdateOffer, Closer::CloseButton},
          {"preferences_close", 0, Opens::Preferences, Closer::CloseButton},
          {"update_offer_last", 2, Opens::UpdateOffer, Closer::Cancel}}},
    };
    for (const MenuSession& session : sessions) {
        const std::string at = std::to_string(session.scale * 100);
        SCOPED_TRACE(at + " %");
        const int scale = session.scale;
        EnvOverride gdkScale("GDK_SCALE", std::to_string(scale));
        TempDir fixture;
        fixture.Put("vip.json", session.newerVersion ? R"({"version": "365", "latestVersion": "366"})" : "{}");
        EnvOverride account("BVHEIC_VIP_FIXTURE", fixture.File("vip.json"));
        StartedApp started;
        ASSERT_EQ(started.install.status, 0) << started.install.output;
        const unsigned long main = started.main;
        ASSERT_NE(main, 0u) << "the main window did not appear";
        const Box title{kTitleText.left * scale, kTitleText.top * scale, kTitleText.right * scale,
                        kTitleText.bottom * scale};
        Box mainBox;
        ASSERT_TRUE(testsupport::WaitFor([&] {
            mainBox = Geometry(main);
            const auto shot = Shoot("app_menu_after_" + at + "_home.png");
            return shot && shot->CountDark(Offset(title, mainBox)) > 0 && OnLightGround(*shot, Offset(title, mainBox));
        })) << "the title bar was not drawn";

        std::string before = "the start";
        for (const MenuStep& step : session.steps) {
            SCOPED_TRACE(step.name);
            const std::string shotName = "app_menu_after_" + at + "_" + step.name + ".png";
            const unsigned long menu = OpenMenu(mainBox, scale, shotName);
            ASSERT_NE(menu, 0u) << "the menu did not open after " << before;
            ASSERT_TRUE(PickMenuRow(menu, step.row, shotName))
                << "the menu's entry did not light up under the pointer after " << before;
            // The dialog, drawn where it stays (the window manager may still
            // place it after it is shown).
            unsigned long dialog = 0;
            Box box;
            std::optional<Screenshot> shot;
            std::optional<Box> strong;
            ASSERT_TRUE(testsupport::WaitFor([&] {
                if ((dialog = OwnedDialog(main)) == 0)
                    return false;
                box = Geometry(dialog);
                shot = Shoot(shotName);
                if (!shot || !(strong = StrongButton(*shot, box)))
                    return false;
                const Box now = Geometry(dialog);
                return now.left == box.left && now.top == box.top;
            })) << "the menu's entry picked with the mouse opened nothing after "
                << before;
            const std::optional<Box> normal = NormalButtonLeftOf(*shot, *strong);
            const Opens shown = ShowsTickedBox(*shot, box) ? Opens::Preferences
                                : normal                   ? Opens::UpdateOffer
                                                           : Opens::UpToDate;
            ASSERT_EQ(shown, step.opens) << OpensName(shown) << " came instead of " << OpensName(step.opens);

            int x = 0;
            int y = 0;
            Box area;
            switch (step.closer) {
            case Closer::Cancel:
                ASSERT_TRUE(normal) << "no Cancel button drawn";
                area = *normal;
                x = normal->CenterX();
                y = normal->CenterY();
                break;
            case Closer::Ok:
                area = *strong;
                x = strong->CenterX();
                y = strong->CenterY();
                break;
            case Closer::CloseButton:
                x = box.right - kDialogCloseRight * scale;
                y = box.top + kDialogCloseTop * scale;
                area = Box{x - 6 * scale, y - 6 * scale, x + 6 * scale, y + 6 * scale};
                break;
            }
            ASSERT_TRUE(PointAtUntilRedrawn(x, y, area, shotName)) << "the button did not light up under the pointer";
            ClickAt(x, y);
            ASSERT_TRUE(WaitNoDialog(main)) << "the mouse did not close " << OpensName(step.opens);
            EXPECT_FALSE(InputGrabbed()) << "the pointer or the keyboard is still grabbed after closing "
                                         << OpensName(step.opens);
            before = OpensName(step.opens) + std::string(" was closed with the mouse (") + step.name + ")";
        }
        started.process->Stop();
    }
}

} // namespace
