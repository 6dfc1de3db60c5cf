// The main window's looks that only a real desktop shows, at 100 % and 200 %
// under openbox, driven as a person would: maximised, the start page keeps
// its buttons and drop area together in the middle of the screen; a drag of
// files held over the drop area lights it up; the conversion page's output
// folder field widens with the window and shortens a long folder in its
// middle; a failed row's tip has the program's tooltip look and stays inside
// the window. Screenshots in the build folder: app_looks_<scale>_<step>.png.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "app_windows.h"
#include "env_override.h"
#include "heif_grid.h"
#include "installed_app.h"
#include "screenshot.h"
#include "uri_drag_source.h"
#include "wait.h"
#include "x_windows.h"

namespace fs = std::filesystem;

namespace {

// The page's ground, around the start page's buttons and drop area.
const Rgb kPageGround{0xF5, 0xF7, 0xFA};

class LooksEndToEndTest : public DesktopAppTest {};

// The smallest box around the pixels inside `area` that `pick` chooses;
// nullopt when there is none.
template <typename Pick>
std::optional<Box> Extent(const Screenshot& shot, const Box& area, Pick pick)
{
    std::optional<Box> found;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            if (!pick(shot.At(x, y)))
                continue;
            if (!found)
                found = Box{x, y, x + 1, y + 1};
            found->left = std::min(found->left, x);
            found->top = std::min(found->top, y);
            found->right = std::max(found->right, x + 1);
            found->bottom = std::max(found->bottom, y + 1);
        }
    return found;
}

bool IsFailRed(const Rgb& c) { return c.r > 200 && c.g < 120 && c.b < 120; }
bool IsLight(const Rgb& c) { return c.r > 180 && c.g > 180 && c.b > 180; }
bool IsInk(const Rgb& c) { return c.r >= 0 && c.r + c.g + c.b < 3 * 160; }
// The tips' ground: dark grey, a little of what lies below showing through.
bool IsTipGround(const Rgb& c) { return c.r < 100 && std::abs(c.r - c.g) < 8 && std::abs(c.g - c.b) < 8; }

// The program's tip window once shown: its name is the tip layout's title.
unsigned long WaitTip()
{
    unsigned long tip = 0;
    testsupport::WaitFor([&] {
        const std::vector<unsigned long> tips = WindowsNamed("tooltip");
        tip = tips.empty() ? 0 : tips.front();
        return tip != 0;
    });
    return tip;
}

// Places on the main window `window` drawn at `scale`, its shadow margin
// `margin` (none when maximised): the 40-pixel caption and bottom bar, the
// conversion page's file list and options.
struct Places {
    Box window;
    int scale;
    int margin;
    int Left() const { return window.left + margin; }
    int Right() const { return window.right - margin; }
    int PageTop() const { return window.top + margin + 40 * scale; }
    int PageBottom() const { return window.bottom - margin - 40 * scale; }
    int RowTop(int row) const { return PageTop() + (57 + 36 - 2 + 42 * row) * scale; }
    Box NameCell(int row) const
    {
        return Box{Left() + 31 * scale, RowTop(row) + 8 * scale, Left() + 250 * scale, RowTop(row) + 34 * scale};
    }
    // A row's status cell above its progress bar.
    Box StatusCell(int row) const
    {
        return Box{Right() - (10 + 137 + 178) * scale, RowTop(row) + 4 * scale, Right() - (10 + 137) * scale,
                   RowTop(row) + 27 * scale};
    }
    // The output folder's row of the options, from its label to the open button.
    Box FolderRow() const
    {
        const int top = PageBottom() - (8 + 42) * scale;
        return Box{Left() + 10 * scale, top, Right() - (10 + 220) * scale, top + 26 * scale};
    }
    int StartX() const { return Right() - (10 + 110) * scale; }
    int StartY() const { return PageBottom() - (8 + 36) * scale; }
};

