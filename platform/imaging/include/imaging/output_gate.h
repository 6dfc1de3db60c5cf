#pragma once
// The program's gate for finished outputs: the imaging library puts each
// finished output in place (its final rename or link) through the
// conversion's monitor, which holds this lock while it checks the stop and
// the name changes. A stop that raises its conversion's cancel flag under
// the same lock therefore knows that no output of that conversion takes its
// name after it returns, and once the gate is closed (the program is
// ending) no output does. Outputs written under a hidden name (file systems
// without unnamed files) are known to the gate, which removes them when it
// closes.

#include <atomic>

// Sets `cancel` under the gate's lock; a placement under way ends first.
void RaiseCancelAtGate(std::atomic<bool>& cancel);
// Runs place(context) under the gate's lock unless the gate is closed or
// `cancel` is set; false when it did not run.
bool PlaceAtGate(const std::atomic<bool>& cancel, void (*place)(void* context), void* context);
// From now on no output takes its name; a placement under way ends first.
// The hidden files of unfinished outputs are removed.
void CloseOutputGate();
// An output is written under the hidden file `name` of the folder open as
// `folder`.
void AddHiddenFileAtGate(int folder, const char* name);
// It leaves that file (placed, or to be removed by the caller): true when
// the file is still the caller's, false when the gate's closing removed it.
bool LeaveHiddenFileAtGate(int folder, const char* name);
// Opens it again (for tests that closed it in their process).
void ReopenOutputGate();
bool IsOutputGateClosed();
