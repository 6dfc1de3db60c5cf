/*
 * Gives thread handles a cooperative suspend and resume: SuspendThread and ResumeThread only
 * adjust a counter in the thread's ThreadRecord. The thread actually stops only when it calls
 * SuspensionPoint itself. Each thread creates its record lazily on first use. DuplicateHandle
 * turns a pseudo or real thread handle into a new entry in the shared handle table, and
 * GetCurrentThread's pseudo-handle resolves through Lookup to the caller's own record.
 */
#include "win/thread.h"

#include <condition_variable>
#include <memory>
#include <mutex>

#include "handle_table.h"
#include "win/message_loop.h"

namespace {

// What a thread handle refers to; it outlives the thread while handles exist.
// Handles live in the process's one handle table, so CloseHandle closes them.
struct ThreadRecord : win::detail::KernelObject {
    explicit ThreadRecord(DWORD threadId) : id(threadId) {}
    const DWORD id;
    // lock guards suspendCount and stopped; resumed is signalled when the count falls to zero.
    std::mutex lock;
    std::condition_variable resumed;
    DWORD suspendCount = 0;
    bool stopped = false; // waiting in SuspensionPoint
};

const std::shared_ptr<ThreadRecord>& Self()
{
    // Made once per thread on first use and held by shared_ptr, so duplicated handles keep the
    // record alive after the thread ends.
    thread_local const std::shared_ptr<ThreadRecord> self = std::make_shared<ThreadRecord>(GetCurrentThreadId());
    return self;
}

// Fixed pseudo-handle values that Lookup and DuplicateHandle test directly, without going through
// the handle table.
const HANDLE kCurrentProcess = reinterpret_cast<HANDLE>(~std::uintptr_t{0});
const HANDLE kCurrentThread = reinterpret_cast<HANDLE>(~std::uintptr_t{1});

std::shared_ptr<ThreadRecord> Lookup(HANDLE handle)
{
    if (handle == kCurrentThread)
        return Self();
    return win::detail::LookupHandleAs<ThreadRecord>(handle);
}

constexpr DWORD kFailed = static_cast<DWORD>(-1);

} // namespace

HANDLE GetCurrentProcess() { return kCurrentProcess; }

HANDLE GetCurrentThread() { return kCurrentThread; }

BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, HANDLE* target, DWORD /*access*/,
                     BOOL /*inherit*/, DWORD options)
{
    // Only the current process is accepted on both the source and the target side.
    if (sourceProcess != kCurrentProcess || targetProcess != kCurrentProcess || target == nullptr)
        return FALSE;
    std::shared_ptr<ThreadRecord> record = Lookup(source);
    if (!record)
        return FALSE;
    *target = win::detail::AddHandle(std::move(record));
    // The pseudo-handle is never closed because it is not in the table; a real source is closed
    // only after the new handle holds the record.
    if ((options & DUPLICATE_CLOSE_SOURCE) != 0 && source != kCurrentThread)
        CloseHandle(source);
    return TRUE;
}

DWORD GetThreadId(HANDLE thread)
{
    std::shared_ptr<ThreadRecord> record = Lookup(thread);
    return record ? record->id : 0;
}

DWORD SuspendThread(HANDLE thread)
{
    std::shared_ptr<ThreadRecord> record = Lookup(thread);
    if (!record)
        return kFailed;
    std::lock_guard guard(record->lock);
    // Fails at MAXIMUM_SUSPEND_COUNT and leaves the count unchanged.
    if (record->suspendCount >= MAXIMUM_SUSPEND_COUNT)
        return kFailed;
    // Returns the count before the increment, e.g. 0 on the first suspend.
    return record->suspendCount++;
}

DWORD ResumeThread(HANDLE thread)
{
    std::shared_ptr<ThreadRecord> record = Lookup(thread);
    if (!record)
        return kFailed;
    std::lock_guard guard(record->lock);
    const DWORD previous = record->suspendCount;
    // Resuming a thread that is not suspended returns 0 and changes nothing; waiters are woken
    // only when the count reaches zero.
    if (previous > 0 && --record->suspendCount == 0)
        record->resumed.notify_all();
    return previous;
}

namespace win {

void SuspensionPoint()
{
    ThreadRecord& self = *Self();
    std::unique_lock guard(self.lock);
    // stopped is set only while the thread is actually blocked; with a count of 0 the wait returns
    // at once and stopped stays false.
    self.stopped = self.suspendCount > 0;
    self.resumed.wait(guard, [&] { return self.suspendCount == 0; });
    self.stopped = false;
}

bool IsStoppedAtSuspensionPoint(HANDLE thread)
{
    std::shared_ptr<ThreadRecord> record = Lookup(thread);
    if (!record)
        return false;
    std::lock_guard guard(record->lock);
    // Lets a suspender poll until the target has really parked.
    return record->stopped;
}

} // namespace win