TEST_F(LooksEndToEndTest, MaximisedPagesTheDropAreaUnderADragAndAFailedRowsTipAtEveryScale)
{
    const std::string photo = testsupport::PhotoLikeHeif(640, 480);
    // Made twice as wide and high as PNG, so that the batch runs a while.
    const std::string large = testsupport::PhotoLikeHeif(2400, 1800);
    for (const int scale : {1, 2}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        const std::string name = "app_looks_" + std::to_string(scale * 100);
        EnvOverride gdkScale("GDK_SCALE", std::to_string(scale));
        fs::path sources;
        StartedApp started([&](const AppSandbox& root) {
            // A folder far longer than its field: the field keeps both ends
            // and shortens the middle.
            const fs::path output = root / "converted" /
                                    "holiday photos from the summer by the sea with the whole family and friends" /
                                    "every picture converted for the album";
            fs::create_directories(output);
            WriteSavedChoices(root / "data", output, "PNG", 200);
            sources = root / "photos";
            fs::create_directories(sources);
            std::ofstream(sources / "first.heic", std::ios::binary) << photo;
            std::ofstream(sources / "second.heic", std::ios::binary) << large;
            std::ofstream(sources / "third.heic", std::ios::binary) << large;
        });
        ASSERT_EQ(started.install.status, 0) << started.install.output;
        const unsigned long main = started.main;
        ASSERT_NE(main, 0u);
        const std::optional<Box> drawn = WaitMainDrawn(main, scale, name + "_home.png");
        ASSERT_TRUE(drawn.has_value());
        Box normal = *drawn;
        std::optional<Screenshot> shot;

        // Maximised with the title bar's button, the buttons and the drop
        // area stay together in the middle of the page.
        ASSERT_TRUE(MaximiseWithButton(main, normal, scale).has_value()) << "the window was not maximised";
        Box screen;
        ASSERT_TRUE(testsupport::WaitFor([&] {
            screen = Geometry(main);
            shot = Shoot(name + "_home_maximised.png");
            return screen.left == 0 && screen.top == 0 && screen.right == shot->Width() &&
                   screen.bottom == shot->Height() && OnLightGround(*shot, screen);
        }));
        const Places maximised{screen, scale, 0};
        const Box page{screen.left + 20 * scale, maximised.PageTop() + 20 * scale, screen.right - 20 * scale,
                       maximised.PageBottom() - 20 * scale};
        std::optional<Box> block;
        ASSERT_TRUE(testsupport::WaitFor([&] {
            shot = Shoot(name + "_home_maximised.png");
            block = Extent(*shot, page, [](const Rgb& c) { return c != kPageGround; });
            return block && block->right - block->left >= 954 * scale;
        })) << "the drop area is not drawn";
        EXPECT_NEAR(block->CenterX(), (maximised.Left() + maximised.Right()) / 2, 2 * scale);
        EXPECT_NEAR(block->CenterY(), (maximised.PageTop() + maximised.PageBottom()) / 2, 2 * scale);
        EXPECT_NEAR(block->bottom - block->top, (36 + 16 + 460) * scale, 2 * scale) << "buttons and drop area apart";
        const Screenshot home = *shot;

        // A drag held over the drop area lights it up.
        std::string error;
        const Box dropArea{block->left, block->top + 52 * scale, block->right, block->bottom};
        ASSERT_TRUE(testsupport::DropFilesAt(
            {(sources / "first.heic").string(), (sources / "second.heic").string(), (sources / "third.heic").string()},
            screen.CenterX(), screen.CenterY(), error,
            [&] {
                EXPECT_TRUE(testsupport::WaitFor([&] {
                    shot = Shoot(name + "_drag_over.png");
                    return shot && !shot->SameIn(home, dropArea);
                })) << "the drop area looks the same under a drag";
            }))
            << error;

        // The conversion page, maximised, lists the photos; the folder field
        // takes the width the window gained.
        // The list and the folder's ink in its row, once the page is drawn
        // to its end: the same on two screenshots in a row (a loaded machine
        // draws the page in parts).
        const auto listedWithFolder = [&](const std::string& file, const Places& at) {
            std::optional<Box> last;
            const bool drawn = testsupport::WaitFor([&] {
                shot = Shoot(file);
                if (!shot || shot->CountDark(at.NameCell(1)) <= 20 * scale)
                    return false;
                const std::optional<Box> now = Extent(*shot, at.FolderRow(), IsInk);
                const bool settled = now && last && now->left == last->left && now->top == last->top &&
                                     now->right == last->right && now->bottom == last->bottom;
                last = now;
                return settled;
            });
            return drawn ? last : std::nullopt;
        };
        const std::optional<Box> wideFolder = listedWithFolder(name + "_list_maximised.png", maximised);
        ASSERT_TRUE(wideFolder.has_value()) << "the photos were not listed";
        EXPECT_GT(wideFolder->right - wideFolder->left, (1014 - 20 - 230) * scale)
            << "the folder field did not widen with the window";

        // Restored, the field is narrow again and the long folder inside it.
        const std::optional<Box> back = RestoreWithButton(main, screen, scale);
        ASSERT_TRUE(back.has_value()) << "the window was not restored";
        normal = *back;
        const Places restored{normal, scale, 10 * scale};
        const std::optional<Box> narrowFolder = listedWithFolder(name + "_list.png", restored);
        ASSERT_TRUE(narrowFolder.has_value()) << "the restored list was not drawn";
        EXPECT_LT(narrowFolder->right, restored.FolderRow().right) << "the folder runs out of its field";

        // The first photo is gone when the batch reaches it: its row fails.
        fs::remove(sources / "first.heic");
        ClickAt(restored.StartX(), restored.StartY());
        // While it runs, the list cannot be cleared, the format changed or
        // the preferences opened: each is refused with one busy tip.
        ClickAt(restored.Right() - 78 * scale, restored.PageTop() + 28 * scale);
        const auto closeBusyTip = [&](const std::string& what) {
            unsigned long busy = 0;
            std::optional<Box> ok;
            ASSERT_TRUE(testsupport::WaitFor([&] {
                busy = OwnedDialog(main);
                return busy != 0 && (ok = StrongButton(Geometry(busy), name + "_busy_tip.png")).has_value();
            })) << what
                << " was not refused";
            ClickAt(ok->CenterX(), ok->CenterY());
            ASSERT_TRUE(WaitNoDialog(main)) << what;
        };
        closeBusyTip("clearing the list");
        ClickAt(restored.Left() + 120 * scale, restored.PageBottom() - 84 * scale);
        closeBusyTip("the format list");
        ASSERT_TRUE(PickMenuRow(OpenMenu(restored.window, scale, name + "_menu.png"), 0, name + "_menu.png"));
        closeBusyTip("the preferences");
        // A menu open when the batch ends goes when the batch's dialog comes
        // (it stayed drawn over the dialog, undimmed).
        const unsigned long menu = OwnedDialog(main) == 0 ? OpenMenu(restored.window, scale, name + "_menu.png") : 0;
        unsigned long dialog = 0;
        std::optional<Box> close;
        ASSERT_TRUE(testsupport::WaitFor(
            [&] {
                dialog = OwnedDialog(main);
                return dialog != 0 && (close = StrongButton(Geometry(dialog), name + "_errors.png")).has_value();
            },
            testsupport::kWorkBound))
            << "the batch did not end in its error list";
        if (menu != 0) {
            EXPECT_TRUE(testsupport::WaitFor([&] {
                const std::vector<unsigned long> shown = WindowsOfClass(kHostClass);
                return std::find(shown.begin(), shown.end(), menu) == shown.end();
            })) << "the menu stayed over the batch's dialog";
        }
        ClickAt(close->CenterX(), close->CenterY());
        ASSERT_TRUE(WaitNoDialog(main));

        // The failed row's tip, with the pointer on its red icon: the
        // program's dark rounded tip, its text at least 8 pixels in from
        // each side, inside the window.
        std::optional<Box> icon;
        ASSERT_TRUE(testsupport::WaitFor([&] {
            shot = Shoot(name + "_failed_row.png");
            return shot && (icon = Extent(*shot, restored.StatusCell(0), IsFailRed)).has_value();
        })) << "the failed row shows no red icon";
        Xdotool({"mousemove", std::to_string(icon->CenterX()), std::to_string(icon->CenterY())});
        Xdotool({"mousemove", std::to_string(icon->CenterX() + 1), std::to_string(icon->CenterY())});
        const unsigned long tip = WaitTip();
        ASSERT_NE(tip, 0u) << "no tip over the failed row's icon";
        const Box tipBox = Geometry(tip);
        std::optional<Box> text;
        ASSERT_TRUE(testsupport::WaitFor([&] {
            shot = Shoot(name + "_failed_tip.png");
            const Box inside{tipBox.left + 3 * scale, tipBox.top + 3 * scale, tipBox.right - 3 * scale,
                             tipBox.bottom - 3 * scale};
            text = Extent(*shot, inside, IsLight);
            return shot && text && IsTipGround(shot->At(tipBox.left + 4 * scale, tipBox.CenterY()));
        })) << "the tip is not drawn in the tips' look";
        EXPECT_GE(text->left - tipBox.left, 8 * scale);
        EXPECT_GE(tipBox.right - text->right, 8 * scale);
        EXPECT_GE(text->top - tipBox.top, 8 * scale);
        EXPECT_GE(tipBox.bottom - text->bottom, 8 * scale);
        EXPECT_GE(tipBox.left, restored.Left());
        EXPECT_LE(tipBox.right, restored.Right());
        EXPECT_GE(tipBox.top, restored.PageTop() - 40 * scale);
        // The refusals left nothing behind once the batch ended.
        EXPECT_EQ(OwnedDialog(main), 0u) << "a dialog came after the batch's end";
        started.process->Stop();
    }
}

} // namespace
