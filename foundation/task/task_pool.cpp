#include "task/task_pool.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <system_error>

#include "win/debug_output.h"
#include "win/message_loop.h"
#include "win/thread.h"
#include "win/window.h"

namespace {

// Holds a task's lock for one scope.
class TaskLock {
public:
    explicit TaskLock(ITask& task) : m_task(task) { m_task.Lock(); }
    ~TaskLock() { m_task.Unlock(); }
    TaskLock(const TaskLock&) = delete;
    TaskLock& operator=(const TaskLock&) = delete;

private:
    ITask& m_task;
};

} // namespace

CTaskPool::CTaskPool() = default;

CTaskPool::CTaskPool(int maxThreads) { m_counter.SetMax(std::max(1, maxThreads)); }

CTaskPool::~CTaskPool()
{
    StopAll(true);
    std::shared_ptr<void> user;
    {
        std::lock_guard guard(m_notifyLock);
        user.swap(m_userObject);
    }
}

void CTaskPool::SetMaxThreads(int maxThreads) { m_counter.SetMax(maxThreads); }

void CTaskPool::SetNotifyWnd(HWND wnd)
{
    std::lock_guard guard(m_notifyLock);
    m_notifyWnd = wnd;
}

void CTaskPool::SetUserObject(std::shared_ptr<void> object)
{
    // The old object is released when `object` goes, after the lock is left.
    std::lock_guard guard(m_notifyLock);
    m_userObject.swap(object);
}

bool CTaskPool::AddTask(const std::wstring& key, std::shared_ptr<ITask> task)
{
    if (!task)
        throw std::invalid_argument("CTaskPool::AddTask: the task is null");
    {
        // Tested and inserted in one step: Insert would replace a task that
        // another thread queued under the same key in between.
        std::lock_guard guard(m_tableLock);
        if (m_tasks.IndexOf(key) != KVVECTOR_NO_INDEX)
            return false;
        m_tasks.Insert(key, std::move(task));
    }
    StartWorker();
    return true;
}

bool CTaskPool::HasTask(const std::wstring& key) const
{
    std::lock_guard guard(m_tableLock);
    return m_tasks.IndexOf(key) != KVVECTOR_NO_INDEX;
}

bool CTaskPool::StopTask(const std::wstring& key) { return StopOne(key, std::nullopt); }

bool CTaskPool::StopTaskWithCode(const std::wstring& key, std::uint32_t code) { return StopOne(key, code); }

bool CTaskPool::StopAll(bool wait) { return StopEvery(wait, std::nullopt); }

bool CTaskPool::StopAllWithCode(bool wait, std::uint32_t code) { return StopEvery(wait, code); }

bool CTaskPool::StopOne(const std::wstring& key, std::optional<std::uint32_t> code)
{
    std::shared_ptr<ITask> task = GetTask(key);
    if (!task)
        return false;
    MarkStop(task);
    CarryOutStop(task, code);
    return true;
}

bool CTaskPool::StopEvery(bool wait, std::optional<std::uint32_t> code)
{
    // A pass marks every task it has not met yet and takes the waiting ones
    // out of the table in one step (one at a time, each removal renumbered
    // the whole table: 10,000 waiting tasks took a third of a second). The
    // stops are carried out after the pass; a task that a Cancel queued
    // meanwhile is met by the next pass. A running task stays until its Run
    // returns and is met once.
    std::vector<std::shared_ptr<ITask>> met;
    for (;;) {
        std::vector<std::shared_ptr<ITask>> marked = MarkStopPass(met, false);
        if (marked.empty())
            break;
        for (const std::shared_ptr<ITask>& task : marked)
            CarryOutStop(task, code);
    }
    if (wait) {
        JoinAll();
        KVVector<std::wstring, std::shared_ptr<ITask>> gone;
        {
            std::lock_guard guard(m_tableLock);
            std::swap(gone, m_tasks);
        }
        // The tasks are released here, after the lock is left.
    }
    return true;
}

std::vector<std::shared_ptr<ITask>> CTaskPool::TakeWaiting()
{
    std::vector<std::shared_ptr<ITask>> met;
    return MarkStopPass(met, true);
}

