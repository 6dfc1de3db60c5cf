#pragma once
// The X windows of the program under test, found and driven through xdotool
// as a person's pointer would.

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "child_process.h"
#include "screenshot.h"

ToolResult Xdotool(std::vector<std::string> args);
// The visible X windows of a class, oldest first.
std::vector<unsigned long> WindowsOfClass(const std::string& cls);
// The visible X windows whose title is exactly `name`.
std::vector<unsigned long> WindowsNamed(const std::string& name);
// Every visible top-level window with a name.
std::vector<unsigned long> VisibleWindows();
// A window's title, "" for none.
std::string WindowName(unsigned long window);
// A window's place on the screen.
Box Geometry(unsigned long window);
// Where the pointer is on the screen.
std::pair<int, int> PointerPosition();
// Whether some client holds the pointer or the keyboard grabbed (an active
// grab: all input goes to it, wherever the pointer is).
bool InputGrabbed();
// A left click at a screen point.
void ClickAt(int x, int y);
// The screen's pixels inside `box`, row by row, read straight from the X
// server (no tool, no file): quick enough to time a change the program
// draws. Empty when it cannot be read.
std::vector<Rgb> GrabScreen(const Box& box);
// The window a dialog belongs to (its WM_TRANSIENT_FOR), 0 for none.
unsigned long TransientFor(unsigned long window);
// The names of the window's _NET_WM_STATE atoms ("_NET_WM_STATE_MODAL" ...).
std::vector<std::string> NetWmStates(unsigned long window);
// Whether `upper` is stacked above `lower` on the screen (the window
// manager's frames counted as their windows).
bool StackedAbove(unsigned long upper, unsigned long lower);
// The first visible window of `cls` that belongs to `owner`, 0 when none.
unsigned long OwnedWindowOfClass(const std::string& cls, unsigned long owner);
