#pragma once
// Mutexes and semaphores.
//
// A named mutex is a marker between processes of the same user: an flock on
// a lock file in the user's private runtime folder ($XDG_RUNTIME_DIR when it
// is a private folder of ours, else a folder of ours, mode 0700, under the
// temporary folder). Opened close-on-exec, so programs we start do not keep
// it; the kernel drops it when the process ends. Creating a mutex whose lock
// is already taken (by another process or another handle of this one) gives
// a handle and ERROR_ALREADY_EXISTS, as on Windows. Mutexes are markers
// here: they cannot be waited on.

#include <string>

#include "win/handles.h"
#include "win/types.h"

HANDLE CreateMutexW(SECURITY_ATTRIBUTES* security, BOOL initialOwner, LPCWSTR name);

// An unnamed counting semaphore with a maximum count; a release beyond the
// maximum fails with ERROR_TOO_MANY_POSTS. WaitForSingleObject takes a count.
HANDLE CreateSemaphoreW(SECURITY_ATTRIBUTES* security, LONG initialCount, LONG maximumCount, LPCWSTR name);
BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LONG* previousCount);

namespace win {

// The user's private folder for locks and sockets (no trailing '/'):
// XDG_RUNTIME_DIR, or else $TMPDIR (default /tmp)/bvheic-runtime-<uid>, or,
// when another user holds that name, a new private folder made by mkdtemp
// for this run; empty when none is a folder only the user can enter.
std::string RuntimeFolder();

} // namespace win
