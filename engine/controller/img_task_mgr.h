#pragma once
// Turns rows into conversion tasks on the conversion pool, keyed by source
// path, and keeps the second (analysis) pool that is stopped and tested with
// it. UI thread, except the pools themselves.

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "params/img_param.h"
#include "record/image_record.h"
#include "task/task_pool.h"

// What a conversion task is made of when a row is queued.
struct ConvertJob {
    HWND resultWnd = nullptr;
    std::wstring sourcePath;
    ProgressCounter progress; // the row's own counter, shared
    CImgParam param;          // a copy taken at queueing
};
using ConvertTaskMaker = std::function<std::shared_ptr<ITask>(const ConvertJob&)>;

class CImgTaskMgr {
public:
    CImgTaskMgr() = default;
    CImgTaskMgr(const CImgTaskMgr&) = delete;
    CImgTaskMgr& operator=(const CImgTaskMgr&) = delete;

    // Makes and queues the row's conversion task with a copy of the live
    // parameters; false when the pool already holds a task for the path (the
    // row is then left as it was).
    bool QueueConvert(const std::shared_ptr<CIImage>& row);
    // Stops the path's conversion task; true when there was one.
    bool CancelConvert(const std::wstring& path);
    // True when the pool still holds a task for the path that was stopped:
    // it leaves the pool as soon as its run returns.
    bool HasStoppedConvert(const std::wstring& path) const;
    bool HasConvert(const std::wstring& path) const;

    // Queues an import check of the path on the analysis pool, reporting to
    // the result window; false when the pool already holds that path.
    bool QueueAnalyze(const std::wstring& path);
    bool CancelAnalyze(const std::wstring& path);
    bool HasAnalyze(const std::wstring& path) const { return m_analyzePool.HasTask(path); }
    // The output path a conversion of the source would start from with the
    // live parameters (MakeOutputPath); creates nothing. Empty without
    // parameters.
    std::wstring GetOutputPath(const std::wstring& path);
    // Stops both pools without waiting for their workers.
    bool StopAll();

    void SetParam(CImgParam* param);
    // The result window and both pools' notify window.
    void SetNotifyWnd(HWND wnd);
    HWND GetNotifyWnd() const { return m_resultWnd; }
    // Both pools' maximum := max(1, count).
    void SetMaxThreads(int count);
    bool IsBusy() const;
    bool IsConvertBusy() const { return m_convertPool.IsBusy(); }
    // Replaces the maker of conversion tasks (null: the conversion job).
    void SetTaskMaker(ConvertTaskMaker maker) { m_maker = std::move(maker); }
    bool IsAnalyzeBusy() const { return m_analyzePool.IsBusy(); }

private:
    std::mutex m_lock;
    HWND m_resultWnd = nullptr;
    CTaskPool m_analyzePool;
    CTaskPool m_convertPool;
    CImgParam* m_param = nullptr;
    ConvertTaskMaker m_maker;
};
