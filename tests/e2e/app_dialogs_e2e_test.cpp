// The installed program's modal dialogs under a window manager (openbox) on
// a private X server, used as a person would. Every dialog (Preferences, the
// update tip, the import's and the batch's error lists, the clear-list and
// exit questions, the success dialog) belongs to the main window
// (WM_TRANSIENT_FOR, _NET_WM_STATE_MODAL) and stays above it when the main
// window is raised and clicked; after each is closed with the mouse, the
// title bar's menu still takes the mouse. At 100 % and 200 % the shadow
// margins around the main window and a dialog are see-through, not white;
// maximised, the main window fills the screen with square corners.
// Screenshots in the build folder: app_dialog_<name>.png, app_scale_<n>.png.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "app_windows.h"
#include "child_process.h"
#include "env_override.h"
#include "heif_grid.h"
#include "installed_app.h"
#include "screenshot.h"
#include "uri_drag_source.h"
#include "wait.h"
#include "x_windows.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

const Rgb kRoot{0, 0, 0}; // the server's bare root window

// The main window's shadow margin at 100 %, from its layout.
constexpr int kMargin = 10;

class DialogsEndToEndTest : public DesktopAppTest {};

std::string PhotoBytes()
{
    constexpr size_t kWidth = 320;
    constexpr size_t kHeight = 240;
    std::vector<unsigned char> rgb(kWidth * kHeight * 3);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<unsigned char>(i * 31 % 251);
    // Tiles no larger than the picture needs: one 512-pixel tile would make
    // the file read as damaged, and the batch end in its error list.
    testsupport::HeifGridOptions tiles;
    tiles.tileWidth = 64;
    tiles.tileHeight = 64;
    return testsupport::WriteHeifGrid(rgb.data(), kWidth, kHeight, tiles);
}

// The program's windows as the X server has them, for failure messages.
std::string WindowList()
{
    std::string list;
    for (const unsigned long id : WindowsOfClass(kHostClass)) {
        const Box b = Geometry(id);
        list += "[" + std::to_string(id) + " '" + WindowName(id) + "' for " + std::to_string(TransientFor(id)) +
                " at " + std::to_string(b.left) + "," + std::to_string(b.top) + " " + std::to_string(b.right - b.left) +
                "x" + std::to_string(b.bottom - b.top) + "] ";
    }
    return list;
}

// Clicks the dialog's strong button once it is drawn.
void ClickStrongButton(const Box& dialog, const std::string& shotName)
{
    std::optional<Box> button;
    ASSERT_TRUE(testsupport::WaitFor([&] { return (button = StrongButton(dialog, shotName)).has_value(); }))
        << "no strong button drawn in the dialog";
    ClickAt(button->CenterX(), button->CenterY());
}

// The menu opened with the mouse from the title bar; its window.
// Picks the menu's `row`th entry (of three) with the mouse, once drawn.
// What each dialog is checked for: it belongs to the main window and is
// modal, and it stays above the main window when that is raised and clicked.
void ExpectOwnedAndAbove(unsigned long dialog, unsigned long main, const Box& mainBox, const std::string& what)
{
    EXPECT_EQ(TransientFor(dialog), main) << what;
    const std::vector<std::string> states = NetWmStates(dialog);
    EXPECT_NE(std::find(states.begin(), states.end(), "_NET_WM_STATE_MODAL"), states.end()) << what;
    EXPECT_TRUE(testsupport::WaitFor([&] { return StackedAbove(dialog, main); })) << what;
    Xdotool({"windowraise", std::to_string(main)});
    // A click on the dimmed main window, away from the dialog.
    ClickAt(mainBox.left + 15, mainBox.top + 55);
    // The window manager has taken the raise and the click once it has
    // made its choice of the active window.
    Xdotool({"getactivewindow"});
    EXPECT_TRUE(StackedAbove(dialog, main)) << what << ": the main window went over its dialog";
    const Box box = Geometry(dialog);
    std::optional<Screenshot> shot;
    EXPECT_TRUE(testsupport::WaitFor([&] {
        shot = Shoot("app_dialog_" + what + ".png");
        return shot && shot->At(box.CenterX(), box.top + 12) != Rgb{} &&
               shot->At(box.CenterX(), box.top + 12) == Rgb{255, 255, 255};
    })) << what
        << ": the dialog is not on screen at " << box.CenterX() << "," << box.top + 12;
}

