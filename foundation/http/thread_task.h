#pragma once
// One job run on a thread of its own, with optional stop flags that the job
// watches. Stopping sets the flags and joins; a thread never joins itself
// (that is reported on the debugger output and the thread is let go).

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <thread>

template <typename R>
class threadtask;

template <>
class threadtask<bool> {
public:
    threadtask() = default;
    explicit threadtask(std::function<bool()> job)
        : m_job(std::make_shared<std::packaged_task<bool()>>(std::move(job))), m_future(m_job->get_future())
    {
    }
    threadtask(threadtask&& other) noexcept { *this = std::move(other); }
    threadtask& operator=(threadtask&& other) noexcept;
    threadtask(const threadtask&) = delete;
    threadtask& operator=(const threadtask&) = delete;
    ~threadtask() { stop(); }

    // True when started now or already running; false without a job or when
    // the job has already run.
    bool start();
    // Sets the stop flags, joins and releases the job; returns 0.
    int stop();
    void join();
    bool isRunning() const { return m_thread.joinable() && !finished(); }
    bool hasThread() const { return m_thread.joinable(); }
    bool finished() const
    {
        return m_future.valid() && m_future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }
    void setStopFlag(std::uint8_t* stop) { m_stop = stop; }
    void setAtomicStopFlag(std::atomic<std::uint8_t>* stop) { m_atomicStop = stop; }
    std::uint64_t threadId() const { return m_threadId; }

private:
    // Shared with the thread, so the task object may move while it runs.
    std::shared_ptr<std::packaged_task<bool()>> m_job;
    std::future<bool> m_future;
    std::thread m_thread;
    std::uint8_t* m_stop = nullptr;
    std::atomic<std::uint8_t>* m_atomicStop = nullptr;
    std::uint64_t m_threadId = 0;
    bool m_started = false;
};
