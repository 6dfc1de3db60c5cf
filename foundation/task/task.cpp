/*
 * Keeps a task's thread handle and runs or resumes that thread under the task's lock; the task
 * owns the handle and closes it when it is replaced or destroyed.
 */
#include "task/task.h"

#include "win/thread.h"

ITask::~ITask()
{
    if (m_thread != INVALID_HANDLE_VALUE)
        CloseHandle(m_thread);
}

bool ITask::CancelWithCode(std::uint32_t /*code*/) { return true; }

void ITask::Lock() { m_lock.lock(); }

void ITask::Unlock() { m_lock.unlock(); }

void ITask::SetThreadHandle(HANDLE thread)
{
    // Setting the same handle again keeps it open instead of closing what is stored.
    if (m_thread != INVALID_HANDLE_VALUE && m_thread != thread)
        CloseHandle(m_thread);
    m_thread = thread;
}

bool ITask::BindThread()
{
    // The handle is made before the lock is taken, and Run starts after the lock is released, so
    // Run can take the lock itself.
    const HANDLE thread = DuplicateCurrentThreadHandle();
    Lock();
    SetThreadHandle(thread);
    Unlock();
    return Run();
}

bool ITask::ResumeTaskThread()
{
    Lock();
    const HANDLE thread = m_thread;
    const bool resume = GetState() != 0 && thread != INVALID_HANDLE_VALUE;
    if (resume)
        ResumeThread(thread);
    Unlock();
    return true;
}

HANDLE DuplicateCurrentThreadHandle()
{
    HANDLE thread = INVALID_HANDLE_VALUE;
    // A duplicate is a real handle that other threads can use to suspend or resume this thread,
    // which the bare current-thread handle is not.
    if (!DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &thread, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
        return INVALID_HANDLE_VALUE;
    return thread;
}
