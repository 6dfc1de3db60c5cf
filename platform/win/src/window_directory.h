#pragma once
// Windows of the user's other processes. The process that holds a named
// mutex answers, on a socket in the user's private runtime folder, who its
// windows are and does what a second start asks of them (show, restore,
// raise). Other processes see those windows as proxy handles.

#include <optional>
#include <string>

#include "win/types.h"

namespace win::detail {

// Starts answering for this process's windows (once).
void PublishWindows();

// A proxy for the first window of another process of the user that matches
// (null class or title: any); null when none does.
HWND FindRemoteWindow(LPCWSTR className, LPCWSTR title);

bool IsRemoteWindow(HWND hwnd);

// The first window of this process that matches (null class or title: any).
HWND FindLocalWindow(LPCWSTR className, LPCWSTR title);

// Runs an operation on a proxy's window in its process: "SHOW <cmd>",
// "ICONIC", "FOREGROUND", "TOP". The answer, or nothing when the other
// process does not answer in time.
std::optional<long long> RemoteCall(HWND hwnd, const std::string& operation);

} // namespace win::detail
