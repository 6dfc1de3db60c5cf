#pragma once
// Starting other programs: one that lives on after us (an updater, for
// one), or a child of ours that we wait for.
//
// A program is named by its absolute path and gets its arguments as a
// vector: no shell reads them and no search path is consulted, so no value
// can add a command or pick another program. It keeps the standard input,
// output and error and nothing else of ours: every other descriptor is
// closed before it starts, its signal mask is empty and every signal has
// its default action. A detached one runs in a session of its own and is
// no child of ours (nothing to reap, no signal of our terminal reaches it).
//
// SpawnDetached's results are the shell's codes: above 32 when the program started,
// otherwise ERROR_FILE_NOT_FOUND (2) for a missing program or folder,
// ERROR_ACCESS_DENIED (5) when it may not be run, and 31 (the shell's "no
// association") for every other failure: a path that is not absolute, a
// text with a NUL in it, a file that is no program.

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace win {

// What SpawnDetached answers when the program started.
inline constexpr int SPAWN_STARTED = 42;
inline constexpr int SPAWN_NOT_FOUND = 2;
inline constexpr int SPAWN_ACCESS_DENIED = 5;
inline constexpr int SPAWN_FAILED = 31;

// Starts `program` with `arguments` (argv[1] on; argv[0] is the path).
int SpawnDetached(const std::wstring& program, const std::vector<std::wstring>& arguments);

// Starts `program` (an absolute path) as a child of ours, to be waited for:
// standard input from `input`, standard output and error to `output` (-1
// keeps ours), every other descriptor closed, signals as in SpawnDetached.
// 0 with the child's id in `pid`, otherwise the errno of the failure
// (EINVAL for a path that is not absolute or a text with a NUL in it).
int SpawnChild(const std::wstring& program, const std::vector<std::wstring>& arguments, int input, int output,
               pid_t& pid);

// Tests put a recorder in place of the real start: it receives what
// SpawnDetached was given and its answer is returned. Null restores the real
// start; the hook replaced is returned.
using SpawnHook = std::function<int(const std::wstring& program, const std::vector<std::wstring>& arguments)>;
SpawnHook SetSpawnHook(SpawnHook hook);

} // namespace win
