#pragma once
// Thread handles and suspension.
//
// GetCurrentThread() is a pseudo handle; DuplicateHandle turns it into a real
// handle that names the thread until CloseHandle, also after the thread has
// ended. Handle values are never reused.
//
// Suspension is cooperative. POSIX cannot stop another thread at an arbitrary
// point (it might hold the heap's lock, and stopping it there deadlocks the
// process), so SuspendThread and ResumeThread only keep the suspend count, as
// on Windows; a suspended thread stops when it reaches win::SuspensionPoint(),
// which code calls where it holds no lock, and goes on once the count is 0.

#include "win/types.h"

inline constexpr DWORD DUPLICATE_CLOSE_SOURCE = 0x1;
inline constexpr DWORD DUPLICATE_SAME_ACCESS = 0x2;
inline constexpr DWORD MAXIMUM_SUSPEND_COUNT = 127;

HANDLE GetCurrentProcess();
HANDLE GetCurrentThread();

// Duplicates a thread handle (the pseudo handle or a real one) within this
// process. Returns FALSE, leaving *target untouched, for anything else.
BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, HANDLE* target, DWORD access,
                     BOOL inherit, DWORD options);
BOOL CloseHandle(HANDLE handle);

// The thread's id as GetCurrentThreadId gives it; 0 for a bad handle.
DWORD GetThreadId(HANDLE thread);

// Both return the previous suspend count, or (DWORD)-1 for a bad handle or a
// count that would leave 0..MAXIMUM_SUSPEND_COUNT.
DWORD SuspendThread(HANDLE thread);
DWORD ResumeThread(HANDLE thread);

namespace win {

// Blocks the calling thread while its suspend count is above 0.
void SuspensionPoint();
// True while the thread is held in SuspensionPoint: a suspended thread has
// really stopped only from then on.
bool IsStoppedAtSuspensionPoint(HANDLE thread);

} // namespace win
