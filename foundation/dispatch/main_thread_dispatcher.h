#pragma once
// Delivers records to the UI thread through one target window.
//
// The window side: the target window's procedure hands WM_MAIN_THREAD_TASK to
// OnMessage, and on WM_INITDIALOG the main window calls SetTargetWnd with
// itself and then Flush, which delivers the records posted before it existed.
//
// The UI thread is the process's main thread until a target window is set,
// then the thread that owns the target window. A target whose window has been
// destroyed counts as gone: nothing is sent to it any more.

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "dispatch/main_thread_task.h"
#include "dispatch/main_thread_task_book.h"

class CMgrMainThreadTask;

// How often a sync post from another thread looks for a target window, and
// how long it waits for one that was never set before giving up.
inline constexpr DWORD MAIN_TASK_POLL_MS = 100;
inline constexpr std::uint64_t MAIN_TASK_SYNC_WAIT_MS = 30000;

class CMainThreadDispatcher {
public:
    using ItemPtr = std::shared_ptr<CMainThreadTaskItem>;

    // Created on first use; lives until the process ends (never destroyed, so
    // that owners and waiting threads outliving static destruction stay safe).
    static CMainThreadDispatcher& GetInstance();

    CMainThreadDispatcher(const CMainThreadDispatcher&) = delete;
    CMainThreadDispatcher& operator=(const CMainThreadDispatcher&) = delete;

    void SetTargetWnd(HWND wnd);
    HWND GetTargetWnd();

    void Register(CMgrMainThreadTask& owner, bool add);
    // The records of a registered owner, or null when it is gone.
    std::shared_ptr<CMainThreadTaskBook> FindOwner(std::uint32_t ownerId);
    void AddWaiting(std::uint32_t ownerId, const ItemPtr& item);

    // Delivers a pending record. Not sync: posted to the target window, or
    // kept waiting for Flush while there is none. Sync: returns once the
    // record has run (sent to the target window, or run at once on the UI
    // thread when there is no window). A sync post from another thread waits
    // for a window to be set, but gives up, leaving the record pending for
    // its owner, when the target window is gone, when it does not take the
    // record, or when none is set within MAIN_TASK_SYNC_WAIT_MS.
    void Dispatch(std::uint32_t ownerId, const ItemPtr& item, bool sync);
    void Flush();

    static LRESULT RunItem(const CMainThreadTaskItem& item);
    void OnMessage(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    CMainThreadDispatcher();

    // The target, forgetting it once its window is gone (lock held).
    HWND TargetLocked();
    // Runs the record when it is still pending, then finishes it.
    static void RunPending(CMainThreadTaskBook& book, std::uint32_t id);
    void DispatchSync(std::uint32_t ownerId, const ItemPtr& item);

    std::mutex m_lock;
    std::condition_variable m_changed;
    DWORD m_uiThreadId = 0;
    HWND m_target = nullptr;
    bool m_targetGone = false;
    std::map<std::uint32_t, std::map<std::uint32_t, ItemPtr>> m_waiting;
    std::map<std::uint32_t, std::shared_ptr<CMainThreadTaskBook>> m_owners;
};
