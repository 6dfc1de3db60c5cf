#pragma once
// The records of one owner: pending ones (posted, not yet run) and running
// ones. The owner and the dispatcher share it, so a record being run on the UI
// thread, or a lookup racing with the owner's destruction, never touches freed
// memory. Records are released outside the lock, because releasing one may
// run the destructor of its callback.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "dispatch/main_thread_task.h"

class CMainThreadTaskBook {
public:
    using ItemPtr = std::shared_ptr<CMainThreadTaskItem>;

    explicit CMainThreadTaskBook(std::uint32_t ownerId) : m_ownerId(ownerId) {}
    CMainThreadTaskBook(const CMainThreadTaskBook&) = delete;
    CMainThreadTaskBook& operator=(const CMainThreadTaskBook&) = delete;

    std::uint32_t OwnerId() const { return m_ownerId; }

    void AddPending(const ItemPtr& item);
    bool IsPending(std::uint32_t id) const;
    std::uint32_t PendingCount() const;

    // Moves a pending record to the running map and returns it, or returns
    // null when it is not pending: whoever gets it is the only one to run it.
    ItemPtr TakeForRun(std::uint32_t id);
    // Takes every pending record out, in ascending id.
    std::vector<ItemPtr> TakeAllPending();
    // Removes the record from both maps; true.
    bool Finish(std::uint32_t id);
    // Removes every record of both maps without running it; true.
    bool Clear();

private:
    const std::uint32_t m_ownerId;
    mutable std::mutex m_lock;
    std::map<std::uint32_t, ItemPtr> m_pending;
    std::map<std::uint32_t, ItemPtr> m_running;
};
