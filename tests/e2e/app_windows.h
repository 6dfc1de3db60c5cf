#pragma once
// The installed program's windows as a person finds them on the screen: the
// main window's title-bar buttons, its menu (a nameless window of the
// program's class) and its dialogs (named windows that belong to it), the
// buttons drawn in a dialog. Screenshots taken on the way are saved under the
// names given, in the build folder.

#include <optional>
#include <string>

#include "screenshot.h"

// Places in the main window at 100 % (its top-left corner is 0,0), from its
// layout: the title bar's menu and close buttons.
inline constexpr int kMenuButtonX = 864;
inline constexpr int kCloseButtonX = 984;
inline constexpr int kTitleButtonY = 29;
// A dialog's close button, from its top-right corner at 100 %.
inline constexpr int kDialogCloseRight = 31;
inline constexpr int kDialogCloseTop = 27;

// At least half of `box` is light: drawn by the program, not the bare black
// root of a screen where its window is not (yet).
bool OnLightGround(const Screenshot& shot, const Box& box);

// The main window's place once it is drawn there at its normal width for
// `scale` (the window manager places it once it is mapped); nullopt when it
// never was.
std::optional<Box> WaitMainDrawn(unsigned long main, int scale, const std::string& shotName);

// The main window at `normal`, drawn at `scale`, maximised with its title
// bar's button, clicked again while the window manager has not maximised it
// (a click can come before the window takes the mouse); its place then,
// nullopt when it never was.
std::optional<Box> MaximiseWithButton(unsigned long main, const Box& normal, int scale);
// The maximised main window at `maximised` restored to its normal width with
// the same button, clicked again in the same way; its place then.
std::optional<Box> RestoreWithButton(unsigned long main, const Box& maximised, int scale);

// The first named window of the program that belongs to `main`, 0 for none.
unsigned long OwnedDialog(unsigned long main);
// OwnedDialog once there is one; 0 when none came.
unsigned long WaitDialog(unsigned long main);
// True once `main` has no dialog.
bool WaitNoDialog(unsigned long main);

// The lowest wide run of the accent colour inside `area` grown to its full
// height: a strong (accent-filled) button.
std::optional<Box> AccentBox(const Screenshot& shot, const Box& area);
// The strong button drawn in `dialog`, on `shot` or on a new screenshot.
std::optional<Box> StrongButton(const Screenshot& shot, const Box& dialog);
std::optional<Box> StrongButton(const Box& dialog, const std::string& shotName);
// The normal (white, framed) button just left of the strong button `strong`,
// found along a row inside both buttons' frames.
std::optional<Box> NormalButtonLeftOf(const Screenshot& shot, const Box& strong);

// Moves the pointer to x,y and waits until `area` looks different from
// before the move: the control there drew its hover look, so its window takes
// the mouse. True at once when the pointer already was inside `area`.
bool PointAtUntilRedrawn(int x, int y, const Box& area, const std::string& shotName);

// Clicks the title bar's menu button of the main window at `main` (drawn at
// `scale`) and returns the menu's window once it is shown, 0 when none came.
unsigned long OpenMenu(const Box& main, int scale, const std::string& shotName);
// Waits for the menu's entry `row` (of three) to be drawn, points at it until
// it is highlighted and clicks it; false when it never lit up.
bool PickMenuRow(unsigned long menu, int row, const std::string& shotName);
