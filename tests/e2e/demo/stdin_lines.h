#pragma once
// Reads standard input line by line from the program's main loop (the GLib
// default context the message loop serves), without blocking the window.

#include <functional>
#include <string>

// Calls `onLine` for every complete line (without its newline), then `onEnd`
// once input ends or fails. Lives as long as the program.
void WatchStdinLines(std::function<void(const std::string&)> onLine, std::function<void()> onEnd);
