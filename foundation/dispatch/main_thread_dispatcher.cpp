/*
 * Routes task records to the UI thread. Dispatch posts or sends WM_MAIN_THREAD_TASK carrying the
 * owner and record ids, and OnMessage looks up the owner's book and runs the record at most once.
 * Records posted while no window is set wait in m_waiting until Flush. All shared state sits
 * behind m_lock, and m_changed wakes sync posts when the target is set or an owner leaves.
 */
#include "dispatch/main_thread_dispatcher.h"

#include <chrono>
#include <vector>

#include "dispatch/mgr_main_thread_task.h"
#include "win/message_loop.h"
#include "win/timer.h"
#include "win/window.h"

CMainThreadDispatcher& CMainThreadDispatcher::GetInstance()
{
    static CMainThreadDispatcher* instance = new CMainThreadDispatcher;
    return *instance;
}

// On Linux the main thread's id is the process id; the program's windows
// live on it, whichever thread happens to touch the dispatcher first.
CMainThreadDispatcher::CMainThreadDispatcher() : m_uiThreadId(GetCurrentProcessId()) {}

HWND CMainThreadDispatcher::TargetLocked()
{
    // Checked on every read, so a destroyed window is dropped the first time anyone asks for the
    // target. m_targetGone then tells waiting sync posts that no window will come until
    // SetTargetWnd is called again.
    if (m_target != nullptr && !IsWindow(m_target)) {
        m_target = nullptr;
        m_targetGone = true;
    }
    return m_target;
}

void CMainThreadDispatcher::SetTargetWnd(HWND wnd)
{
    {
        std::lock_guard guard(m_lock);
        m_target = wnd;
        m_targetGone = false;
        if (const DWORD owner = wnd != nullptr ? GetWindowThreadProcessId(wnd, nullptr) : 0)
            m_uiThreadId = owner;
    }
    // Notified after the lock is released; this wakes sync posts that are waiting for a window.
    m_changed.notify_all();
}

HWND CMainThreadDispatcher::GetTargetWnd()
{
    std::lock_guard guard(m_lock);
    return TargetLocked();
}

void CMainThreadDispatcher::Register(CMgrMainThreadTask& owner, bool add)
{
    // Released after the lock: a callback's destructor may post.
    std::map<std::uint32_t, ItemPtr> dropped;
    {
        std::lock_guard guard(m_lock);
        if (add) {
            // Stored under the owner's id. The book is shared, so a caller that has already found
            // it keeps it alive after the owner leaves.
            m_owners[owner.m_id] = owner.m_book;
        } else {
            m_owners.erase(owner.m_id);
            if (auto it = m_waiting.find(owner.m_id); it != m_waiting.end()) {
                dropped.swap(it->second);
                m_waiting.erase(it);
            }
        }
    }
    if (!add)
        m_changed.notify_all(); // a sync post waiting on one of its records stops
}

std::shared_ptr<CMainThreadTaskBook> CMainThreadDispatcher::FindOwner(std::uint32_t ownerId)
{
    std::lock_guard guard(m_lock);
    auto it = m_owners.find(ownerId);
    return it == m_owners.end() ? nullptr : it->second;
}

void CMainThreadDispatcher::AddWaiting(std::uint32_t ownerId, const ItemPtr& item)
{
    std::lock_guard guard(m_lock);
    m_waiting[ownerId][item->id] = item;
}

void CMainThreadDispatcher::Dispatch(std::uint32_t ownerId, const ItemPtr& item, bool sync)
{
    if (sync) {
        DispatchSync(ownerId, item);
        return;
    }
    HWND target = GetTargetWnd();
    // A failed post, either because there is no target or because PostMessageW refused, keeps the
    // record in m_waiting for Flush.
    if (target != nullptr && PostMessageW(target, WM_MAIN_THREAD_TASK, ownerId, static_cast<LPARAM>(item->id)))
        return;
    AddWaiting(ownerId, item);
}

