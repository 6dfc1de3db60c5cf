#pragma once
// Posted and sent messages, the thread's message queue and its loop.
//
// Every thread that owns windows has a queue. Posted messages wait in it in
// FIFO order. A message sent from another thread waits in a separate list and
// is served whenever the owning thread pumps or waits: in GetMessageW,
// PeekMessageW, and while it waits in its own cross-thread SendMessageW. The
// loop runs on a GLib main context (the global default one on the process's
// main thread, a private one elsewhere), so other GLib sources, such as the
// desktop backend's events, are served by the same loop.

#include "win/types.h"

BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessageW(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Returns 0 on WM_QUIT, 1 otherwise. Blocks until a message arrives.
BOOL GetMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);
void PostQuitMessage(int exitCode);

// True while the calling thread serves a message sent from another thread.
BOOL InSendMessage();

DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();
void Sleep(DWORD milliseconds);

namespace win {

// Runs GetMessageW/DispatchMessageW until WM_QUIT; returns the quit code.
int RunMessageLoop();

// Serves everything that is ready on the calling thread without blocking;
// returns false when WM_QUIT was seen (it is put back for the outer loop).
bool PumpPendingMessages();

} // namespace win