std::vector<std::shared_ptr<ITask>> CTaskPool::MarkStopPass(std::vector<std::shared_ptr<ITask>>& met, bool waitingOnly)
{
    std::vector<std::shared_ptr<ITask>> tasks;
    {
        std::lock_guard guard(m_tableLock);
        tasks.reserve(m_tasks.Size());
        for (std::uint64_t index = 0; std::shared_ptr<ITask> task = GetTaskAt(guard, index); ++index)
            tasks.push_back(std::move(task));
    }
    std::erase_if(tasks, [&met](const std::shared_ptr<ITask>& task) {
        return std::find(met.begin(), met.end(), task) != met.end();
    });
    // Marked under each task's own lock, as MarkStop does, but left in the
    // table until all are marked: no worker takes a task that is no longer
    // waiting, and the table lock is never taken inside a task's lock here.
    bool leaving = false;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        std::shared_ptr<ITask> task = std::move(tasks[i]);
        TaskLock guard(*task);
        if (task->HasState(TASK_STATE_RUNNING)) {
            if (waitingOnly)
                continue;
            task->AddState(TASK_STATE_STOP_REQ);
            met.push_back(task);
        } else {
            task->RemoveState(TASK_STATE_WAITING);
            // Taken out unstopped, the task's Cancel is its taker's to call.
            task->AddState(waitingOnly ? TASK_STATE_STOPPED : TASK_STATE_STOP_REQ);
            leaving = true;
        }
        tasks[kept++] = std::move(task);
    }
    tasks.resize(kept);
    if (leaving) {
        // A task that never ran and carries a stop was marked just now: one
        // stopped while waiting before has left the table already.
        std::lock_guard guard(m_tableLock);
        m_tasks.EraseIf([](const std::shared_ptr<ITask>& task) {
            return !task->HasState(TASK_STATE_RUNNING) &&
                   (task->GetState() & (TASK_STATE_STOP_REQ | TASK_STATE_STOPPED)) != 0;
        });
    }
    return tasks;
}

bool CTaskPool::PauseTask(const std::wstring& key)
{
    std::shared_ptr<ITask> task = GetTask(key);
    if (!task)
        return false;
    if (MarkPause(task))
        CarryOutPause(task);
    return true;
}

bool CTaskPool::ResumeTask(const std::wstring& key)
{
    std::shared_ptr<ITask> task = GetTask(key);
    if (!task)
        return false;
    if (MarkResume(task))
        ResumeNow(task);
    return true;
}

bool CTaskPool::PauseAll()
{
    ForEachTask([this](const std::shared_ptr<ITask>& task) { MarkPause(task); });
    StartWorker();
    return true;
}

bool CTaskPool::ResumeAll()
{
    ForEachTask([this](const std::shared_ptr<ITask>& task) {
        if (MarkResume(task))
            StartWorker();
    });
    return true;
}

void CTaskPool::ForEachTask(const std::function<void(const std::shared_ptr<ITask>&)>& action)
{
    // Over a copy of the table: a task that leaves meanwhile (its Run ended,
    // it was stopped) moves the ones after it down, and a walk by index would
    // pass over the next. `action` runs without the table lock, which comes
    // after a task's own lock (MarkStop takes it inside); a task that has
    // left by its turn is passed over.
    std::vector<std::shared_ptr<ITask>> tasks;
    {
        std::lock_guard guard(m_tableLock);
        for (std::uint64_t index = 0; std::shared_ptr<ITask> task = GetTaskAt(guard, index); ++index)
            tasks.push_back(std::move(task));
    }
    for (const std::shared_ptr<ITask>& task : tasks) {
        if (InTable(task))
            action(task);
    }
}

bool CTaskPool::IsBusy() const { return m_counter.HasActive() || m_counter.GetPaused() > 0; }

std::vector<std::wstring> CTaskPool::GetKeys() const
{
    std::lock_guard guard(m_tableLock);
    return m_tasks.GetKeys();
}

std::uint64_t CTaskPool::GetTaskCount() const
{
    std::lock_guard guard(m_tableLock);
    return m_tasks.Size();
}

