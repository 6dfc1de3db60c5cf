#include "wait.h"

#include <glib.h>

#include <thread>

#include "win/message_loop.h"

namespace testsupport {
namespace {

// Checks `done` until it holds or `bound` has passed, calling `between`
// after each check that failed.
bool Wait(const std::function<bool()>& done, std::chrono::milliseconds bound, const std::function<void()>& between)
{
    const auto end = std::chrono::steady_clock::now() + bound;
    for (;;) {
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
        between();
    }
}

void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

} // namespace

bool WaitFor(const std::function<bool()>& done) { return Wait(done, kWaitBound, Pause); }

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds bound) { return Wait(done, bound, Pause); }

bool RepeatUntil(const std::function<void()>& act, const std::function<bool()>& done, std::chrono::milliseconds each)
{
    const auto end = std::chrono::steady_clock::now() + kWaitBound;
    do {
        act();
        if (WaitFor(done, each))
            return true;
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

bool PumpUntil(const std::function<bool()>& done)
{
    return Wait(done, kWaitBound, [] {
        win::PumpPendingMessages();
        Pause();
    });
}

bool SpinUntil(const std::function<bool()>& done)
{
    return Wait(done, kWaitBound, [] { std::this_thread::yield(); });
}

bool IterateMainContextUntil(const std::function<bool()>& done)
{
    // Wakes the context now and then, so that the bound is checked while
    // nothing else happens.
    const guint tick = g_timeout_add(
        20, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    const bool held = Wait(done, kWaitBound, [] { g_main_context_iteration(nullptr, TRUE); });
    g_source_remove(tick);
    return held;
}

} // namespace testsupport