// After a dialog closed with the mouse, the menu still takes the mouse:
// its first entry opens Preferences, which Escape closes.
void ExpectMenuTakesTheMouse(unsigned long main, const Box& mainBox, const std::string& after)
{
    const unsigned long menu = OpenMenu(mainBox, 1, "app_dialog_menu.png");
    ASSERT_NE(menu, 0u) << "the menu did not open after " << after;
    ASSERT_TRUE(PickMenuRow(menu, 0, "app_dialog_menu.png")) << "the menu's entry did not light up after " << after;
    const unsigned long dialog = WaitDialog(main);
    ASSERT_NE(dialog, 0u) << "the menu's entry did nothing after " << after;
    Xdotool({"key", "Escape"});
    EXPECT_TRUE(WaitNoDialog(main)) << "Escape did not close Preferences after " << after;
}

TEST_F(DialogsEndToEndTest, EveryModalDialogBelongsToTheMainWindowAndStaysAboveIt)
{
    fs::path output;
    fs::path sources;
    StartedApp started([&](const AppSandbox& root) {
        output = root / "converted";
        fs::create_directories(output);
        WriteSavedChoices(root / "data", output, "JPG", 100);
        sources = root / "photos";
        fs::create_directories(sources);
        const std::string photo = PhotoBytes();
        std::ofstream(sources / "first.heic", std::ios::binary) << photo;
        std::ofstream(sources / "second.heic", std::ios::binary) << photo;
        std::ofstream(sources / "damaged.heic", std::ios::binary) << photo.substr(0, 300);
    });
    ASSERT_EQ(started.install.status, 0) << started.install.output;
    const unsigned long main = started.main;
    ASSERT_NE(main, 0u) << "the main window did not appear";
    // (The window manager places the window once it is mapped: its place
    // is read until the window is drawn there.)
    Box mainBox;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        mainBox = Geometry(main);
        const auto shot = Shoot("app_dialog_home.png");
        return shot && shot->At(mainBox.CenterX(), mainBox.CenterY()) != kRoot &&
               shot->At(mainBox.CenterX(), mainBox.top + 20) != kRoot;
    }));
    const int pageLeft = mainBox.left + kMargin;
    const int pageRight = mainBox.right - kMargin;
    const int pageTop = mainBox.top + kMargin + 40;
    const int pageBottom = mainBox.bottom - kMargin - 40;

    struct Case {
        std::string name;
        std::function<void()> open;
        // Closes the dialog with the mouse.
        std::function<void(const Box&)> close;
    };
    const auto strong = [](const std::string& name) {
        return [name](const Box& dialog) { ClickStrongButton(dialog, "app_dialog_" + name + "_close.png"); };
    };
    const auto closeButton = [](const Box& dialog) {
        ClickAt(dialog.right - kDialogCloseRight, dialog.top + kDialogCloseTop);
    };
    const std::vector<Case> cases = {
        {"preferences", [&] { PickMenuRow(OpenMenu(mainBox, 1, "app_dialog_menu.png"), 0, "app_dialog_menu.png"); },
         strong("preferences")},
        {"update_tip", [&] { PickMenuRow(OpenMenu(mainBox, 1, "app_dialog_menu.png"), 2, "app_dialog_menu.png"); },
         strong("update_tip")},
        // A damaged file among photos: the import lists it.
        {"import_errors",
         [&] {
             std::string error;
             EXPECT_TRUE(
                 testsupport::DropFilesAt({(sources / "first.heic").string(), (sources / "damaged.heic").string()},
                                          mainBox.CenterX(), mainBox.CenterY(), error))
                 << error;
         },
         strong("import_errors")},
        // The listed photo is gone when the batch reaches it.
        {"conversion_errors",
         [&] {
             fs::remove(sources / "first.heic");
             ClickAt(pageRight - 10 - 110, pageBottom - 8 - 36);
         },
         strong("conversion_errors")},
        {"clear_question", [&] { ClickAt(pageRight - 138 + 60, pageTop + 28); }, strong("clear_question")},
        {"success",
         [&] {
             std::string error;
             EXPECT_TRUE(testsupport::DropFilesAt({(sources / "second.heic").string()}, mainBox.CenterX(),
                                                  mainBox.CenterY(), error))
                 << error;
             // The list shows the photo before the batch starts.
             ASSERT_TRUE(testsupport::WaitFor([&] {
                 const auto shot = Shoot("app_dialog_list.png");
                 return shot && shot->CountDark(Box{pageLeft + 31, pageTop + 57 + 36 + 6, pageLeft + 250,
                                                    pageTop + 57 + 36 + 32}) > 20;
             })) << "the dropped photo was not listed";
             ClickAt(pageRight - 10 - 110, pageBottom - 8 - 36);
         },
         closeButton},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        // (An import may show its progress dialog first, which has no
        // strong button: the dialog looked for has one.)
        unsigned long dialog = 0;
        ASSERT_TRUE(testsupport::WaitFor([&] {
            dialog = OwnedDialog(main);
            return dialog != 0 && StrongButton(Geometry(dialog), "app_dialog_" + c.name + ".png").has_value();
        })) << "no dialog of the main window: "
            << WindowList();
        const Box box = Geometry(dialog);
        ExpectOwnedAndAbove(dialog, main, mainBox, c.name);
        c.close(box);
        ASSERT_TRUE(WaitNoDialog(main)) << "the mouse did not close the dialog";
        ExpectMenuTakesTheMouse(main, mainBox, c.name);
    }
    // The last batch ended in the success dialog: its photo was converted.
    EXPECT_TRUE(fs::exists(output / "Brivano HEIC to JPG Converter" / "second.jpg"));

    // The exit question, from the title bar's close button; its OK ends the
    // program normally.
    ClickAt(mainBox.left + kCloseButtonX, mainBox.top + kTitleButtonY);
    const unsigned long question = WaitDialog(main);
    ASSERT_NE(question, 0u) << "no exit question";
    ExpectOwnedAndAbove(question, main, mainBox, "exit_question");
    ClickStrongButton(Geometry(question), "app_dialog_exit_question_close.png");
    EXPECT_EQ(started.process->Wait(testsupport::kWaitBound).value_or(-1), 0) << "a confirmed exit is a normal end";
}

