// The download manager against a local server: queued downloads, the bound
// on downloads at once, retries, reuse of ended downloads and stopping.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "http/curl_http_file_mgr.h"
#include "sync/crit_section.h"
#include "temp_dir.h"
#include "test_server.h"
#include "text/convert.h"
#include "wait.h"

using namespace httptest;
using namespace std::chrono_literals;

namespace {

// Records what the manager reports and lets a test wait for it.
struct MgrObserver : CCurlHttpFileMgrInterface2 {
    // Guards the three containers and mostAtOnce; the flags are atomics and are read without it.
    std::mutex lock;
    std::vector<std::pair<CCurlHttpFile*, bool>> finished;
    std::vector<std::uint64_t> retries;
    std::set<CCurlHttpFile*> running;
    std::size_t mostAtOnce = 0;
    // Set by enter when a call begins while another is still marked inside, which would show that
    // the manager calls the observer from two threads at once.
    std::atomic<bool> overlapping{false}; // two observer calls at the same time
    std::atomic<bool> inside{false};
    // When set, its answer is onRetry's answer; non-zero gives up the retries.
    std::function<int(std::uint64_t)> onRetryHook;

    void enter()
    {
        if (inside)
            overlapping = true;
        inside = true;
    }

    int onProgress(CCurlHttpFileMgr*, CCurlHttpFile* download, std::uint64_t, std::uint64_t) override
    {
        enter();
        {
            std::lock_guard<std::mutex> guard(lock);
            // A download counts as running from its first progress report until its finish report
            // removes it, and mostAtOnce keeps the largest count seen.
            running.insert(download);
            mostAtOnce = std::max(mostAtOnce, running.size());
        }
        std::this_thread::sleep_for(1ms); // widen the window for overlapping calls
        inside = false;
        return 0;
    }
    void onFinish(CCurlHttpFileMgr*, CCurlHttpFile* download, bool result) override
    {
        enter();
        {
            std::lock_guard<std::mutex> guard(lock);
            running.erase(download);
            finished.emplace_back(download, result);
        }
        inside = false;
    }
    int onRetry(CCurlHttpFileMgr*, CCurlHttpFile*, std::uint64_t attempt) override
    {
        enter();
        {
            std::lock_guard<std::mutex> guard(lock);
            retries.push_back(attempt);
        }
        inside = false;
        // Without a hook, onRetry answers 0 and the retries go on.
        return onRetryHook ? onRetryHook(attempt) : 0;
    }

    bool anyRunning()
    {
        std::lock_guard<std::mutex> guard(lock);
        return !running.empty();
    }

    bool waitFinished(std::size_t count)
    {
        // Polls the finish count under the lock and returns what WaitFor returns, which the tests
        // assert on.
        return testsupport::WaitFor([&] {
            std::lock_guard<std::mutex> guard(lock);
            return finished.size() >= count;
        });
    }
};

std::wstring wide(const std::string& text) { return Utf8ToUnicode(text); }

} // namespace

TEST(HttpFileMgr, RunsQueuedDownloadsAtMostTheSetNumberAtOnce)
{
    TestServer server;
    std::vector<std::string> contents;
    for (int i = 0; i < 5; ++i) {
        // Each file is one byte longer than the one before (8192 + i), so a body saved under the
        // wrong name cannot match its content.
        contents.push_back(patternBytes(8192 + i));
        server.serveFile("/f" + std::to_string(i), contents.back(), {}, 1024, 10ms);
    }
    TempDir dir;
    MgrObserver observer;
    CCurlHttpFileMgr manager;
    manager.setObserver(&observer);
    manager.setMaxRunning(2);
    manager.setTimeout(5000);

    for (int i = 0; i < 5; ++i)
        ASSERT_NE(manager.addDownload(server.url("/f" + std::to_string(i)), wide(dir.File()), 100 + i), nullptr);
    EXPECT_EQ(manager.pendingCount(), 5u);
    ASSERT_TRUE(manager.start());
    const std::uint64_t worker = manager.workerThreadId();
    // Calling start while the worker runs succeeds without starting a second worker, so the thread
    // id stays the same.
    ASSERT_TRUE(manager.start()); // already running: no second worker
    EXPECT_EQ(manager.workerThreadId(), worker);

    ASSERT_TRUE(observer.waitFinished(5));
    std::set<std::uint64_t> users;
    for (const auto& [download, result] : observer.finished) {
        EXPECT_TRUE(result) << download->getErr();
        users.insert(download->userValue());
        EXPECT_EQ(download->timeout(), 5000u);
    }
    EXPECT_EQ(users, (std::set<std::uint64_t>{100, 101, 102, 103, 104}));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ReadFile(dir.File("f" + std::to_string(i))), contents[i]);
    EXPECT_LE(observer.mostAtOnce, 2u);
    EXPECT_FALSE(observer.overlapping);
    EXPECT_EQ(manager.pendingCount(), 0u);
    // Ended downloads are kept by the manager for reuse, so all 5 still count as active while none
    // is pending.
    EXPECT_EQ(manager.activeCount(), 5u); // kept for reuse
}

