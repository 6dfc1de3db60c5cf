#pragma once
// A conversion task for the batch tests: it waits at a gate, counts how many
// run at once and reports a scripted outcome with the real sent message.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "controller/img_task_mgr.h"
#include "job/task_result.h"
#include "task/task.h"

namespace ctrltest {

struct FakeScript {
    std::mutex lock;
    std::condition_variable cv;
    bool open = true;
    std::set<std::wstring> failing;
    // Paths whose task waits, gate open or not, until let go (or stopped).
    std::set<std::wstring> held;
    // Paths whose task does not hear a stop until let go, as a picture coded
    // in one piece inside its decoder.
    std::set<std::wstring> deaf;
    // Paths whose task, after reporting, stays in the pool until released.
    std::set<std::wstring> holdAfterReport;
    bool released = false;
    std::atomic<int> running{0};
    std::atomic<int> maxRunning{0};
    std::atomic<int> made{0};
    // Tasks whose Run began.
    std::atomic<int> ran{0};
    // The paths in the order their tasks were made.
    std::vector<std::wstring> order;

    void Open()
    {
        std::lock_guard guard(lock);
        open = true;
        cv.notify_all();
    }
    void LetGo(const std::wstring& path)
    {
        std::lock_guard guard(lock);
        held.erase(path);
        deaf.erase(path);
        cv.notify_all();
    }
    void Release()
    {
        std::lock_guard guard(lock);
        released = true;
        cv.notify_all();
    }
    // The threads that ran a task of this script.
    std::size_t Workers()
    {
        std::lock_guard guard(lock);
        return workers.size();
    }
    std::set<std::thread::id> workers;
};

class FakeConvertTask : public ITask {
public:
    FakeConvertTask(std::shared_ptr<FakeScript> script, ConvertJob job)
        : m_script(std::move(script)), m_job(std::move(job))
    {
    }

    bool Run() override
    {
        if (m_claimed.exchange(true))
            return true;
        ++m_script->ran;
        {
            std::lock_guard guard(m_script->lock);
            m_script->workers.insert(std::this_thread::get_id());
        }
        const int now = ++m_script->running;
        int seen = m_script->maxRunning.load();
        while (now > seen && !m_script->maxRunning.compare_exchange_weak(seen, now)) {
        }
        {
            std::unique_lock guard(m_script->lock);
            m_script->cv.wait_for(guard, std::chrono::seconds(20), [this] {
                if (m_script->deaf.count(m_job.sourcePath) != 0)
                    return false;
                return (m_script->open && m_script->held.count(m_job.sourcePath) == 0) || m_cancel.load();
            });
        }
        --m_script->running;
        m_job.progress->store(100);
        Report(m_cancel.load());
        if (m_script->holdAfterReport.count(m_job.sourcePath) != 0) {
            std::unique_lock guard(m_script->lock);
            m_script->cv.wait_for(guard, std::chrono::seconds(20), [this] { return m_script->released; });
        }
        return true;
    }

    void Cancel() override
    {
        {
            std::lock_guard guard(m_script->lock);
            m_cancel = true;
            m_script->cv.notify_all();
        }
        if (!m_claimed.exchange(true)) {
            m_job.progress->store(100);
            Report(true);
        }
    }

private:
    void Report(bool cancelled)
    {
        auto result = std::make_unique<CImgTaskResult>();
        result->m_sourcePath = m_job.sourcePath;
        result->m_generation = m_job.generation;
        result->m_cancelled = cancelled ? 1 : 0;
        bool fails = false;
        {
            std::lock_guard guard(m_script->lock);
            fails = m_script->failing.count(m_job.sourcePath) != 0;
        }
        result->m_status = fails ? IMG_RESULT_FAILED : IMG_RESULT_CONVERTED;
        if (fails)
            result->m_errorText = L"cannot convert";
        else
            result->m_outputPath = m_job.sourcePath + L".png"; // only named, never written
        SendTaskResult(m_job.resultWnd, WM_IMG_CONVERT_RESULT, std::move(result), 0);
    }

    std::shared_ptr<FakeScript> m_script;
    ConvertJob m_job;
    std::atomic<bool> m_claimed{false};
    std::atomic<bool> m_cancel{false};
};

inline ConvertTaskMaker FakeMaker(std::shared_ptr<FakeScript> script)
{
    return [script](const ConvertJob& job) -> std::shared_ptr<ITask> {
        ++script->made;
        {
            std::lock_guard guard(script->lock);
            script->order.push_back(job.sourcePath);
        }
        return std::make_shared<FakeConvertTask>(script, job);
    };
}

} // namespace ctrltest