void CMainThreadDispatcher::DispatchSync(std::uint32_t ownerId, const ItemPtr& item)
{
    const std::uint64_t deadline = GetTickCount64() + MAIN_TASK_SYNC_WAIT_MS;
    for (;;) {
        // Done when it has run, here or elsewhere, or its owner ran it on
        // the way out.
        std::shared_ptr<CMainThreadTaskBook> book = FindOwner(ownerId);
        if (!book || !book->IsPending(item->id))
            return;
        HWND target = nullptr;
        {
            std::unique_lock guard(m_lock);
            target = TargetLocked();
            if (target == nullptr) {
                // On the UI thread with no window, waiting would only block the very thread
                // expected to set the window, so the record runs here at once.
                if (GetCurrentThreadId() == m_uiThreadId) {
                    guard.unlock();
                    RunPending(*book, item->id);
                    return;
                }
                if (m_targetGone || GetTickCount64() >= deadline)
                    return;
                // Woken by SetTargetWnd, by an owner leaving, or after MAIN_TASK_POLL_MS; the loop
                // then checks everything again.
                m_changed.wait_for(guard, std::chrono::milliseconds(MAIN_TASK_POLL_MS));
                continue;
            }
        }
        // Sent with m_lock released: on the target's own thread SendMessageW calls the procedure
        // directly, and OnMessage takes m_lock, which a std::mutex must not take twice on one
        // thread.
        SendMessageW(target, WM_MAIN_THREAD_TASK, ownerId, static_cast<LPARAM>(item->id));
        // Still pending with the same live target: that window does not take
        // records, and sending again would not change that.
        if (book->IsPending(item->id) && GetTargetWnd() == target)
            return;
    }
}

void CMainThreadDispatcher::Flush()
{
    std::map<std::uint32_t, std::map<std::uint32_t, ItemPtr>> waiting;
    {
        std::lock_guard guard(m_lock);
        if (TargetLocked() == nullptr)
            return;
        // The waiting records are taken under the lock and dispatched without it, because Dispatch
        // and FindOwner lock again. A post that fails puts its record back, and records of owners
        // that have left are dropped with the local map.
        waiting.swap(m_waiting);
    }
    for (auto& [ownerId, items] : waiting) {
        if (!FindOwner(ownerId))
            continue;
        for (auto& [id, item] : items)
            Dispatch(ownerId, item, item->sync);
    }
}

LRESULT CMainThreadDispatcher::RunItem(const CMainThreadTaskItem& item)
{
    if (item.kind == MAIN_TASK_KIND_CALLBACK && item.callback)
        return item.callback->OnMainThreadTask(item.message, item.wParam, item.lParam);
    if (item.kind == MAIN_TASK_KIND_FUNCTION && item.function) {
        UINT message = item.message;
        WPARAM wParam = item.wParam;
        LPARAM lParam = item.lParam;
        return item.function(message, wParam, lParam);
    }
    return 0;
}

void CMainThreadDispatcher::RunPending(CMainThreadTaskBook& book, std::uint32_t id)
{
    // TakeForRun moves the record from pending to running, so a second message with the same id
    // finds nothing.
    ItemPtr item = book.TakeForRun(id);
    if (!item)
        return;
    // Finished even when the record throws, so it never stays in the running map.
    struct FinishOnExit {
        CMainThreadTaskBook& book;
        std::uint32_t id;
        ~FinishOnExit() { book.Finish(id); }
    } finish{book, id};
    RunItem(*item);
}

void CMainThreadDispatcher::OnMessage(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_MAIN_THREAD_TASK || wnd == nullptr)
        return;
    {
        std::lock_guard guard(m_lock);
        // A message for a window that is no longer the target, such as one posted before the
        // target changed, is ignored.
        if (wnd != TargetLocked())
            return;
    }
    std::shared_ptr<CMainThreadTaskBook> book = FindOwner(static_cast<std::uint32_t>(wParam));
    if (book)
        RunPending(*book, static_cast<std::uint32_t>(lParam));
}
