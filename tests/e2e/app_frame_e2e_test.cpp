// The installed program's frame on a private X server, used as a person
// would: the title bar (name, sign-in, menu button) and the bottom bar
// (links, version) are drawn; the menu button opens the three-entry menu;
// "Preferences" opens the settings dialog, which Escape closes. Screenshots
// are saved in the build folder (app_frame.png, app_menu.png,
// app_settings.png).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "child_process.h"
#include "installed_app.h"
#include "screenshot.h"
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
    ASSERT_TRUE(testsupport::WaitFor([&] { return !WindowsNamed(kSettingsTitle).empty(); }))
        << "the settings dialog did not open";
    const Box settings = Geometry(WindowsNamed(kSettingsTitle).front());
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

} // namespace
