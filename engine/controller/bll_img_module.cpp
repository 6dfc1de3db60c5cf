#include "controller/bll_img_module.h"

#include <algorithm>
#include <iterator>

#include "path/app_paths.h"
#include "shell/app_shell.h"
#include "tables/format_table.h"
#include "win/message_loop.h"

void AddCounts::Count(int addResult)
{
    if (addResult == ADD_PATH_ACCEPTED)
        ++accepted;
    else if (addResult == ADD_PATH_NOT_INPUT)
        ++notInput;
    else if (addResult == ADD_PATH_LISTED)
        ++duplicates;
}

namespace {

// Hands `take` the items of `rest` from `next` on, in order, until `budget`
// has passed; true while some remain, else the rest is emptied. Each item is
// taken out first: `take` may run handlers that look at the rest.
template <typename T, typename TAKE>
bool TakeSlice(std::vector<T>& rest, std::size_t& next, std::chrono::milliseconds budget, TAKE take)
{
    const auto end = std::chrono::steady_clock::now() + budget;
    while (next < rest.size()) {
        const T item = std::move(rest[next++]);
        take(item);
        if (std::chrono::steady_clock::now() >= end)
            break;
    }
    if (next < rest.size())
        return true;
    rest.clear();
    next = 0;
    return false;
}

} // namespace

CBLLImgModule::CBLLImgModule() = default;

// An import still posted would run on a module that is gone.
CBLLImgModule::~CBLLImgModule() { m_mainTasks.Clear(); }

void CBLLImgModule::Init()
{
    m_extensions = GetInputFormatMap();
    m_errors = AppShell().CreateErrorList();
    m_list = AppShell().CreateFileList();
    m_list->cancelling = false;
}

void CBLLImgModule::SetNotifyWnd(HWND wnd)
{
    m_notifyWnd = wnd;
    m_taskMgr.SetNotifyWnd(wnd);
}

std::wstring CBLLImgModule::GetConfigPath()
{
    const std::wstring folder = GetModuleImageDir();
    // No program-data folder of the user's own: no path, so nothing lands
    // in the current folder or behind a link.
    return folder.empty() ? std::wstring() : folder + L"config_img.ini";
}

std::int64_t CBLLImgModule::GetCount() const { return static_cast<std::int64_t>(m_list->items.Size()); }

bool CBLLImgModule::ClearAll()
{
    m_taskMgr.ForgetAll();
    m_list->items.Clear();
    m_list->NotifyDataSetChanged();
    return true;
}

bool CBLLImgModule::RemoveAt(std::int32_t index)
{
    if (index < 0 || static_cast<std::uint64_t>(index) >= m_list->items.Size())
        return true;
    const std::shared_ptr<CIImage> record = m_list->items.At(static_cast<std::uint64_t>(index));
    return Remove(*record);
}

bool CBLLImgModule::Remove(const CIImage& record)
{
    const std::wstring path = record.m_sourcePath; // the record may go with the row
    m_taskMgr.ForgetConvert(path);
    m_list->items.Erase(path);
    return true;
}

void CBLLImgModule::ShowErrorDialog()
{
    if (m_errors->GetCount() > 0)
        AppShell().ShowErrorFileDialog(m_notifyWnd, *m_errors);
}

bool CBLLImgModule::QueueRow(const std::shared_ptr<CIImage>& row)
{
    // A row whose earlier task is still leaving the pool gets a new task at
    // once: the earlier one's late answer is out of date and ignored.
    if (!m_taskMgr.QueueConvert(row))
        return false;
    row->m_state.exchange(IMG_STATE_CONVERTING);
    row->m_stopped = false;
    m_figures.Queue(row->m_sourcePath, row->m_progress);
    return true;
}

std::int32_t CBLLImgModule::QueueAll()
{
    std::int32_t queued = 0;
    // By index and with a fresh size each time: nothing here runs nested
    // handlers, but the list must never be walked with a stale iterator.
    for (std::uint64_t i = 0; i < m_list->items.Size(); ++i) {
        const std::shared_ptr<CIImage> row = m_list->items.At(i);
        if (row->m_state.load() == IMG_STATE_CANCELLING)
            continue;
        if (QueueRow(row))
            ++queued;
    }
    return queued;
}

void CBLLImgModule::BeginQueueAll()
{
    m_queueRest.clear();
    m_queueNext = 0;
    for (std::uint64_t i = 0; i < m_list->items.Size(); ++i) {
        const std::shared_ptr<CIImage> row = m_list->items.At(i);
        if (row->m_state.load() == IMG_STATE_CANCELLING)
            continue;
        // The counter reads the whole batch from the start.
        m_figures.Queue(row->m_sourcePath, row->m_progress);
        m_queueRest.push_back(row);
    }
}

