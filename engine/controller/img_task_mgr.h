#pragma once
// Turns rows into conversion tasks on the conversion pool and keeps the
// second (analysis) pool that is stopped and tested with it. UI thread,
// except the pools themselves.
//
// A conversion task is kept under its source path and a generation drawn
// for each queueing. A row queued again while its earlier task is still
// leaving the pool (stopped, or done with its result already handled) gets
// a new task at once; the earlier task's late answer carries the old
// generation and is ignored (TakeConvertResult). A row stopped at once
// (StopConvertNow) leaves its running task the same way: the task ends in
// the background, on its own seat of the pool, and its answer is ignored.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "params/img_param.h"
#include "record/image_record.h"
#include "task/task_pool.h"

// What a conversion task is made of when a row is queued.
struct ConvertJob {
    HWND resultWnd = nullptr;
    std::wstring sourcePath;
    std::uint64_t generation = 0; // goes back with the result
    ProgressCounter progress;     // the row's own counter, shared
    CImgParam param;              // a copy taken at queueing
};
using ConvertTaskMaker = std::function<std::shared_ptr<ITask>(const ConvertJob&)>;

class CImgTaskMgr {
public:
    CImgTaskMgr() = default;
    CImgTaskMgr(const CImgTaskMgr&) = delete;
    CImgTaskMgr& operator=(const CImgTaskMgr&) = delete;

    // Makes and queues the row's conversion task with a copy of the live
    // parameters and a fresh progress counter; false while the path's
    // current task runs or waits unstopped and has not answered (the row is
    // then left as it was).
    bool QueueConvert(const std::shared_ptr<CIImage>& row);
    // Stops the path's current conversion task; true when there was one.
    // Its cancelled answer still counts.
    bool CancelConvert(const std::wstring& path);
    // Stops the path's current task without waiting for its answer: a task
    // still waiting answers from inside this call, as with CancelConvert; a
    // running one is cancelled (no output of it takes its name from now on)
    // and left to end in the background, its answer out of date. True when
    // a running task was left so: the row is then stopped without an
    // answer, and the caller says so.
    bool StopConvertNow(const std::wstring& path);
    // StopConvertNow for every current task still in the pool (after
    // TakeWaitingConverts: the running ones); the paths whose tasks were
    // left, each to be stopped by the caller.
    std::vector<std::wstring> LeaveRunningConverts();
    // True while some row's current task has not answered (nor been left).
    bool HasCurrentConvert() const { return m_current > 0; }
    // With no worker alive in the conversion pool: a current task that has
    // left the pool without answering never will (its answer was lost), so
    // it stops counting.
    void ForgetUnanswered();
    // True while a task left by StopConvertNow is still in the pool.
    bool HasLeftConvert();
    // True while the path's current task is queued and has not answered.
    bool IsConverting(const std::wstring& path) const;
    // True while any task of the path, current or out of date, is still in
    // the pool.
    bool HasConvert(const std::wstring& path) const;
    // Takes a result's answer for its path: true when it is the current
    // task's (the path has no converting task after it), false when it is
    // out of date and must be ignored.
    bool TakeConvertResult(const std::wstring& path, std::uint64_t generation);
    // Forgets the path (its row left the list): its tasks' answers are out
    // of date from now on.
    void ForgetConvert(const std::wstring& path);

    // Queues an import check of the path on the analysis pool, reporting to
    // the result window; false when the pool already holds that path.
    bool QueueAnalyze(const std::wstring& path);
    bool CancelAnalyze(const std::wstring& path);
    bool HasAnalyze(const std::wstring& path) const { return m_analyzePool.HasTask(path); }
    // The output path a conversion of the source would start from with the
    // live parameters (MakeOutputPath); creates nothing. Empty without
    // parameters.
    std::wstring GetOutputPath(const std::wstring& path);
    // Stops both pools without waiting for their workers; the current
    // tasks' cancelled answers still count.
    bool StopAll();
    // Stops both pools and forgets every path (the list was emptied).
    void ForgetAll();
    // Takes the conversion tasks that have not started out of the pool at
    // once, in queue order; no worker runs them. Each answers cancelled when
    // the caller calls its Cancel.
    std::vector<std::shared_ptr<ITask>> TakeWaitingConverts() { return m_convertPool.TakeWaiting(); }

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
    // The queueings of one path still in the pool or still to answer.
    struct Queued {
        std::uint64_t current = 0;       // 0: none waiting for its answer
        std::vector<std::uint64_t> keys; // every generation that may be in the pool
    };
    static std::wstring ConvertKey(const std::wstring& path, std::uint64_t generation);
    // The path's current task has answered or was left.
    void EndCurrent(Queued& queued);

    std::mutex m_lock;
    std::map<std::wstring, Queued> m_queued;
    std::uint64_t m_lastGeneration = 0;
    std::size_t m_current = 0;        // paths whose current task is still to answer
    std::vector<std::wstring> m_left; // keys of the tasks left running
    HWND m_resultWnd = nullptr;
    CTaskPool m_analyzePool;
    CTaskPool m_convertPool;
    CImgParam* m_param = nullptr;
    ConvertTaskMaker m_maker;
};
