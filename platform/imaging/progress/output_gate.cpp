#include "imaging/output_gate.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct HiddenFile {
    int writerFolder; // the writer's own handle: with the name, which file
    int folder;       // the gate's copy of that handle
    std::string name;
};

// Locks in this order only: `lock`, then `hiddenLock` (a placement, under
// `lock`, leaves its hidden file).
struct Gate {
    std::mutex lock;
    bool closed = false;
    std::mutex hiddenLock;
    std::vector<HiddenFile> hidden;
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
    std::lock_guard holdHidden(gate.hiddenLock);
    for (const HiddenFile& file : gate.hidden) {
        unlinkat(file.folder, file.name.c_str(), 0);
        close(file.folder);
    }
    gate.hidden.clear();
}

void AddHiddenFileAtGate(int folder, const char* name)
{
    if (name == nullptr)
        return;
    const int copy = fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return;
    Gate& gate = TheGate();
    std::lock_guard hold(gate.lock);
    if (gate.closed) {
        // Made after the program's end began: it goes at once.
        unlinkat(copy, name, 0);
        close(copy);
        return;
    }
    std::lock_guard holdHidden(gate.hiddenLock);
    gate.hidden.push_back({folder, copy, name});
}

bool LeaveHiddenFileAtGate(int folder, const char* name)
{
    Gate& gate = TheGate();
    std::lock_guard hold(gate.hiddenLock);
    const auto it = std::find_if(gate.hidden.begin(), gate.hidden.end(), [&](const HiddenFile& file) {
        return file.writerFolder == folder && name != nullptr && file.name == name;
    });
    if (it == gate.hidden.end())
        return false;
    close(it->folder);
    gate.hidden.erase(it);
    return true;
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
