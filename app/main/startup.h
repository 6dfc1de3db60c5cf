#pragma once
// The program's start-up and shutdown, in one object: each start-up step
// prepares what the next ones rely on (process limits, crash catching, the
// toolkit, resources, single instance, account, installation check) and then
// the controller runs the main window. The imaging library and the web
// engine start right after the main window's first frame. Every way out,
// early or after the main window closed, goes through the same shutdown,
// which releases only what start-up got to. Steps are written to a log that
// tests read.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/product.h"

// The product's display name: the main window's title, which a second start
// looks for, and the title of the installation-check dialog.
inline constexpr const wchar_t* kDisplayName = PRODUCT_DISPLAY_NAME;
inline constexpr const wchar_t* kHostClassName = PRODUCT_WINDOW_CLASS;
inline constexpr const wchar_t* kInstanceMutexName = L"MUTEX_BVHEICConverter";
inline constexpr unsigned kFindRunningWindowMs = 3000;

// Exit codes. A normal end (the main window closed) is 0, the Linux form of
// the main loop's own 1.
inline constexpr int EXIT_CODE_NORMAL = 0;
inline constexpr int EXIT_CODE_ENDED_EARLY = 0; // second start, no mutex, failed installation check
// The crash-catching module could not be bound: the box says which step
// failed and the program ends with this code, so scripts see the failure.
inline constexpr int EXIT_CODE_CRASH_MODULE = 3;

// The installation-check tip: source texts, translated by the language packs.
inline constexpr const wchar_t* kIncompleteInstallText = L"检测到程序不完整，请重新下载安装！";
inline constexpr const wchar_t* kDownloadButtonText = L"下载软件";
inline constexpr const wchar_t* kCancelButtonText = L"取消";

// The imaging library's start: program folder, temporary-file folder and
// error-log path, all UTF-8.
using InitMagickFn = std::function<bool(const char* programDir, const char* moduleImageDir, const char* errorLogPath)>;

// What tests replace; each empty function means the program's own.
struct StartupOptions {
    // The crash-catching module to load (its boxes still name "catchhelper.dll").
    const wchar_t* crashModuleName = L"catchhelper.dll";
    // Runs the controller's main window and loop; returns the loop's code.
    std::function<int()> runController;
    // Starts the imaging library (once: after the main window's first frame,
    // or before the first converter when that comes earlier) and ends it
    // (once, at shutdown, when it started).
    InitMagickFn initMagick;
    std::function<void()> overMagick;
};

// Runs start-up, the main window and shutdown; the process's exit code.
int RunProgram(const StartupOptions& options = {});

// The steps of the last RunProgram in the order they ran: start-up steps by
// name ("crash-catch", "single-instance", ...), shutdown steps as
// "shutdown:<name>", and finally "exit:<code>".
const std::vector<std::string>& StartupSteps();