TEST(HttpFileMgr, RetriesAFailingDownloadAsSet)
{
    struct Case {
        int giveUpAt; // onRetry answers non-zero at this attempt, -1 never
        std::size_t requests;
        std::vector<std::uint64_t> asked;
    };
    // With 2 retries: never giving up asks about attempts 0 and 1 and makes 3 requests; giving up
    // at 0 makes 1; giving up at 1 asks twice and makes 2.
    const Case cases[] = {
        {-1, 3, {0, 1}},
        {0, 1, {0}},
        {1, 2, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.giveUpAt);
        TestServer server;
        server.on("/fail", [](const Request&) { return Response{404, {}, "gone"}; });
        TempDir dir;
        MgrObserver observer;
        observer.onRetryHook = [&](std::uint64_t attempt) { return static_cast<int>(attempt) == c.giveUpAt ? 1 : 0; };
        CCurlHttpFileMgr manager;
        manager.setObserver(&observer);
        manager.setRetries(2);
        ASSERT_NE(manager.addDownloadTo(server.url("/fail"), wide(dir.File("x")), 7), nullptr);
        manager.start();

        ASSERT_TRUE(observer.waitFinished(1));
        // After the join, no late callback can change the counts checked below.
        manager.joinTasks(); // the download's thread has ended: nothing more can come
        EXPECT_EQ(observer.finished.size(), 1u);
        EXPECT_FALSE(observer.finished.at(0).second);
        EXPECT_EQ(observer.retries, c.asked);
        EXPECT_EQ(server.count("/fail"), c.requests); // one size probe per attempt
    }
}

TEST(HttpFileMgr, ADownloadIsNotReusedWhileItsRetriesRun)
{
    TestServer server;
    server.on("/fail", [](const Request&) { return Response{404, {}, "gone"}; });
    server.serveFile("/ok.bin", "fine");
    TempDir dir;
    MgrObserver observer;
    CCurlHttpFileMgr manager;
    manager.setObserver(&observer);
    manager.setRetries(1);

    // Between its attempts the failing download is neither in a call nor
    // transferring; a download added then must still get an object of its own.
    CCurlHttpFileMgr::Download reusedDuringRetry;
    observer.onRetryHook = [&](std::uint64_t) {
        // Runs while the failing download waits between its attempts; the added download must get
        // a new object even though that one is neither in a call nor transferring.
        reusedDuringRetry = manager.addDownloadTo(server.url("/ok.bin"), wide(dir.File("ok.bin")), 2);
        return 0;
    };
    const auto failing = manager.addDownloadTo(server.url("/fail"), wide(dir.File("fail")), 1);
    manager.start();
    ASSERT_TRUE(observer.waitFinished(2));
    ASSERT_NE(reusedDuringRetry, nullptr);
    EXPECT_NE(reusedDuringRetry.get(), failing.get());
    EXPECT_EQ(failing->userValue(), 1u);
    EXPECT_EQ(ReadFile(dir.File("ok.bin")), "fine");

    // Once both have ended, an ended object is reused.
    const auto reused = manager.addDownload(server.url("/ok.bin"), L"", 3);
    EXPECT_TRUE(reused == failing || reused == reusedDuringRetry);
    EXPECT_EQ(reused->userValue(), 3u);
}

TEST(HttpFileMgr, AReusedDownloadNeverWritesIntoTheEarlierFile)
{
    TestServer server;
    server.serveFile("/first.bin", "first download");
    server.serveFile("/second.bin", "second, longer download");
    TempDir dir;
    MgrObserver observer;
    CCurlHttpFileMgr manager;
    manager.setObserver(&observer);

    const auto first = manager.addDownloadTo(server.url("/first.bin"), wide(dir.File("first.bin")), 1);
    // Resume is switched on for the first use of the object, so that reuse has a setting to clear.
    first->setResumeEnabled(true);
    manager.start();
    ASSERT_TRUE(observer.waitFinished(1));
    ASSERT_TRUE(observer.finished[0].second);

    // No folder: the body stays in memory, whatever the object did before.
    const auto second = manager.addDownload(server.url("/second.bin"), L"", 2);
    ASSERT_EQ(second, first);
    // On reuse the object's path and resume setting are reset, so the second body goes to memory
    // and not into first.bin.
    EXPECT_EQ(second->localPath(), L"");
    EXPECT_FALSE(second->resumeEnabled());
    ASSERT_TRUE(observer.waitFinished(2));
    EXPECT_TRUE(observer.finished[1].second) << second->getErr();
    EXPECT_EQ(std::string(second->response(), second->responseLength()), "second, longer download");
    EXPECT_EQ(ReadFile(dir.File("first.bin")), "first download");
    // No other file appears in the folder, so the second download wrote nothing to disk.
    EXPECT_EQ(listDir(dir.File()), std::vector<std::string>{"first.bin"});
}

