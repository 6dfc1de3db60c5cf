#pragma once
// Waiting for something another thread, process or the X server must do.
//
// A wait ends as soon as its condition holds. Its bound only guards against
// a hang: it is far above what any step takes on a loaded machine, so a test
// never fails for being slow, and a test never relies on time passing (a
// claim that something did not happen waits for an event that proves it).

#include <chrono>
#include <functional>

namespace testsupport {

inline constexpr std::chrono::seconds kWaitBound{60};
// The bound of a wait for real work to end (a batch of conversions), which a
// loaded machine makes several times slower than a quiet one.
inline constexpr std::chrono::seconds kWorkBound{240};

// Checks `done` until it holds, pausing briefly between checks; false when
// it still does not hold after kWaitBound.
bool WaitFor(const std::function<bool()>& done);

// The same with a shorter bound, for a step that is tried again when it did
// not take (a key press a window was not ready for): false after `bound`.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds bound);

// Does `act` and waits up to `each` for `done`; does it again while `done`
// still does not hold, until kWaitBound has passed. For a step the desktop
// may lose on a loaded machine (a click that came before the window took
// the mouse, a maximise the window manager did not apply): `done` must
// hold as soon as the step was taken, so that a slow step is not repeated.
bool RepeatUntil(const std::function<void()>& act, const std::function<bool()>& done, std::chrono::milliseconds each);

// The same without pausing (the thread only yields), for a stress test that
// must act the moment another thread gets somewhere.
bool SpinUntil(const std::function<bool()>& done);

// The same, running GLib's default main context between checks (where a
// library's signals arrive).
bool IterateMainContextUntil(const std::function<bool()>& done);

// The same, serving the calling thread's messages (posted, sent, timers and
// the desktop's events) between checks, as a modal loop would.
bool PumpUntil(const std::function<bool()>& done);

} // namespace testsupport
