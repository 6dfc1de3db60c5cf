/*
 * Finds the installed program's windows on the screen and works them as a person would, by reading
 * screenshots and clicking at places computed from the layout constants in the header. Each wait
 * polls until a condition holds: it re-reads window geometry or takes a fresh screenshot on every
 * try, so the last values read are what the helpers return. Dialogs and the menu are told apart
 * only by their window name, so OwnedDialog, WaitDialog and OpenMenu depend on dialogs having
 * names and the menu having none. The button finders chain: AccentBox locates the strong button,
 * and NormalButtonLeftOf walks left from it.
 */
#include "app_windows.h"

#include <algorithm>
#include <chrono>

#include "installed_app.h"
#include "wait.h"
#include "x_windows.h"

namespace {

// Matched exactly, channel for channel; an anti-aliased edge pixel of a slightly different shade
// does not count.
const Rgb kAccent{0x2F, 0x6F, 0xED};
// The longest a click on the title bar takes to reach the window manager's
// answer on a loaded machine; a click still without one was lost.
constexpr std::chrono::seconds kClickTaken{10};

// Lines, frames and text: anything clearly darker than a white background.
bool Ink(const Rgb& c) { return c.r >= 0 && c.r + c.g + c.b < 3 * 235; }

} // namespace

bool OnLightGround(const Screenshot& shot, const Box& box)
{
    // A pixel is light when its channels sum to 600 or more; an empty box passes, since 0 >= 0.
    int light = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            if (const Rgb c = shot.At(x, y); c.r + c.g + c.b >= 3 * 200)
                ++light;
    return 2 * light >= (box.right - box.left) * (box.bottom - box.top);
}

std::optional<Box> WaitMainDrawn(unsigned long main, int scale, const std::string& shotName)
{
    Box box;
    const bool drawn = testsupport::WaitFor([&] {
        box = Geometry(main);
        const auto shot = Shoot(shotName);
        // The width is checked before the screenshot is used, so a window still at another width
        // fails even if its area is light.
        return box.right - box.left == 1014 * scale && shot && OnLightGround(*shot, box);
    });
    return drawn ? std::optional<Box>(box) : std::nullopt;
}

std::optional<Box> MaximiseWithButton(unsigned long main, const Box& normal, int scale)
{
    Box box;
    const bool maximised = testsupport::RepeatUntil(
        [&] { ClickAt(normal.left + (kCloseButtonX - 40) * scale, normal.top + kTitleButtonY * scale); },
        [&] {
            box = Geometry(main);
            // Both the move to the screen's corner and a larger width are required, so a window
            // that only grows is not yet maximised.
            return box.left == 0 && box.top == 0 && box.right - box.left > normal.right - normal.left;
        },
        kClickTaken);
    return maximised ? std::optional<Box>(box) : std::nullopt;
}

std::optional<Box> RestoreWithButton(unsigned long main, const Box& maximised, int scale)
{
    // Without the shadow margin of 10, the button sits 10 further up and right.
    Box box;
    const bool restored = testsupport::RepeatUntil(
        [&] {
            // At 100 % the offset from the right edge is 1014 - 984 - 10 + 40 = 60, and the click
            // lands 19 below the top.
            ClickAt(maximised.right - (1014 - kCloseButtonX - 10 + 40) * scale,
                    maximised.top + (kTitleButtonY - 10) * scale);
        },
        [&] {
            box = Geometry(main);
            return box.right - box.left == 1014 * scale;
        },
        kClickTaken);
    return restored ? std::optional<Box>(box) : std::nullopt;
}

unsigned long OwnedDialog(unsigned long main)
{
    // Transient windows other than `main` itself, with a name, count as its dialogs; the first in
    // the listing order wins.
    for (const unsigned long id : WindowsOfClass(kHostClass))
        if (id != main && TransientFor(id) == main && !WindowName(id).empty())
            return id;
    return 0;
}

unsigned long WaitDialog(unsigned long main)
{
    unsigned long dialog = 0;
    // On a time-out the last poll stored 0, so 0 is returned.
    testsupport::WaitFor([&] { return (dialog = OwnedDialog(main)) != 0; });
    return dialog;
}

bool WaitNoDialog(unsigned long main)
{
    return testsupport::WaitFor([&] { return OwnedDialog(main) == 0; });
}