// At 100 % and 200 %, with no compositor, the shadow margins of the main
// window, the menu and a dialog are cut away: what lies below shows through
// at their outer corners, while the middle of their top edge is drawn.
TEST_F(DialogsEndToEndTest, ShadowMarginsAreSeeThroughAtEveryScale)
{
    for (const int scale : {1, 2}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        EnvOverride gdkScale("GDK_SCALE", std::to_string(scale));
        StartedApp started;
        ASSERT_EQ(started.install.status, 0) << started.install.output;
        const unsigned long main = started.main;
        ASSERT_NE(main, 0u);
        // The window takes its size for the monitor's scale once shown, and
        // its place from the window manager.
        const std::string name = "app_scale_" + std::to_string(scale * 100);
        Box mainBox;
        std::optional<Screenshot> shot;
        EXPECT_TRUE(testsupport::WaitFor([&] {
            mainBox = Geometry(main);
            shot = Shoot(name + "_home.png");
            return mainBox.right - mainBox.left == 1014 * scale && shot &&
                   shot->At(mainBox.CenterX(), mainBox.top + 20 * scale) != kRoot;
        })) << "the main window is "
            << mainBox.right - mainBox.left << " wide";

        const auto corners = [](const Box& b) {
            return std::vector<std::pair<int, int>>{{b.left + 1, b.top + 1},
                                                    {b.right - 2, b.top + 1},
                                                    {b.left + 1, b.bottom - 2},
                                                    {b.right - 2, b.bottom - 2}};
        };
        const auto cutAway = [&](const Box& b) {
            for (const auto& [x, y] : corners(b))
                if (shot->At(x, y) != kRoot)
                    return false;
            return shot->At(b.CenterX(), b.top + 12 * scale) != kRoot;
        };
        EXPECT_TRUE(testsupport::WaitFor([&] { return (shot = Shoot(name + "_home.png")) && cutAway(mainBox); }))
            << "the main window's margin is opaque: " << shot->At(mainBox.left + 1, mainBox.top + 1);

        // Preferences, from the menu.
        ClickAt(mainBox.left + kMenuButtonX * scale, mainBox.top + kTitleButtonY * scale);
        unsigned long menu = 0;
        ASSERT_TRUE(testsupport::WaitFor([&] {
            for (const unsigned long id : WindowsOfClass(kHostClass))
                if (WindowName(id).empty())
                    menu = id;
            return menu != 0;
        }));
        const Box menuBox = Geometry(menu);
        const Screenshot home = *shot;
        EXPECT_TRUE(testsupport::WaitFor([&] {
            shot = Shoot(name + "_menu.png");
            return shot && shot->CountDark(Box{menuBox.left + 4, menuBox.top + 4, menuBox.right - 4,
                                               menuBox.top + (menuBox.bottom - menuBox.top) / 3}) > 0;
        }));
        // The menu has the drop-down lists' look: a rounded panel in a soft
        // shadow, the page showing through around it (no square frame).
        for (const auto& [x, y] : corners(menuBox))
            EXPECT_EQ(shot->At(x, y), home.At(x, y)) << "the menu's corner at " << x << "," << y << " is drawn";
        ClickAt(menuBox.CenterX(), menuBox.top + (menuBox.bottom - menuBox.top) / 6);
        const unsigned long dialog = WaitDialog(main);
        ASSERT_NE(dialog, 0u);
        const Box dialogBox = Geometry(dialog);
        EXPECT_TRUE(testsupport::WaitFor([&] {
            shot = Shoot(name + "_preferences.png");
            for (const auto& [x, y] : corners(dialogBox))
                // Over the dimmed main window: not the dialog's white.
                if (shot->At(x, y) == Rgb{255, 255, 255})
                    return false;
            return shot->At(dialogBox.CenterX(), dialogBox.top + 12 * scale) == Rgb{255, 255, 255};
        })) << "the dialog's margin is opaque: "
            << shot->At(dialogBox.left + 1, dialogBox.top + 1);
        Xdotool({"key", "Escape"});
        EXPECT_TRUE(WaitNoDialog(main));
        started.process->Stop();
    }
}

