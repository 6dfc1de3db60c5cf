// The installed program's frame on a private X server, used as a person
// would: the title bar (name, sign-in, menu button) and the bottom bar
// (links, version) are drawn; the menu button opens the three-entry menu;
// "Preferences" opens the settings dialog, which Escape closes. The sign-in
// button opens the login page, served by a local test server, in the web
// page dialog; the page's own button closes it. Screenshots are saved in the
// build folder (app_frame.png, app_menu.png, app_settings.png,
// app_login_page.png).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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

constexpr const char* kDisplayName = "Brivano HEIC to JPG Converter";
constexpr const char* kSettingsTitle = "Tips";

// Places in the main window (its top-left corner is 0,0) at the default scale.
constexpr Box kTitleText{56, 20, 270, 38};
constexpr Box kSignIn{790, 20, 830, 38};
constexpr int kMenuButtonX = 864;
constexpr int kMenuButtonY = 29;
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
    const Box window = Geometry(main);

    // Both bars are drawn: the product's name and the sign-in text above,
    // the website link and the version below.
    std::optional<Screenshot> frame;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        frame = Shoot("app_frame.png");
        return frame && frame->CountDark(Offset(kTitleText, window)) > 0 &&
               CountInk(*frame, Offset(kVersion, window)) > 0;
    })) << "the title and bottom bars were not drawn";
    EXPECT_GT(frame->CountDark(Offset(kSignIn, window)), 0) << "no sign-in text";
    EXPECT_GT(frame->CountDark(Offset(kWebsiteLink, window)), 0) << "no website link";

    // The menu opens below its button as a window of its own with three
    // entries, one row each.
    ClickAt(window.left + kMenuButtonX, window.top + kMenuButtonY);
    std::vector<unsigned long> popups;
    ASSERT_TRUE(testsupport::WaitFor([&] { return (popups = WindowsOfClass(kHostClass)).size() == 2; }))
        << "the menu did not open";
    const Box menu = Geometry(popups.back());
    EXPECT_GE(menu.top, window.top + kMenuButtonY);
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
    ClickAt(menu.CenterX(), menu.top + rowHeight / 2);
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
    const Box window = Geometry(windows.front());
    ASSERT_TRUE(testsupport::WaitFor([&] {
        const auto shot = Shoot("app_frame.png");
        return shot && shot->CountDark(Offset(kSignIn, window)) > 0;
    }));

    // The dialog opens over the main window and grows to the page once it
    // has loaded; the page's blue fills its middle.
    ClickAt(window.left + (kSignIn.left + kSignIn.right) / 2, window.top + (kSignIn.top + kSignIn.bottom) / 2);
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

} // namespace
