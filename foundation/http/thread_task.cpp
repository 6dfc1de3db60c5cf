/*
 * Moves, starts, stops and joins a bool threadtask. The thread holds its own reference to the
 * shared packaged_task, start clears the stop flags, stop sets them, and a job runs at most once.
 */
#include "http/thread_task.h"

#include <pthread.h>

#include <stdexcept>
#include <utility>

#include "win/debug_output.h"

threadtask<bool>& threadtask<bool>::operator=(threadtask&& other) noexcept
{
    if (this != &other) {
        // Joins the thread this object held first, because assigning to a still joinable
        // std::thread calls std::terminate.
        stop();
        m_job = std::move(other.m_job);
        m_future = std::move(other.m_future);
        m_thread = std::move(other.m_thread);
        m_stop = std::exchange(other.m_stop, nullptr);
        m_atomicStop = std::exchange(other.m_atomicStop, nullptr);
        m_threadId = std::exchange(other.m_threadId, 0);
        m_started = std::exchange(other.m_started, false);
    }
    return *this;
}

bool threadtask<bool>::start()
{
    if (isRunning())
        return true;
    if (!m_job || m_started)
        return false;
    if (m_stop != nullptr)
        *m_stop = 0;
    if (m_atomicStop != nullptr)
        *m_atomicStop = 0;
    join();
    m_thread = std::thread([job = m_job] { (*job)(); });
    m_started = true;
    m_threadId = static_cast<std::uint64_t>(m_thread.native_handle());
    if (m_threadId == 0)
        throw std::runtime_error("threadtask<bool>::start");
    return true;
}

int threadtask<bool>::stop()
{
    if (m_stop != nullptr)
        *m_stop = 1;
    if (m_atomicStop != nullptr)
        *m_atomicStop = 1;
    join();
    // With the job gone, start returns false, so a stopped task cannot run again. m_future stays,
    // so finished() still answers.
    m_job.reset();
    m_stop = nullptr;
    m_atomicStop = nullptr;
    m_threadId = 0;
    return 0;
}

void threadtask<bool>::join()
{
    if (!m_thread.joinable())
        return;
    if (m_thread.get_id() == std::this_thread::get_id()) {
        // A thread cannot wait for itself; it ends on its own.
        OutputDebugStringW(L"err: thread id is same");
        // Detached so the std::thread is not left joinable, which would terminate the process in
        // its destructor.
        m_thread.detach();
        return;
    }
    m_thread.join();
}
