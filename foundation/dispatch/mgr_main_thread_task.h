#pragma once
// The owner of records posted to the UI thread. Records are pending in their
// owner until they have run; destroying the owner runs the pending ones on the
// destroying thread. Any thread may post.

#include <cstdint>
#include <memory>

#include "dispatch/main_thread_task.h"
#include "dispatch/main_thread_task_book.h"

class CMainThreadDispatcher;

class CMgrMainThreadTask {
public:
    CMgrMainThreadTask();
    virtual ~CMgrMainThreadTask();
    CMgrMainThreadTask(const CMgrMainThreadTask&) = delete;
    CMgrMainThreadTask& operator=(const CMgrMainThreadTask&) = delete;

    std::uint32_t GetId() const { return m_id; }

    // Has the callback (or function) run on the UI thread with the message
    // and parameters; with sync the call returns once it has run. Returns the
    // record's id; after a sync post IsPending(id) is true only when it could
    // not be delivered (see CMainThreadDispatcher::Dispatch).
    std::uint32_t Post(std::shared_ptr<IMainThreadCallback> callback, UINT message, WPARAM wParam, LPARAM lParam,
                       bool sync);
    std::uint32_t Post(MainThreadFunction function, UINT message, WPARAM wParam, LPARAM lParam, bool sync);

    bool IsPending(std::uint32_t id) const;
    std::uint32_t GetPendingCount() const;
    void MarkRunning(std::uint32_t id);
    bool Finish(std::uint32_t id);
    bool Clear();

private:
    friend class CMainThreadDispatcher;

    std::uint32_t Submit(std::shared_ptr<CMainThreadTaskItem> item);

    const std::uint32_t m_id;
    const std::shared_ptr<CMainThreadTaskBook> m_book;
};
