#pragma once
// Finding, raising, reading and placing top-level windows, and a few
// system questions.

#include <cstdint>
#include <string>

#include "win/types.h"

// Always false: the program is a native 64-bit process.
bool IsWow64();
bool FindAndActivateWindow(const std::wstring& wndClass, const std::wstring& wndTitle, std::uint32_t timeoutMs);
BOOL ActivateWindowTop(HWND window);
// Brings the window to the front and waits until it is the foreground
// window, the timeout passes or *cancel reads 1 (checked every few ms).
bool ActivateWindowWait(HWND window, HWND after, std::uint32_t timeoutMs, const volatile std::uint8_t* cancel);
BOOL HideWindow(HWND window);
std::wstring GetWindowTitle(HWND window);
std::string GetWindowTitleA(HWND window);
std::wstring GetWindowClass(HWND window);
std::string GetWindowClassA(HWND window);
// The title read by WM_GETTEXT; empty when the window does not answer in time.
std::wstring GetWindowTitleTimeout(HWND window, std::uint32_t timeoutMs);
bool CenterWindowOver(HWND reference, HWND window, std::uint8_t async);
HWND SetParentWindow(HWND window, HWND parent);
// True when the system has a default route; no flags are reported (0).
bool IsInternetConnected(std::uint32_t* flags);
// The same question as the application asks it, without flags.
bool IsInternetConnected();
// Releases, retrying every 20 ms while the semaphore is full (until another
// thread takes from it).
bool ReleaseSemaphoreRetry(HANDLE semaphore, LONG count, LONG* previous);
