#pragma once
// Runs tasks kept under a wide-string key on worker threads that it starts
// itself, never more active workers than its maximum.
//
// Adding a task starts a worker while fewer than max are active; a worker
// takes waiting tasks in the order they were added and ends when none is
// left. When a worker leaves and no worker is active any more, the pool posts
// WM_TASK_ALL_DONE to its notify window, and when no worker is alive,
// WM_TASK_ALL_EXIT (wParam: the user object's address or 0; lParam: the pool).
//
// Stopping is cooperative: the task's Cancel runs on the stopping thread and
// no thread is killed. Pausing is cooperative too: a paused task's worker
// stops at its next suspension point (before or after Run, or wherever the
// task calls win::SuspensionPoint) and goes on when the task is resumed or
// stopped.
//
// Locks: the thread list, the counters, the task table, the notify window,
// and each task's own. The table lock is taken inside a task's lock (to
// remove the task) and inside the counter lock (when a worker decides to
// leave); it is never held while another is taken. No lock is held while Run
// or Cancel runs or a message is posted.
//
// StopAll(true) and the destructor wait for the workers on the calling
// thread: a caller whose tasks wait for that thread (by sending it window
// messages, say) must stop with wait = false.

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "task/kv_vector.h"
#include "task/task.h"
#include "task/thread_counter.h"
#include "win/messages.h"

inline constexpr UINT WM_TASK_ALL_DONE = WM_USER + 932;
inline constexpr UINT WM_TASK_ALL_EXIT = WM_USER + 933;

class CTaskPool {
public:
    CTaskPool();
    // max := max(1, maxThreads)
    explicit CTaskPool(int maxThreads);
    CTaskPool(const CTaskPool&) = delete;
    CTaskPool& operator=(const CTaskPool&) = delete;
    // StopAll(true), then the user object is released.
    ~CTaskPool();

    // Stored unchanged (below 1, no worker starts).
    void SetMaxThreads(int maxThreads);
    void SetNotifyWnd(HWND wnd);
    void SetUserObject(std::shared_ptr<void> object);

    // Queues the task under `key` and starts a worker if fewer than max are
    // active. A key already in the table keeps its task: the new one is
    // dropped, no worker starts, and the result is false. A null task throws
    // std::invalid_argument; a thread that cannot be started throws
    // std::system_error (the task stays queued).
    bool AddTask(const std::wstring& key, std::shared_ptr<ITask> task);
    bool HasTask(const std::wstring& key) const;

    // A waiting task leaves the table at once; a running one stays until its
    // Run returns. Either way its Cancel runs on this thread. False when the
    // key is absent.
    bool StopTask(const std::wstring& key);
    bool StopTaskWithCode(const std::wstring& key, std::uint32_t code);
    // Stops every task; with wait, also joins every worker and empties the table.
    bool StopAll(bool wait);
    bool StopAllWithCode(bool wait, std::uint32_t code);
    // Takes every waiting task out of the table in one step, marked stopped,
    // and hands them back in table order; running tasks stay as they are.
    // No worker runs them, and their Cancel is not called: the caller calls
    // it (the only call such a task gets), whenever it suits.
    std::vector<std::shared_ptr<ITask>> TakeWaiting();

    bool PauseTask(const std::wstring& key);
    bool ResumeTask(const std::wstring& key);
    bool PauseAll();
    bool ResumeAll();

    // True while any worker is alive (active or paused). Tasks waiting with no
    // worker alive do not count.
    bool IsBusy() const;
    std::vector<std::wstring> GetKeys() const;
    std::uint64_t GetTaskCount() const;
    // The task's state word, -1 when the key is absent.
    std::int32_t GetTaskState(const std::wstring& key) const;
    // Tasks in the table minus paused workers.
    std::int64_t GetUnpausedCount() const;

    // Joins every worker thread, writing "线程取消： id <n>" for each to the
    // debugger output. On one of the pool's own workers it throws
    // std::system_error (resource_deadlock_would_occur) instead of waiting
    // for itself.
    void JoinAll();
    // Starts workers while fewer than max are active and a task waits.
    void TopUpWorkers();

private:
    struct Worker {
        std::thread thread;
        std::promise<DWORD> idPromise;
        std::shared_future<DWORD> id;
        std::atomic<bool> ended{false};
    };

    bool StartWorker();
    void WorkerLoop(Worker* self);
    bool WorkerPass();
    void RunTask(const std::shared_ptr<ITask>& task);
    void ResumeNow(const std::shared_ptr<ITask>& task);
    bool MarkStop(const std::shared_ptr<ITask>& task);
    void CarryOutStop(const std::shared_ptr<ITask>& task, std::optional<std::uint32_t> code);
    bool MarkPause(const std::shared_ptr<ITask>& task);
    void CarryOutPause(const std::shared_ptr<ITask>& task);
    bool MarkResume(const std::shared_ptr<ITask>& task);
    bool StopOne(const std::wstring& key, std::optional<std::uint32_t> code);
    bool StopEvery(bool wait, std::optional<std::uint32_t> code);
    // Marks the tasks not in `met` for a stop (only the waiting ones when
    // `waitingOnly`, as stopped) and takes the waiting ones out of the table
    // in one step; the running ones marked join `met`. The tasks marked, in
    // table order.
    std::vector<std::shared_ptr<ITask>> MarkStopPass(std::vector<std::shared_ptr<ITask>>& met, bool waitingOnly);

    void ForEachTask(const std::function<void(const std::shared_ptr<ITask>&)>& action);
    // The first index whose task matches, KVVECTOR_NO_INDEX if none; table lock held.
    std::uint64_t FindLocked(const std::function<bool(const std::shared_ptr<ITask>&)>& match) const;
    // The task at `index` in table order, empty past the end. The guard is
    // the caller's hold on the table lock: an index means nothing without it.
    std::shared_ptr<ITask> GetTaskAt(const std::lock_guard<std::mutex>& tableLock, std::uint64_t index) const;
    std::shared_ptr<ITask> FindFirstTask(std::uint32_t bits) const;
    bool InTable(const std::shared_ptr<ITask>& task) const;
    bool HasPendingTask() const;
    std::shared_ptr<ITask> GetTask(const std::wstring& key) const;
    void RemoveTask(const std::shared_ptr<ITask>& task);
    void RemoveTaskByKey(const std::wstring& key);
    void Notify(UINT message, LPARAM lParam);

    std::mutex m_threadLock;
    std::vector<std::unique_ptr<Worker>> m_threads;

    CThreadCounter m_counter;

    mutable std::mutex m_tableLock;
    KVVector<std::wstring, std::shared_ptr<ITask>> m_tasks;

    std::mutex m_notifyLock;
    HWND m_notifyWnd = nullptr;
    std::shared_ptr<void> m_userObject;
};