// Maximised, the main window fills the screen (the work area: no panel
// here) edge to edge, square, its caption reaching the corner; restored, the
// shadow margin and the rounded card come back.
TEST_F(DialogsEndToEndTest, AMaximisedWindowFillsTheWorkAreaWithSquareCorners)
{
    StartedApp started;
    ASSERT_EQ(started.install.status, 0) << started.install.output;
    const unsigned long main = started.main;
    ASSERT_NE(main, 0u);
    const std::optional<Box> drawn = WaitMainDrawn(main, 1, "app_normal.png");
    ASSERT_TRUE(drawn.has_value());
    const Box normal = *drawn;
    std::optional<Screenshot> shot = Shoot("app_normal.png");
    ASSERT_EQ(shot->At(normal.left + 1, normal.top + 1), kRoot) << "the restored window has no see-through margin";

    // The maximise button, left of the close button.
    ASSERT_TRUE(MaximiseWithButton(main, normal, 1).has_value()) << "the window was not maximised";
    Box maximised;
    EXPECT_TRUE(testsupport::WaitFor([&] {
        maximised = Geometry(main);
        shot = Shoot("app_maximised.png");
        return maximised.left == 0 && maximised.top == 0 && maximised.right == shot->Width() &&
               maximised.bottom == shot->Height() && shot->At(0, 0) == Rgb{255, 255, 255} &&
               shot->At(shot->Width() - 1, shot->Height() - 1) != kRoot;
    })) << "maximised to "
        << maximised.left << "," << maximised.top << " " << maximised.right << "x" << maximised.bottom << ", corner "
        << shot->At(0, 0);

    // The restore button sits where the maximise button was.
    EXPECT_TRUE(RestoreWithButton(main, maximised, 1).has_value()) << "the window was not restored";
    EXPECT_TRUE(testsupport::WaitFor([&] {
        const Box now = Geometry(main);
        shot = Shoot("app_restored.png");
        return now.right - now.left == normal.right - normal.left && shot->At(now.left + 1, now.top + 1) == kRoot &&
               shot->At(now.CenterX(), now.top + 20) != kRoot;
    })) << "the restored window did not get its margin back";
    started.process->Stop();
}

} // namespace
