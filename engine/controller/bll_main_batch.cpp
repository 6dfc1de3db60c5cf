// Starting, stopping and finishing conversions.

#include "controller/bll_main.h"
#include "job/task_result.h"
#include "output/check_output_dir.h"
#include "output/path_parts.h"
#include "shell/error_codes.h"
#include "shell/shell_messages.h"
#include "shell/usage_report.h"
#include "task/task_pool.h"
#include "ui/engine_ui.h"
#include "win/message_loop.h"
#include "win/timer.h"

namespace {

// Queues the rest of a start-all, a slice at a time: 10,000 rows in one go
// held the UI thread for well over 100 ms. The timer is never due at once,
// so the loop polls (draws, reads input) before the next slice: a message
// or a due timer would be taken without a poll.
inline constexpr UINT_PTR TIMER_QUEUE_MORE = 98;
// The same for the cancelled answers of a stop-all's waiting tasks.
inline constexpr UINT_PTR TIMER_STOP_MORE = 99;
inline constexpr UINT SLICE_DELAY_MS = 1;

} // namespace

bool CBLLMain::CheckFolders(const std::vector<std::shared_ptr<CIImage>>& rows)
{
    std::vector<std::wstring> sources;
    for (const auto& row : rows)
        sources.push_back(row->m_sourcePath);
    const bool usable = CheckOutputFolders(m_param, sources, true);
    RefreshPage(); // the check may have moved the output folder
    return usable;
}

std::int32_t CBLLMain::StartOrStopAll()
{
    CIAdapterData& list = *m_module.GetAdapter();
    if (list.items.Size() == 0)
        return 1;
    if (Has(BLL_FLAG_BATCH_RUNNING)) {
        // Pressed again before the layer covered the button: it is up once.
        if (!list.cancelling)
            PostMessageW(GetMainHwnd(), WM_SHOW_MODAL_MASK, 0, 0);
        StopQueueing();
        // No worker takes a waiting task from now on. Their cancelled
        // answers follow a slice at a time from the loop, the first after the
        // layer is drawn; without a window to time them, all at once.
        m_module.BeginStopAll();
        if (m_module.GetNotifyWnd() == nullptr)
            StopSlice();
        else
            FollowSlice(TIMER_STOP_MORE, m_module.IsStopping());
        // The pools may have finished every task before this stop that
        // dropped the rest: their batch end found the slices unfinished.
        m_module.PostBatchEndIfDone();
        return 1;
    }
    std::vector<std::shared_ptr<CIImage>> rows;
    for (std::uint64_t i = 0; i < list.items.Size(); ++i)
        if (list.items.At(i)->m_state.load() != IMG_STATE_CANCELLING)
            rows.push_back(list.items.At(i));
    if (!CheckFolders(rows))
        return 1;
    ResetFigures();
    Add(BLL_FLAG_BATCH_RUNNING);
    m_module.SetMaxThreads(m_param.EffectiveThreadCount());
    m_module.BeginQueueAll();
    QueueSlice();
    if (m_module.IsBusy(BUSY_CONVERT) || m_module.IsQueueing()) {
        if (IImgPart* part = CurrentPart())
            part->UpdateStartButton(true);
    }
    return 1;
}

void CBLLMain::ProcessItem(const std::shared_ptr<CIImage>& row, std::int32_t state)
{
    if (!row)
        return;
    if (state == IMG_STATE_CONVERTING) {
        // The row reads stopped at once, even while its task is deep in a
        // decoder; a row whose result came meanwhile keeps the state it
        // reported.
        if (m_module.TaskMgr().IsConverting(row->m_sourcePath)) {
            m_module.CancelItem(row);
            m_module.PostBatchEndIfDone();
        }
        return;
    }
    if (!CheckFolders({row}))
        return;
    // A row started during a batch joins it: the batch's figures go on.
    ResetFigures();
    m_module.SetMaxThreads(m_param.EffectiveThreadCount());
    if (!m_module.QueueItem(row))
        return;
    Add(BLL_FLAG_ITEMS_QUEUED);
}

std::int32_t CBLLMain::OnConvertResult(const CImgTaskResult* result)
{
    if (result == nullptr)
        return 0;
    // The answer of a task whose row was queued again since, or left the
    // list, tells nothing about the row.
    if (!m_module.TaskMgr().TakeConvertResult(result->m_sourcePath, result->m_generation))
        return 1;
    // A task left running keeps the pool busy: its notice of the batch's
    // end would wait for that task.
    if (m_module.TaskMgr().HasLeftConvert())
        m_module.PostBatchEndIfDone();
    CIAdapterData& list = *m_module.GetAdapter();
    if (result->m_cancelled != 0) {
        m_module.MarkStopped(result->m_sourcePath);
        return 1;
    }
    CountBatchFileExt(m_statistics, result->m_sourcePath);
    if (result->m_status == IMG_RESULT_CONVERTED) {
        m_module.Figures().Finish(result->m_sourcePath, true);
        list.SetState(result->m_sourcePath, IMG_STATE_DONE);
        // Empty, or the word that a damaged source was converted as far as it read.
        if (auto row = list.Find(result->m_sourcePath))
            row->m_errorText = result->m_errorText;
        if (!result->m_outputPath.empty())
            m_lastOutputFolder = GetFolderOfPath(result->m_outputPath);
        ReportConvertUsage(*result, m_param);
        return 1;
    }
    // The error list names the file under the kind of its failure (listed
    // at the batch's end, if it is still failed then); the library's own
    // text stays on the file's row.
    m_module.Figures().Finish(result->m_sourcePath, false, ErrorListCodeOf(result->m_errorCode, result->m_sourcePath));
    list.SetState(result->m_sourcePath, IMG_STATE_FAILED);
    if (auto row = list.Find(result->m_sourcePath))
        row->m_errorText = result->m_errorText;
    return 1;
}