std::optional<Box> AccentBox(const Screenshot& shot, const Box& area)
{
    constexpr int kMinRun = 40;
    // Rows are scanned from the bottom up, so the lowest qualifying run is found first.
    for (int y = area.bottom - 1; y >= area.top; --y) {
        for (int x = area.left; x < area.right;) {
            if (shot.At(x, y) != kAccent) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < area.right && shot.At(x, y) == kAccent)
                ++x;
            // A run shorter than 40 pixels is skipped; x already points past it, so scanning
            // resumes after the run.
            if (x - start < kMinRun)
                continue;
            int top = y;
            // Each column of the run is followed upward separately and the highest reach wins, so
            // a run with a rounded top still gets the full height.
            for (int column = start; column < x; ++column) {
                int reach = y;
                while (reach > area.top && shot.At(column, reach - 1) == kAccent)
                    --reach;
                top = std::min(top, reach);
            }
            // Bottom is exclusive: a run found on row 300 that reaches up to row 270 gives a box
            // from 270 to 301.
            return Box{start, top, x, y + 1};
        }
    }
    return std::nullopt;
}

std::optional<Box> StrongButton(const Screenshot& shot, const Box& dialog)
{
    std::optional<Box> button = AccentBox(shot, dialog);
    // Rejects boxes exactly 40 wide, which AccentBox still accepts, and anything under 20 tall.
    if (button && button->right - button->left > 40 && button->bottom - button->top >= 20)
        return button;
    return std::nullopt;
}

std::optional<Box> StrongButton(const Box& dialog, const std::string& shotName)
{
    const auto shot = Shoot(shotName);
    return shot ? StrongButton(*shot, dialog) : std::nullopt;
}

std::optional<Box> NormalButtonLeftOf(const Screenshot& shot, const Box& strong)
{
    // A row below the rounded corners and above the text: what is left of
    // the strong button's edge (its box may start inside its rounded
    // corner), the gap, the right edge of the frame, the white inside, the
    // left edge.
    const int y = strong.top + (strong.bottom - strong.top) / 5;
    // The search stops four strong-button widths to the left; a strong button 80 wide from x 500
    // gives a limit of 180.
    const int limit = strong.left - 4 * (strong.right - strong.left);
    int x = strong.left - 1;
    while (x > limit && Ink(shot.At(x, y)))
        --x;
    while (x > limit && !Ink(shot.At(x, y)))
        --x;
    const int right = x;
    while (x > limit && Ink(shot.At(x, y)))
        --x;
    while (x > limit && !Ink(shot.At(x, y)))
        --x;
    // Reaching the limit, or a frame narrower than 20, means no normal button; x sits on the left
    // edge's ink and right on the right edge's, hence right + 1.
    if (x <= limit || right - x < 20)
        return std::nullopt;
    return Box{x, strong.top, right + 1, strong.bottom};
}

bool PointAtUntilRedrawn(int x, int y, const Box& area, const std::string& shotName)
{
    const auto before = Shoot(shotName);
    if (!before)
        return false;
    // The pointer position is read before the move; a pointer already inside would show no hover
    // change, and the wait would only time out.
    const auto [px, py] = PointerPosition();
    Xdotool({"mousemove", std::to_string(x), std::to_string(y)});
    if (px >= area.left && px < area.right && py >= area.top && py < area.bottom)
        return true;
    return testsupport::WaitFor([&] {
        const auto now = Shoot(shotName);
        return now && !now->SameIn(*before, area);
    });
}

unsigned long OpenMenu(const Box& main, int scale, const std::string& shotName)
{
    const int x = main.left + kMenuButtonX * scale;
    const int y = main.top + kTitleButtonY * scale;
    // A 24-pixel square at 100 % around the button is compared for the hover change.
    const int half = 12 * scale;
    if (!PointAtUntilRedrawn(x, y, Box{x - half, y - half, x + half, y + half}, shotName))
        return 0;
    ClickAt(x, y);
    unsigned long menu = 0;
    testsupport::WaitFor([&] {
        // A nameless window of the program's class is taken as the menu; when several exist, the
        // last listed wins.
        for (const unsigned long id : WindowsOfClass(kHostClass))
            if (WindowName(id).empty())
                menu = id;
        return menu != 0;
    });
    return menu;
}

bool PickMenuRow(unsigned long menu, int row, const std::string& shotName)
{
    const Box box = Geometry(menu);
    // The menu holds three rows of equal height; a menu 90 tall gives rows 30 tall, and row 1's
    // text line spans 34 to 56 below its top.
    const int rowHeight = (box.bottom - box.top) / 3;
    const Box line{box.left + 4, box.top + row * rowHeight + 4, box.right - 4, box.top + (row + 1) * rowHeight - 4};
    // The wait's result is not checked; the hover check below decides whether the row is clicked.
    testsupport::WaitFor([&] {
        const auto shot = Shoot(shotName);
        return shot && shot->CountDark(line) > 0;
    });
    const int x = box.CenterX();
    const int y = box.top + row * rowHeight + rowHeight / 2;
    if (!PointAtUntilRedrawn(x, y, line, shotName))
        return false;
    ClickAt(x, y);
    return true;
}
