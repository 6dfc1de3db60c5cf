#include "dispatch/mgr_main_thread_task.h"

#include "dispatch/main_thread_dispatcher.h"

CMgrMainThreadTask::CMgrMainThreadTask()
    : m_id(NextMainThreadTaskId()), m_book(std::make_shared<CMainThreadTaskBook>(m_id))
{
    CMainThreadDispatcher::GetInstance().Register(*this, true);
}

CMgrMainThreadTask::~CMgrMainThreadTask()
{
    CMainThreadDispatcher::GetInstance().Register(*this, false);
    // The pending records are taken out before they run, so that a record may
    // use this owner without deadlocking on its lock; records it posts
    // meanwhile run in the next round.
    for (;;) {
        auto items = m_book->TakeAllPending();
        if (items.empty())
            break;
        for (const auto& item : items)
            CMainThreadDispatcher::RunItem(*item);
    }
    // A record that the UI thread is running now keeps its own reference.
    m_book->Clear();
}

std::uint32_t CMgrMainThreadTask::Submit(std::shared_ptr<CMainThreadTaskItem> item)
{
    const std::uint32_t id = NextMainThreadTaskId();
    item->ownerId = m_id;
    item->id = id;
    m_book->AddPending(item);
    // From here on this object is not touched: another thread may destroy the
    // owner (running the record) while a sync post waits. And no lock is
    // held: the UI thread takes the owner's lock to run the record.
    CMainThreadDispatcher::GetInstance().Dispatch(item->ownerId, item, item->sync);
    return id;
}

namespace {

std::shared_ptr<CMainThreadTaskItem> MakeItem(std::uint32_t kind, UINT message, WPARAM wParam, LPARAM lParam, bool sync)
{
    auto item = std::make_shared<CMainThreadTaskItem>();
    item->kind = kind;
    item->message = message;
    item->wParam = wParam;
    item->lParam = lParam;
    item->sync = sync;
    return item;
}

} // namespace

std::uint32_t CMgrMainThreadTask::Post(std::shared_ptr<IMainThreadCallback> callback, UINT message, WPARAM wParam,
                                       LPARAM lParam, bool sync)
{
    auto item = MakeItem(MAIN_TASK_KIND_CALLBACK, message, wParam, lParam, sync);
    item->callback = std::move(callback);
    return Submit(std::move(item));
}

std::uint32_t CMgrMainThreadTask::Post(MainThreadFunction function, UINT message, WPARAM wParam, LPARAM lParam,
                                       bool sync)
{
    auto item = MakeItem(MAIN_TASK_KIND_FUNCTION, message, wParam, lParam, sync);
    item->function = std::move(function);
    return Submit(std::move(item));
}

bool CMgrMainThreadTask::IsPending(std::uint32_t id) const { return m_book->IsPending(id); }

std::uint32_t CMgrMainThreadTask::GetPendingCount() const { return m_book->PendingCount(); }

void CMgrMainThreadTask::MarkRunning(std::uint32_t id) { m_book->TakeForRun(id); }

bool CMgrMainThreadTask::Finish(std::uint32_t id) { return m_book->Finish(id); }

bool CMgrMainThreadTask::Clear() { return m_book->Clear(); }
