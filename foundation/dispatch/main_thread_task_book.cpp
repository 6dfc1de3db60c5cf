/*
 * Keeps one owner's records in two maps keyed by record id, both guarded by m_lock. A record stays
 * pending until TakeForRun moves it to running, and stays running until Finish drops it. Finish
 * and Clear move records out under the lock and release them after it, so callback destructors run
 * unlocked.
 */
#include "dispatch/main_thread_task_book.h"

void CMainThreadTaskBook::AddPending(const ItemPtr& item)
{
    std::lock_guard guard(m_lock);
    m_pending[item->id] = item;
}

bool CMainThreadTaskBook::IsPending(std::uint32_t id) const
{
    std::lock_guard guard(m_lock);
    return m_pending.count(id) != 0;
}

std::uint32_t CMainThreadTaskBook::PendingCount() const
{
    std::lock_guard guard(m_lock);
    return static_cast<std::uint32_t>(m_pending.size());
}

// Taking a record out of pending is what makes it run at most once: a later call with the same id
// returns null.
CMainThreadTaskBook::ItemPtr CMainThreadTaskBook::TakeForRun(std::uint32_t id)
{
    std::lock_guard guard(m_lock);
    auto it = m_pending.find(id);
    if (it == m_pending.end())
        return nullptr;
    ItemPtr item = it->second;
    m_pending.erase(it);
    m_running[id] = item;
    return item;
}

// Records already running stay in m_running; the ones taken come out in id order.
std::vector<CMainThreadTaskBook::ItemPtr> CMainThreadTaskBook::TakeAllPending()
{
    std::map<std::uint32_t, ItemPtr> taken;
    {
        std::lock_guard guard(m_lock);
        taken.swap(m_pending);
    }
    std::vector<ItemPtr> items;
    items.reserve(taken.size());
    for (auto& [id, item] : taken)
        items.push_back(std::move(item));
    return items;
}

bool CMainThreadTaskBook::Finish(std::uint32_t id)
{
    // The records are held here until after the lock is released, so destructors that post back
    // into this book do not find it locked. A record finished before it ran is dropped from
    // pending as well.
    ItemPtr released[2];
    {
        std::lock_guard guard(m_lock);
        if (auto it = m_pending.find(id); it != m_pending.end()) {
            released[0] = std::move(it->second);
            m_pending.erase(it);
        }
        if (auto it = m_running.find(id); it != m_running.end()) {
            released[1] = std::move(it->second);
            m_running.erase(it);
        }
    }
    return true;
}

bool CMainThreadTaskBook::Clear()
{
    std::map<std::uint32_t, ItemPtr> pending;
    std::map<std::uint32_t, ItemPtr> running;
    {
        std::lock_guard guard(m_lock);
        pending.swap(m_pending);
        running.swap(m_running);
    }
    return true;
}