TEST(HttpFileMgr, StopAllCancelsRunningDownloadsAndALaterStartRunsAgain)
{
    TestServer server;
    server.serveFile("/slow", patternBytes(64 * 1024), {}, 1024, 20ms);
    server.serveFile("/quick", "quick");
    TempDir dir;
    MgrObserver observer;
    CCurlHttpFileMgr manager;
    manager.setObserver(&observer);
    // Retries are allowed, yet a stop must end the download without asking about any of them.
    manager.setRetries(3);

    manager.addDownloadTo(server.url("/slow"), wide(dir.File("slow")), 1);
    manager.start();
    ASSERT_TRUE(testsupport::WaitFor([&] { return observer.anyRunning(); }));
    // stopAll cancels the running download at once: when it returns, nothing is pending or active
    // and the failure has already been reported.
    EXPECT_TRUE(manager.stopAll());
    EXPECT_TRUE(manager.isStopped());
    EXPECT_EQ(manager.pendingCount(), 0u);
    EXPECT_EQ(manager.activeCount(), 0u);
    ASSERT_EQ(observer.finished.size(), 1u);
    EXPECT_FALSE(observer.finished[0].second);
    EXPECT_TRUE(observer.retries.empty()); // a stop ends the retries

    manager.addDownloadTo(server.url("/quick"), wide(dir.File("quick")), 2);
    // After a stop, start runs the manager again and picks up the newly added download.
    ASSERT_TRUE(manager.start());
    EXPECT_FALSE(manager.isStopped());
    ASSERT_TRUE(observer.waitFinished(2));
    EXPECT_TRUE(observer.finished[1].second);
    EXPECT_EQ(ReadFile(dir.File("quick")), "quick");
}

TEST(HttpFileMgr, AddDownloadFailsWhenTheFolderCannotBeMade)
{
    TestServer server;
    server.serveFile("/a.bin", "a");
    TempDir dir;
    WriteFile(dir.File("plain"), "not a folder");
    CCurlHttpFileMgr manager;
    // The folder path lies under a regular file, so the folder cannot be made; the download is
    // refused and nothing is queued.
    EXPECT_EQ(manager.addDownload(server.url("/a.bin"), wide(dir.File("plain/sub")), 1), nullptr);
    EXPECT_EQ(manager.pendingCount(), 0u);
}

TEST(CritSection, LeaveOnlyByTheOwnerAndRecursive)
{
    CCritSection section;
    section.enter();
    section.enter(); // recursive
    bool otherGotIt = true;
    std::thread other([&] {
        // A leave from a thread that does not own the section is ignored, so tryEnter still fails
        // while the main thread holds it twice.
        section.leave(); // not the owner: nothing happens
        otherGotIt = section.tryEnter();
    });
    other.join();
    EXPECT_FALSE(otherGotIt);
    // Entered twice, the section needs two leaves before the caller stops owning it.
    section.leave();
    EXPECT_TRUE(section.ownedByCaller());
    section.leave();
    EXPECT_FALSE(section.ownedByCaller());
    // Once fully left, another thread can take the section.
    std::thread later([&] {
        otherGotIt = section.tryEnter();
        if (otherGotIt)
            section.leave();
    });
    later.join();
    EXPECT_TRUE(otherGotIt);
}

TEST(ThreadTask, RunsItsJobOnceAndStopSetsTheFlags)
{
    std::atomic<std::uint8_t> stop{1};
    // The job waits until the stop flag is set again.
    threadtask<bool> task([&] { return testsupport::WaitFor([&] { return stop != 0; }); });
    task.setAtomicStopFlag(&stop);
    ASSERT_TRUE(task.start());
    // start sets the flag to 0 before the job runs, so the job waits instead of ending at once.
    EXPECT_EQ(stop, 0); // cleared on start
    EXPECT_TRUE(task.isRunning());
    EXPECT_TRUE(task.start());               // already running
    threadtask<bool> moved(std::move(task)); // may move while it runs
    // stop sets the flag back to 1, which ends the waiting job, and the moved object then reports
    // no running thread.
    EXPECT_EQ(moved.stop(), 0);
    EXPECT_EQ(stop, 1);
    EXPECT_FALSE(moved.isRunning());
    // The job has been used up by its run, so this object cannot start again.
    EXPECT_FALSE(moved.start()); // the job is gone

    threadtask<bool> none;
    // An object built without a job cannot start.
    EXPECT_FALSE(none.start());
}
