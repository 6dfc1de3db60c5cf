#pragma once
// A piece of work to be run on the UI thread, and the message that carries it.

#include <cstdint>
#include <functional>
#include <memory>

#include "win/types.h"

// Sent or posted to the target window: wParam is the owner's id, lParam the
// record's id. Both are ids, never addresses, so a message that arrives after
// its record has gone finds nothing instead of freed memory.
inline constexpr UINT WM_MAIN_THREAD_TASK = 31027;

inline constexpr std::uint32_t MAIN_TASK_KIND_CALLBACK = 0;
inline constexpr std::uint32_t MAIN_TASK_KIND_FUNCTION = 1;

class IMainThreadCallback {
public:
    virtual LRESULT OnMainThreadTask(UINT message, WPARAM wParam, LPARAM lParam) = 0;

protected:
    // Held by shared pointers made from the concrete type, never deleted
    // through the interface.
    ~IMainThreadCallback() = default;
};

// Called with references to copies of the record's message and parameters.
using MainThreadFunction = std::function<LRESULT(UINT& message, WPARAM& wParam, LPARAM& lParam)>;

struct CMainThreadTaskItem {
    // The owner by id: the record may outlive its owner while it runs.
    std::uint32_t ownerId = 0;
    std::uint32_t kind = MAIN_TASK_KIND_CALLBACK;
    std::uint32_t id = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::shared_ptr<IMainThreadCallback> callback;
    MainThreadFunction function;
    bool sync = false;
};

// Draws the next id of the one process-wide counter that owners and records
// share; the first id is 1.
std::uint32_t NextMainThreadTaskId();
