#include "controller/img_task_mgr.h"

#include <algorithm>

#include "analysis/analyze_task.h"
#include "job/convert_task.h"

namespace {

std::shared_ptr<ITask> MakeConvertTask(const ConvertJob& job)
{
    auto task = std::make_shared<CConvertTask>();
    task->m_resultWnd = job.resultWnd;
    task->m_sourcePath = job.sourcePath;
    task->m_progress = job.progress;
    task->m_param = job.param;
    return task;
}

} // namespace

bool CImgTaskMgr::QueueConvert(const std::shared_ptr<CIImage>& row)
{
    if (!row || m_convertPool.HasTask(row->m_sourcePath))
        return false;
    row->m_progress->store(0);
    ConvertJob job;
    job.resultWnd = m_resultWnd;
    job.sourcePath = row->m_sourcePath;
    job.progress = row->m_progress;
    {
        std::lock_guard guard(m_lock);
        if (m_param != nullptr)
            job.param = *m_param;
    }
    std::shared_ptr<ITask> task = m_maker ? m_maker(job) : MakeConvertTask(job);
    // The pool's answer counts: a row whose task was not taken must not be
    // shown as converting, for no result would ever come for it.
    return m_convertPool.AddTask(row->m_sourcePath, task);
}

bool CImgTaskMgr::CancelConvert(const std::wstring& path) { return m_convertPool.StopTask(path); }

bool CImgTaskMgr::HasStoppedConvert(const std::wstring& path) const
{
    const std::int32_t state = m_convertPool.GetTaskState(path);
    return state != -1 && (static_cast<std::uint32_t>(state) & (TASK_STATE_STOP_REQ | TASK_STATE_STOPPED)) != 0;
}

bool CImgTaskMgr::HasConvert(const std::wstring& path) const { return m_convertPool.HasTask(path); }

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