std::int32_t CTaskPool::GetTaskState(const std::wstring& key) const
{
    std::shared_ptr<ITask> task = GetTask(key);
    return task ? static_cast<std::int32_t>(task->GetState()) : -1;
}

std::int64_t CTaskPool::GetUnpausedCount() const
{
    return static_cast<std::int64_t>(GetTaskCount()) - m_counter.GetPaused();
}

void CTaskPool::JoinAll()
{
    for (;;) {
        std::unique_ptr<Worker> worker;
        {
            std::lock_guard guard(m_threadLock);
            if (m_threads.empty())
                return;
            if (m_threads.front()->thread.get_id() == std::this_thread::get_id())
                throw std::system_error(std::make_error_code(std::errc::resource_deadlock_would_occur),
                                        "CTaskPool::JoinAll on one of the pool's own workers");
            worker = std::move(m_threads.front());
            m_threads.erase(m_threads.begin());
        }
        OutputDebugStringW((L"线程取消： id " + std::to_wstring(worker->id.get()) + L"\n").c_str());
        if (!worker->thread.joinable())
            continue;
        try {
            worker->thread.join();
        } catch (...) {
            // Keep the thread object: destroying a joinable one ends the process.
            std::lock_guard guard(m_threadLock);
            m_threads.insert(m_threads.begin(), std::move(worker));
            throw;
        }
    }
}

void CTaskPool::TopUpWorkers()
{
    while (FindFirstTask(TASK_STATE_WAITING) && StartWorker()) {
    }
}

bool CTaskPool::StartWorker()
{
    // The worker is counted before it runs, so that workers started in quick
    // succession never all find themselves over the maximum and leave while
    // tasks wait.
    if (!m_counter.ReserveWorker())
        return false;
    std::lock_guard guard(m_threadLock);
    // Workers that have left their loop are joined here (a moment's wait at
    // most), so a long-lived pool does not collect ended threads.
    std::erase_if(m_threads, [](const std::unique_ptr<Worker>& worker) {
        if (!worker->ended.load())
            return false;
        worker->thread.join();
        return true;
    });
    auto worker = std::make_unique<Worker>();
    worker->id = worker->idPromise.get_future().share();
    Worker* self = worker.get();
    try {
        m_threads.push_back(std::move(worker));
        self->thread = std::thread(&CTaskPool::WorkerLoop, this, self);
    } catch (...) {
        if (!m_threads.empty() && m_threads.back().get() == self)
            m_threads.pop_back();
        m_counter.OnWorkerExit();
        throw;
    }
    return true;
}

void CTaskPool::WorkerLoop(Worker* self)
{
    self->idPromise.set_value(GetCurrentThreadId());
    std::optional<CStateUtil> state;
    while (!state) {
        while (WorkerPass()) {
        }
        // A task added while this worker was on its way out found it still
        // counted and started no worker: the worker stays for it. So the
        // pair below is posted only when no worker is active (or alive) and
        // no task waits for one.
        state = m_counter.TryWorkerExit([this] { return HasPendingTask(); });
    }
    if (state->Has(POOL_STATE_NO_ACTIVE))
        Notify(WM_TASK_ALL_DONE, reinterpret_cast<LPARAM>(this));
    if (state->Has(POOL_STATE_NO_THREAD))
        Notify(WM_TASK_ALL_EXIT, reinterpret_cast<LPARAM>(this));
    self->ended.store(true);
}

bool CTaskPool::WorkerPass()
{
    if (m_counter.IsOverMax())
        return false;
    if (std::shared_ptr<ITask> task = FindFirstTask(TASK_STATE_RESUME_REQ)) {
        ResumeNow(task);
        return true;
    }
    if (std::shared_ptr<ITask> task = FindFirstTask(TASK_STATE_WAITING)) {
        RunTask(task);
        return true;
    }
    return false;
}

