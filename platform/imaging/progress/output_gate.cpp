#include "imaging/output_gate.h"

#include <mutex>

namespace {

struct Gate {
    std::mutex lock;
    bool closed = false;
};

Gate& TheGate()
{
    // Never destroyed: workers still placing when the process ends must
    // not meet a destroyed lock.
    static auto* gate = new Gate;
    return *gate;
}

} // namespace

void RaiseCancelAtGate(std::atomic<bool>& cancel)
{
    std::lock_guard hold(TheGate().lock);
    cancel.store(true);
}

bool PlaceAtGate(const std::atomic<bool>& cancel, void (*place)(void* context), void* context)
{
    Gate& gate = TheGate();
    std::lock_guard hold(gate.lock);
    if (gate.closed || cancel.load())
        return false;
    place(context);
    return true;
}

void CloseOutputGate()
{
    Gate& gate = TheGate();
    std::lock_guard hold(gate.lock);
    gate.closed = true;
}

void ReopenOutputGate()
{
    Gate& gate = TheGate();
    std::lock_guard hold(gate.lock);
    gate.closed = false;
}

bool IsOutputGateClosed()
{
    Gate& gate = TheGate();
    std::lock_guard hold(gate.lock);
    return gate.closed;
}
