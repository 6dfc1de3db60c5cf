#pragma once
// Runs file downloads in the background. Callers queue downloads; one worker
// thread starts each on a thread of its own, at most a set number at once;
// failed downloads are retried; the observer hears of progress, retries and
// the end of each download. Ended download objects are kept and reused for
// later addresses, but never while their retries or their end report still run.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "http/curl_http_file.h"
#include "http/curl_http_file_mgr_interface.h"
#include "http/thread_task.h"
#include "sync/crit_section.h"

class CCurlHttpFileMgr : public CCurlHttpFileInterface {
public:
    using Download = std::shared_ptr<CCurlHttpFile>;

    static constexpr std::size_t kDefaultMaxRunning = 4;

    CCurlHttpFileMgr() = default;
    ~CCurlHttpFileMgr() override;

    int onProgress(CCurlHttpFile* download, std::uint64_t received, std::uint64_t remoteSize) override;

    int reset();
    void setObserver(CCurlHttpFileMgrInterface* observer) { m_observer = observer; }
    void setRetries(std::uint64_t retries) { m_retries = retries; }
    std::uint64_t getRetries() const { return m_retries; }
    void setConnectTimeout(std::uint32_t ms) { m_connectTimeout = ms; }
    std::uint32_t getConnectTimeout() const { return m_connectTimeout; }
    void setTimeout(std::uint32_t ms) { m_timeout = ms; }
    std::uint32_t getTimeout() const { return m_timeout; }
    // How many downloads run at once (at least 1).
    void setMaxRunning(std::size_t count) { m_maxRunning = count == 0 ? 1 : count; }
    std::size_t getMaxRunning() const { return m_maxRunning; }

    // Queues a download into folder under a free name after the one the
    // server suggests (an empty folder keeps the body in memory); null when
    // the local path cannot be prepared. A reused object starts without its
    // earlier local path and with resume off.
    Download addDownload(const std::string& url, const std::wstring& folder, std::uint64_t userValue);
    Download addDownloadTo(const std::string& url, const std::wstring& localPath, std::uint64_t userValue);

    bool start();
    int stopWorker();
    bool stopAll();
    void cancelAll();
    bool isStopped() const { return m_stop != 0; }
    std::uint64_t workerThreadId() const { return m_worker.threadId(); }

    std::size_t pendingCount();
    std::size_t activeCount();
    void clearPending();
    void clearActive();
    void clearTasks();
    Download takePending();
    Download takeIdle();
    void releaseActive();
    void pushActive(const Download& download);
    void addTask(threadtask<bool> task);
    void joinTasks();
    void purgeTasks();

private:
    Download acquire(const std::string& url);
    // Under the active lock: ended, and its retries and end report are over.
    bool isIdle(const Download& download) const;
    bool workerLoop();
    bool runOne(const Download& download);
    std::size_t runningCount();
    void wake();

    std::list<Download> m_pending;
    CCritSection m_pendingLock;
    std::list<Download> m_active;
    std::set<const CCurlHttpFile*> m_running; // under the active lock
    CCritSection m_activeLock;
    CCurlHttpFileMgrInterface* m_observer = nullptr;
    threadtask<bool> m_worker;
    std::atomic<std::uint8_t> m_stop{0};
    std::list<threadtask<bool>> m_tasks;
    CCritSection m_tasksLock;
    CCritSection m_observerLock;
    std::uint64_t m_retries = 0;
    std::uint32_t m_connectTimeout = 0;
    std::uint32_t m_timeout = 0;
    std::size_t m_maxRunning = kDefaultMaxRunning;
    // Wakes the worker early when a download is queued or ends.
    std::mutex m_wakeLock;
    std::condition_variable m_wakeUp;
    bool m_woken = false;
};