std::int32_t CBLLMain::OnBatchEnd()
{
    const HWND main = GetMainHwnd();
    if (Has(BLL_FLAG_CLOSE_PENDING)) {
        // Every worker has left: the program ends now. Otherwise the close's
        // own timer ends it.
        if (!m_module.IsBusy(BUSY_EITHER))
            EndNow();
        return 1;
    }
    // A stop-all's taken tasks are out of the pool but still to answer: the
    // last slice of their answers ends the batch.
    if (m_module.IsStopping())
        return 1;
    // Tasks that were left when their rows stopped may still run: they are
    // no part of the batch.
    m_module.TaskMgr().ForgetUnanswered();
    if (m_module.HasCurrentWork())
        return 1;
    CIAdapterData& list = *m_module.GetAdapter();
    if (Has(BLL_FLAG_BATCH_RUNNING) && list.cancelling)
        PostMessageW(main, WM_HIDE_MODAL_MASK, 0, 0);
    list.cancelling = false;
    // The flags are cleared before a dialog runs: a batch end that arrives
    // inside the dialog's loop finds no batch and shows nothing again.
    const bool ended = Has(BLL_FLAG_ITEMS_QUEUED) || Has(BLL_FLAG_BATCH_RUNNING);
    Remove(BLL_FLAG_ITEMS_QUEUED | BLL_FLAG_BATCH_RUNNING);
    if (IImgPart* part = CurrentPart())
        part->UpdateStartButton(false);
    const CBatchFigures& figures = m_module.Figures();
    const auto failures = ended ? figures.Failures() : decltype(figures.Failures()){};
    if (!failures.empty()) {
        CAdtrError& errors = *m_module.GetErrorList();
        for (const auto& [code, path] : failures)
            errors.AddError(code, path);
        errors.mode = ERROR_MODE_CONVERT;
        errors.successCount = figures.Converted();
        errors.m_failures = static_cast<int>(failures.size());
        m_module.ShowErrorDialog();
    } else if (ended && figures.Converted() > 0 && figures.Stopped() == 0) {
        // Only a batch whose every file was converted is a success: a
        // stopped file was not.
        if (AppShell().ShowSuccessDialog(EngineUi().GetTopWindow()) == SUCCESS_END_OK)
            OpenOutputDir(main);
    } else if (ended && figures.Converted() > 0) {
        // Some files converted, the others stopped: the batch still ends in
        // words rather than silently.
        if (ShowStoppedBatchEnd(figures.Converted(), figures.Stopped()) == TIP_END_OK)
            OpenOutputDir(main);
    }
    m_lastOutputFolder.clear();
    // The imaging library stays started for the next batch; only its
    // temporary files go, once no left task may still use them (the last
    // one's end brings this call again).
    if (!m_module.IsBusy(BUSY_EITHER))
        ClearTempFiles();
    // Files a folder walk found during the batch come in now.
    m_module.Walks().Resume();
    return 1;
}

void CBLLMain::QueueSlice() { FollowSlice(TIMER_QUEUE_MORE, m_module.QueueMore(m_queueSlice)); }

void CBLLMain::StopSlice()
{
    // Half a queueing slice: the first shares its stretch with the drawing
    // of the waiting layer.
    const auto budget = m_queueSlice / 2;
    bool more = m_module.StopMore(budget);
    // With no window to time the slices, the rest answers at once.
    while (more && m_module.GetNotifyWnd() == nullptr)
        more = m_module.StopMore(budget);
    FollowSlice(TIMER_STOP_MORE, more);
}

void CBLLMain::FollowSlice(UINT_PTR timer, bool more)
{
    const HWND wnd = m_module.GetNotifyWnd();
    if (wnd == nullptr)
        return;
    if (more)
        SetTimer(wnd, timer, SLICE_DELAY_MS, &CBLLMain::CALLBACK_SliceTimer);
    else
        KillTimer(wnd, timer);
}

void CBLLMain::StopQueueing()
{
    m_module.DropQueueRest();
    if (const HWND wnd = m_module.GetNotifyWnd())
        KillTimer(wnd, TIMER_QUEUE_MORE);
}

void CBLLMain::CALLBACK_SliceTimer(HWND hwnd, UINT, UINT_PTR id, DWORD)
{
    CBLLMain* self = s_current;
    const bool queueing = id == TIMER_QUEUE_MORE;
    if (self == nullptr || !(queueing ? self->m_module.IsQueueing() : self->m_module.IsStopping())) {
        KillTimer(hwnd, id);
        return;
    }
    if (queueing)
        self->QueueSlice();
    else
        self->StopSlice();
    // The pools may have finished every task before the last slice: their
    // batch end found the slices unfinished and waited for this.
    self->m_module.PostBatchEndIfDone();
}
