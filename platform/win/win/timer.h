#pragma once
// Window timers and the clock they run on. Tests switch to a manual clock and
// advance it; due timers then fire on their window's thread in due order.

#include "win/types.h"

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);
DWORD GetTickCount();
std::uint64_t GetTickCount64();

namespace win {

// Switches the process between the real monotonic clock and a manual clock
// that starts at the current reading and moves only by AdvanceTestClock.
void UseManualClock(bool manual);
void AdvanceTestClock(std::uint64_t milliseconds);
std::uint64_t ClockNowMs();
// How often the manual clock has been read: a test learns from it that a
// thread has taken its starting time before it moves the clock.
std::uint64_t ManualClockReads();

} // namespace win
