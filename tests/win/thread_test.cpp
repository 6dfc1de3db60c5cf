/*
 * Tests thread handles through the win layer: duplicating the current thread's pseudo-handle into
 * a real one, closing handles, failing on bad handles, and the suspend count that SuspendThread
 * and ResumeThread keep. A suspended thread here stops only when it reaches win::SuspensionPoint.
 * The last test uses this to show where a suspended worker waits and when it goes on.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "wait.h"
#include "win/winapi.h"

using namespace std::chrono_literals;

namespace {

// Turns this thread's pseudo-handle into a handle that names the thread for anyone and must be
// closed; null when duplication fails.
HANDLE DuplicateOwnHandle()
{
    HANDLE handle = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &handle, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
        return nullptr;
    return handle;
}

} // namespace

TEST(ThreadHandle, DuplicateNamesTheThreadUntilClosedAlsoAfterItEnded)
{
    HANDLE mine = DuplicateOwnHandle();
    ASSERT_NE(mine, nullptr);
    EXPECT_NE(mine, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetThreadId(mine), GetCurrentThreadId());

    HANDLE copy = nullptr;
    ASSERT_TRUE(
        DuplicateHandle(GetCurrentProcess(), mine, GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS));
    // A duplicate is a different handle value for the same thread, so closing one later leaves the
    // other usable.
    EXPECT_NE(copy, mine);
    EXPECT_EQ(GetThreadId(copy), GetCurrentThreadId());

    HANDLE theirs = nullptr;
    DWORD theirId = 0;
    // The worker's handle is used after that thread has ended and been joined: a handle keeps
    // naming its thread until it is closed.
    std::thread([&] {
        theirs = DuplicateOwnHandle();
        theirId = GetCurrentThreadId();
    }).join();
    EXPECT_EQ(GetThreadId(theirs), theirId);
    EXPECT_NE(theirId, GetCurrentThreadId());

    EXPECT_TRUE(CloseHandle(mine));
    // A second close of the same handle fails, and the closed handle names no thread, so
    // GetThreadId gives 0.
    EXPECT_FALSE(CloseHandle(mine));
    EXPECT_EQ(GetThreadId(mine), 0u);
    EXPECT_EQ(GetThreadId(copy), GetCurrentThreadId()); // the copy lives on
    EXPECT_TRUE(CloseHandle(copy));
    EXPECT_TRUE(CloseHandle(theirs));
}

TEST(ThreadHandle, BadArgumentsFailAndLeaveTheTargetAlone)
{
    HANDLE target = INVALID_HANDLE_VALUE;
    HANDLE bogus = reinterpret_cast<HANDLE>(std::uintptr_t{0x1234});
    EXPECT_FALSE(
        DuplicateHandle(GetCurrentProcess(), bogus, GetCurrentProcess(), &target, 0, FALSE, DUPLICATE_SAME_ACCESS));
    EXPECT_FALSE(
        DuplicateHandle(bogus, GetCurrentThread(), GetCurrentProcess(), &target, 0, FALSE, DUPLICATE_SAME_ACCESS));
    EXPECT_FALSE(DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), nullptr, 0, FALSE, 0));
    // None of the failed calls may write to the target, so it still holds INVALID_HANDLE_VALUE.
    EXPECT_EQ(target, INVALID_HANDLE_VALUE);
    EXPECT_EQ(SuspendThread(bogus), static_cast<DWORD>(-1));
    EXPECT_EQ(ResumeThread(INVALID_HANDLE_VALUE), static_cast<DWORD>(-1));
    EXPECT_FALSE(CloseHandle(GetCurrentThread()));
}

TEST(ThreadHandle, SuspendAndResumeReturnThePreviousCount)
{
    HANDLE mine = DuplicateOwnHandle();
    // Suspending oneself does not stop the thread here. Each call returns the count before its
    // change: suspends go 0 to 1 and 1 to 2, resumes 2 to 1 and 1 to 0.
    EXPECT_EQ(SuspendThread(mine), 0u);
    EXPECT_EQ(SuspendThread(mine), 1u);
    EXPECT_EQ(ResumeThread(mine), 2u);
    EXPECT_EQ(ResumeThread(mine), 1u);
    EXPECT_EQ(ResumeThread(mine), 0u); // not suspended: stays 0
    for (DWORD i = 0; i < MAXIMUM_SUSPEND_COUNT; ++i)
        SuspendThread(mine);
    // At MAXIMUM_SUSPEND_COUNT one more suspend fails with (DWORD)-1. The count stays put, so the
    // same number of resumes brings it back to 0.
    EXPECT_EQ(SuspendThread(mine), static_cast<DWORD>(-1));
    for (DWORD i = 0; i < MAXIMUM_SUSPEND_COUNT; ++i)
        ResumeThread(mine);
    win::SuspensionPoint(); // count 0 again: returns at once
    CloseHandle(mine);
}

TEST(ThreadHandle, ASuspendedThreadStopsAtItsSuspensionPointUntilResumed)
{
    std::promise<HANDLE> published;
    std::promise<void> go;
    std::atomic<bool> passed{false};
    std::thread worker([&] {
        published.set_value(DuplicateOwnHandle());
        go.get_future().wait();
        win::SuspensionPoint();
        passed = true;
    });
    // get blocks until the worker has published its handle, so the suspends below always have a
    // handle to act on.
    HANDLE handle = published.get_future().get();
    EXPECT_EQ(SuspendThread(handle), 0u);
    EXPECT_EQ(SuspendThread(handle), 1u);
    // The worker is suspended but not yet at a suspension point, since it is still blocked on go.
    EXPECT_FALSE(win::IsStoppedAtSuspensionPoint(handle));
    go.set_value();
    ASSERT_TRUE(testsupport::WaitFor([&] { return win::IsStoppedAtSuspensionPoint(handle); }));
    EXPECT_FALSE(passed);
    // Resuming from 2 leaves a count of 1, so the thread stays stopped; only the resume from 1
    // lets it pass and finish.
    EXPECT_EQ(ResumeThread(handle), 2u);
    // Still suspended once: the thread stays where it is.
    EXPECT_TRUE(win::IsStoppedAtSuspensionPoint(handle));
    EXPECT_FALSE(passed);
    EXPECT_EQ(ResumeThread(handle), 1u);
    worker.join();
    EXPECT_TRUE(passed);
    CloseHandle(handle);
}
