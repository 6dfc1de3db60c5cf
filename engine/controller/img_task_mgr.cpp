#include "controller/img_task_mgr.h"

#include <algorithm>

#include "analysis/analyze_task.h"
#include "job/convert_task.h"

namespace {

std::shared_ptr<ITask> MakeConvertTask(const ConvertJob& job)
{
    auto task = std::make_shared<CConvertTask>(job.param);
    task->m_resultWnd = job.resultWnd;
    task->m_sourcePath = job.sourcePath;
    task->m_generation = job.generation;
    task->m_progress = job.progress;
    return task;
}

} // namespace

std::wstring CImgTaskMgr::ConvertKey(const std::wstring& path, std::uint64_t generation)
{
    // A NUL never occurs in a path, so no two (path, generation) pairs meet.
    return path + L'\0' + std::to_wstring(generation);
}

bool CImgTaskMgr::QueueConvert(const std::shared_ptr<CIImage>& row)
{
    if (!row || IsConverting(row->m_sourcePath))
        return false;
    const std::uint64_t generation = ++m_lastGeneration;
    // A fresh counter: the earlier task, still leaving, may write its last
    // figure into the one it was given.
    row->m_progress = std::make_shared<std::atomic<std::int32_t>>(0);
    std::unique_lock guard(m_lock);
    // The parameters copied straight in: a default record is dear (see
    // CImgConvertTask).
    const ConvertJob job{.resultWnd = m_resultWnd,
                         .sourcePath = row->m_sourcePath,
                         .generation = generation,
                         .progress = row->m_progress,
                         .param = m_param != nullptr ? *m_param : CImgParam()};
    guard.unlock();
    std::shared_ptr<ITask> task = m_maker ? m_maker(job) : MakeConvertTask(job);
    // The pool's answer counts: a row whose task was not taken must not be
    // shown as converting, for no result would ever come for it.
    if (!m_convertPool.AddTask(ConvertKey(row->m_sourcePath, generation), task))
        return false;
    Queued& queued = m_queued[row->m_sourcePath];
    if (queued.current == 0)
        ++m_current;
    queued.current = generation;
    queued.keys.push_back(generation);
    return true;
}

bool CImgTaskMgr::CancelConvert(const std::wstring& path)
{
    const auto it = m_queued.find(path);
    if (it == m_queued.end() || it->second.current == 0)
        return false;
    // A waiting task answers from inside the stop: the entry stays for it.
    return m_convertPool.StopTask(ConvertKey(path, it->second.current));
}

bool CImgTaskMgr::StopConvertNow(const std::wstring& path)
{
    auto it = m_queued.find(path);
    if (it == m_queued.end() || it->second.current == 0)
        return false;
    const std::uint64_t generation = it->second.current;
    m_convertPool.StopTask(ConvertKey(path, generation));
    // A waiting task has answered from inside the stop, and that answer
    // counted; a running one is left.
    it = m_queued.find(path);
    if (it == m_queued.end() || it->second.current != generation)
        return false;
    EndCurrent(it->second);
    m_left.push_back(ConvertKey(path, generation));
    return true;
}

std::vector<std::wstring> CImgTaskMgr::LeaveRunningConverts()
{
    std::vector<std::wstring> running;
    for (const auto& [path, queued] : m_queued)
        if (queued.current != 0 && m_convertPool.HasTask(ConvertKey(path, queued.current)))
            running.push_back(path);
    std::erase_if(running, [&](const std::wstring& path) { return !StopConvertNow(path); });
    return running;
}

void CImgTaskMgr::ForgetUnanswered()
{
    if (m_current == 0 || m_convertPool.IsBusy())
        return;
    // A task still in the table waits for a worker that is only starting.
    for (auto& [path, queued] : m_queued)
        if (queued.current != 0 && !m_convertPool.HasTask(ConvertKey(path, queued.current)))
            EndCurrent(queued);
}

bool CImgTaskMgr::HasLeftConvert()
{
    std::erase_if(m_left, [&](const std::wstring& key) { return !m_convertPool.HasTask(key); });
    return !m_left.empty();
}

void CImgTaskMgr::EndCurrent(Queued& queued)
{
    if (queued.current != 0)
        --m_current;
    queued.current = 0;
}

bool CImgTaskMgr::IsConverting(const std::wstring& path) const
{
    const auto it = m_queued.find(path);
    if (it == m_queued.end() || it->second.current == 0)
        return false;
    const std::int32_t state = m_convertPool.GetTaskState(ConvertKey(path, it->second.current));
    // Stopped, or gone without answering: a new queueing may start.
    return state != -1 && (static_cast<std::uint32_t>(state) & (TASK_STATE_STOP_REQ | TASK_STATE_STOPPED)) == 0;
}

bool CImgTaskMgr::HasConvert(const std::wstring& path) const
{
    const auto it = m_queued.find(path);
    if (it == m_queued.end())
        return false;
    return std::any_of(it->second.keys.begin(), it->second.keys.end(),
                       [&](std::uint64_t generation) { return m_convertPool.HasTask(ConvertKey(path, generation)); });
}

bool CImgTaskMgr::TakeConvertResult(const std::wstring& path, std::uint64_t generation)
{
    const auto it = m_queued.find(path);
    if (it == m_queued.end() || generation == 0 || it->second.current != generation)
        return false;
    Queued& queued = it->second;
    EndCurrent(queued);
    // The generations whose tasks have left need no keeping.
    std::erase_if(queued.keys, [&](std::uint64_t older) {
        return older != generation && !m_convertPool.HasTask(ConvertKey(path, older));
    });
    return true;
}

void CImgTaskMgr::ForgetConvert(const std::wstring& path)
{
    CancelConvert(path);
    if (const auto it = m_queued.find(path); it != m_queued.end()) {
        EndCurrent(it->second);
        m_queued.erase(it);
    }
}

bool CImgTaskMgr::QueueAnalyze(const std::wstring& path)
{
    if (m_analyzePool.HasTask(path))
        return false;
    auto task = std::make_shared<CInitTask>();
    task->m_sourcePath = path;
    task->m_resultWnd = m_resultWnd;
    return m_analyzePool.AddTask(path, task);
}

std::wstring CImgTaskMgr::GetOutputPath(const std::wstring& path)
{
    std::lock_guard guard(m_lock);
    return m_param != nullptr ? MakeOutputPath(path, *m_param) : std::wstring();
}

bool CImgTaskMgr::CancelAnalyze(const std::wstring& path) { return m_analyzePool.StopTask(path); }

bool CImgTaskMgr::StopAll()
{
    if (m_analyzePool.StopAll(false))
        m_convertPool.StopAll(false);
    return true;
}

void CImgTaskMgr::ForgetAll()
{
    StopAll();
    m_queued.clear();
    m_current = 0;
}

void CImgTaskMgr::SetParam(CImgParam* param)
{
    std::lock_guard guard(m_lock);
    m_param = param;
}

void CImgTaskMgr::SetNotifyWnd(HWND wnd)
{
    m_resultWnd = wnd;
    m_analyzePool.SetNotifyWnd(wnd);
    m_convertPool.SetNotifyWnd(wnd);
}

void CImgTaskMgr::SetMaxThreads(int count)
{
    const int threads = std::max(1, count);
    m_analyzePool.SetMaxThreads(threads);
    m_convertPool.SetMaxThreads(threads);
}

bool CImgTaskMgr::IsBusy() const { return m_analyzePool.IsBusy() || m_convertPool.IsBusy(); }
