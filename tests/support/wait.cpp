#include "wait.h"

#include <thread>

#include "win/message_loop.h"

namespace testsupport {
namespace {

bool Wait(const std::function<bool()>& done, bool pump)
{
    const auto end = std::chrono::steady_clock::now() + kWaitBound;
    for (;;) {
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
        if (pump)
            win::PumpPendingMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace

bool WaitFor(const std::function<bool()>& done) { return Wait(done, false); }

bool PumpUntil(const std::function<bool()>& done) { return Wait(done, true); }

} // namespace testsupport
