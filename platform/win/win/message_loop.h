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

#include <functional>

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

// What waits in the calling thread's queue: the high word has QS_SENDMESSAGE
// while another thread's sent message waits to be served, QS_POSTMESSAGE
// while a posted message waits (as far as `flags` asks). Serves nothing.
inline constexpr UINT QS_POSTMESSAGE = 0x0008;
inline constexpr UINT QS_SENDMESSAGE = 0x0040;
DWORD GetQueueStatus(UINT flags);

DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();
void Sleep(DWORD milliseconds);

namespace win {

// Runs GetMessageW/DispatchMessageW until WM_QUIT; returns the quit code.
int RunMessageLoop();

// Serves everything that is ready on the calling thread without blocking;
// returns false when WM_QUIT was seen (it is put back for the outer loop).
bool PumpPendingMessages();

// Waits until `done` answers true, serving only the messages other threads
// send to this thread meanwhile (as a cross-thread SendMessageW does while it
// waits), so that a thread can wait for another that may be sending to it.
// `done` is asked with the message lock held: it only reads (an atomic, say).
// Whoever makes it true calls WakeThread with the waiting thread's id.
void WaitServingSentMessages(const std::function<bool()>& done);
// Wakes the thread wherever it waits for messages.
void WakeThread(DWORD threadId);

} // namespace win