bool CBLLImgModule::QueueMore(std::chrono::milliseconds budget)
{
    return TakeSlice(m_queueRest, m_queueNext, budget, [this](const std::shared_ptr<CIImage>& row) {
        // Stopped with its own button meanwhile: it stays out, as in one go.
        if (row->m_state.load() != IMG_STATE_CANCELLING && !QueueRow(row) && !m_taskMgr.IsConverting(row->m_sourcePath))
            m_figures.Stop(row->m_sourcePath); // never queued: no result will come
    });
}

void CBLLImgModule::DropQueueRest()
{
    for (; IsQueueing(); ++m_queueNext)
        m_figures.Stop(m_queueRest[m_queueNext]->m_sourcePath);
    m_queueRest.clear();
    m_queueNext = 0;
}

bool CBLLImgModule::QueueItem(const std::shared_ptr<CIImage>& row)
{
    // The row may have left the list while a dialog ran: look it up without
    // the throwing lookup.
    const std::shared_ptr<CIImage> listed = row ? m_list->Find(row->m_sourcePath) : nullptr;
    if (!listed || listed->m_state.load() == IMG_STATE_CANCELLING)
        return false;
    return QueueRow(listed);
}

bool CBLLImgModule::QueueAt(std::int32_t index)
{
    if (index < 0 || static_cast<std::uint64_t>(index) >= m_list->items.Size())
        return false;
    return QueueItem(m_list->items.At(static_cast<std::uint64_t>(index)));
}

bool CBLLImgModule::CancelItem(const std::shared_ptr<CIImage>& row)
{
    if (!row)
        return false;
    const std::wstring path = row->m_sourcePath; // the record may go with the row
    if (m_taskMgr.StopConvertNow(path))
        MarkStopped(path);
    return !m_taskMgr.IsConverting(path);
}

void CBLLImgModule::MarkStopped(const std::wstring& path)
{
    // Not done: nothing was made of it.
    m_figures.Stop(path);
    m_list->SetState(path, IMG_STATE_WAITING);
    if (auto row = m_list->Find(path))
        row->m_stopped = true;
}

bool CBLLImgModule::HasCurrentWork() const
{
    return m_taskMgr.HasCurrentConvert() || m_taskMgr.IsAnalyzeBusy() || IsQueueing() || IsStopping();
}

void CBLLImgModule::PostBatchEndIfDone()
{
    if (!HasCurrentWork() && m_notifyWnd != nullptr)
        PostMessageW(m_notifyWnd, WM_TASK_ALL_DONE, 0, 0);
}

void CBLLImgModule::StopAll()
{
    SetCancelling(true);
    m_taskMgr.StopAll();
}

void CBLLImgModule::BeginStopAll()
{
    SetCancelling(true);
    std::vector<std::shared_ptr<ITask>> taken = m_taskMgr.TakeWaitingConverts();
    // Appended: a stop pressed again meanwhile keeps the earlier rest.
    if (IsStopping()) {
        m_stopRest.insert(m_stopRest.end(), std::make_move_iterator(taken.begin()),
                          std::make_move_iterator(taken.end()));
    } else {
        m_stopRest = std::move(taken);
        m_stopNext = 0;
    }
    // The running ones are left to end in the background, as a row's own
    // stop leaves them: a picture inside its decoder keeps no row waiting.
    for (const std::wstring& path : m_taskMgr.LeaveRunningConverts())
        MarkStopped(path);
    m_taskMgr.StopAll();
}

bool CBLLImgModule::StopMore(std::chrono::milliseconds budget)
{
    // The answer is handled here, nested.
    return TakeSlice(m_stopRest, m_stopNext, budget, [](const std::shared_ptr<ITask>& task) { task->Cancel(); });
}

void CBLLImgModule::SetParam(CImgParam* param)
{
    m_param = param;
    m_taskMgr.SetParam(param);
}

void CBLLImgModule::SetCancelling(bool cancelling) { m_list->cancelling = cancelling; }

bool CBLLImgModule::IsBusy(int kind) const
{
    switch (kind) {
    case BUSY_CONVERT:
        return m_taskMgr.IsConvertBusy();
    case BUSY_ANALYZE:
        return m_taskMgr.IsAnalyzeBusy();
    case BUSY_EITHER:
        return m_taskMgr.IsBusy();
    default:
        return false;
    }
}