void CTaskPool::RunTask(const std::shared_ptr<ITask>& task)
{
    {
        TaskLock guard(*task);
        // Stopped, paused before it ran, or taken by another worker: not
        // this worker's to run or to remove.
        if (!task->HasState(TASK_STATE_WAITING))
            return;
        task->RemoveState(TASK_STATE_WAITING);
        task->AddState(TASK_STATE_RUNNING);
        // Stored with RUNNING, so that a pause always finds the thread.
        task->SetThreadHandle(DuplicateCurrentThreadHandle());
    }
    win::SuspensionPoint(); // a pause that came before Run
    task->Run();
    // A paused task's thread waits here until a resume or a stop; the task
    // then leaves the table in the same step as the test, so a pause cannot
    // slip in between and strand it there.
    for (;;) {
        win::SuspensionPoint();
        {
            TaskLock guard(*task);
            if (!task->HasState(TASK_STATE_PAUSED)) {
                RemoveTask(task);
                return;
            }
        }
        // Still paused but not suspended: someone resumed the thread without
        // lifting the pause. Wait for the resume or stop that lifts it.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void CTaskPool::ResumeNow(const std::shared_ptr<ITask>& task)
{
    HANDLE thread = INVALID_HANDLE_VALUE;
    {
        TaskLock guard(*task);
        if (!task->HasState(TASK_STATE_RESUME_REQ))
            return;
        task->RemoveState(TASK_STATE_PAUSED | TASK_STATE_RESUME_REQ);
        task->AddState(TASK_STATE_RESUMED);
        thread = task->m_thread;
    }
    m_counter.IncActive();
    if (thread != INVALID_HANDLE_VALUE)
        ResumeThread(thread);
}

bool CTaskPool::MarkStop(const std::shared_ptr<ITask>& task)
{
    TaskLock guard(*task);
    if (task->HasState(TASK_STATE_RUNNING)) {
        task->AddState(TASK_STATE_STOP_REQ);
        return true;
    }
    task->RemoveState(TASK_STATE_WAITING);
    task->AddState(TASK_STATE_STOP_REQ);
    RemoveTask(task);
    return false;
}

void CTaskPool::CarryOutStop(const std::shared_ptr<ITask>& task, std::optional<std::uint32_t> code)
{
    bool stop = false;
    bool wasPaused = false;
    HANDLE thread = INVALID_HANDLE_VALUE;
    {
        TaskLock guard(*task);
        if (task->HasState(TASK_STATE_STOP_REQ)) {
            if (task->HasState(TASK_STATE_PAUSED)) {
                // The stop resumes the task, which also settles a resume
                // still waiting for a worker (it would count it active twice).
                task->RemoveState(TASK_STATE_PAUSED | TASK_STATE_RESUME_REQ);
                task->AddState(TASK_STATE_RESUMED);
                wasPaused = true;
                thread = task->m_thread;
            }
            task->RemoveState(TASK_STATE_STOP_REQ);
            task->AddState(TASK_STATE_STOPPED);
            stop = true;
        }
    }
    if (wasPaused) {
        m_counter.IncActive();
        if (thread != INVALID_HANDLE_VALUE)
            ResumeThread(thread);
    }
    if (!stop)
        return;
    if (code)
        task->CancelWithCode(*code);
    else
        task->Cancel();
}

bool CTaskPool::MarkPause(const std::shared_ptr<ITask>& task)
{
    TaskLock guard(*task);
    if (task->HasState(TASK_STATE_RUNNING)) {
        // A task whose Run has ended and that has left the table has no
        // thread of its own any more; pausing it would suspend its worker
        // on the next task.
        if (!InTable(task))
            return false;
        if (task->HasState(TASK_STATE_RESUME_REQ))
            task->RemoveState(TASK_STATE_RESUME_REQ);
        else if ((task->GetState() & (TASK_STATE_STOP_REQ | TASK_STATE_STOPPED | TASK_STATE_PAUSED)) == 0)
            task->AddState(TASK_STATE_PAUSE_REQ);
    } else {
        task->RemoveState(TASK_STATE_WAITING);
    }
    return task->HasState(TASK_STATE_PAUSE_REQ);
}

void CTaskPool::CarryOutPause(const std::shared_ptr<ITask>& task)
{
    {
        TaskLock guard(*task);
        if (!task->HasState(TASK_STATE_PAUSE_REQ))
            return;
        task->RemoveState(TASK_STATE_PAUSE_REQ);
        task->AddState(TASK_STATE_PAUSED);
        // Suspended in the same step as PAUSED is set, so that the worker
        // never finds the task paused while its thread runs on.
        if (task->m_thread != INVALID_HANDLE_VALUE)
            SuspendThread(task->m_thread);
    }
    m_counter.DecActive();
    // Another worker carries on with the waiting tasks.
    if (!m_counter.IsAtMax() && static_cast<std::int64_t>(GetTaskCount()) != m_counter.GetPaused())
        StartWorker();
}

bool CTaskPool::MarkResume(const std::shared_ptr<ITask>& task)
{
    {
        TaskLock guard(*task);
        if (!task->HasState(TASK_STATE_STOP_REQ)) {
            if (task->HasState(TASK_STATE_RUNNING)) {
                if (task->HasState(TASK_STATE_PAUSE_REQ))
                    task->RemoveState(TASK_STATE_PAUSE_REQ);
                else if (task->HasState(TASK_STATE_PAUSED))
                    task->AddState(TASK_STATE_RESUME_REQ);
            } else {
                task->AddState(TASK_STATE_WAITING);
            }
        }
    }
    return !m_counter.IsAtMax();
}

std::uint64_t CTaskPool::FindLocked(const std::function<bool(const std::shared_ptr<ITask>&)>& match) const
{
    for (std::uint64_t i = 0; i < m_tasks.Size(); ++i) {
        if (match(m_tasks.At(i)))
            return i;
    }
    return KVVECTOR_NO_INDEX;
}

std::shared_ptr<ITask> CTaskPool::GetTaskAt(const std::lock_guard<std::mutex>&, std::uint64_t index) const
{
    // KVVECTOR_NO_INDEX, a lookup that found nothing, is past the end too.
    return index < m_tasks.Size() ? m_tasks.At(index) : nullptr;
}

std::shared_ptr<ITask> CTaskPool::FindFirstTask(std::uint32_t bits) const
{
    // State words are read without the tasks' locks (they are atomic).
    std::lock_guard guard(m_tableLock);
    return GetTaskAt(guard, FindLocked([bits](const std::shared_ptr<ITask>& task) { return task->HasState(bits); }));
}

bool CTaskPool::HasPendingTask() const
{
    std::lock_guard guard(m_tableLock);
    return FindLocked([](const std::shared_ptr<ITask>& task) {
               return task->HasState(TASK_STATE_WAITING) || task->HasState(TASK_STATE_RESUME_REQ);
           }) != KVVECTOR_NO_INDEX;
}

bool CTaskPool::InTable(const std::shared_ptr<ITask>& task) const
{
    std::lock_guard guard(m_tableLock);
    return FindLocked([&task](const std::shared_ptr<ITask>& entry) { return entry == task; }) != KVVECTOR_NO_INDEX;
}

std::shared_ptr<ITask> CTaskPool::GetTask(const std::wstring& key) const
{
    std::lock_guard guard(m_tableLock);
    return GetTaskAt(guard, m_tasks.IndexOf(key));
}

void CTaskPool::RemoveTask(const std::shared_ptr<ITask>& task)
{
    std::lock_guard guard(m_tableLock);
    // EraseAt ignores the absent index.
    m_tasks.EraseAt(FindLocked([&task](const std::shared_ptr<ITask>& entry) { return entry == task; }));
}

void CTaskPool::RemoveTaskByKey(const std::wstring& key)
{
    std::lock_guard guard(m_tableLock);
    m_tasks.Erase(key);
}

void CTaskPool::Notify(UINT message, LPARAM lParam)
{
    HWND wnd = nullptr;
    std::shared_ptr<void> user;
    {
        std::lock_guard guard(m_notifyLock);
        wnd = m_notifyWnd;
        user = m_userObject;
    }
    if (wnd != nullptr && IsWindow(wnd))
        PostMessageW(wnd, message, reinterpret_cast<WPARAM>(user.get()), lParam);
}
