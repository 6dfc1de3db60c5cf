/*
 * Queued downloads wait in m_pending until the worker thread moves each into m_active and
 * m_running and starts a task running runOne, with at most m_maxRunning running at once. runOne
 * retries, reports the end and leaves m_running. Ended entries stay in m_active for acquire to
 * reuse. stopAll stops the worker, cancels the downloads and joins their tasks before clearing the
 * lists.
 */
#include "http/curl_http_file_mgr.h"

#include <chrono>
#include <new>
#include <stdexcept>

CCurlHttpFileMgr::~CCurlHttpFileMgr() { stopAll(); }

int CCurlHttpFileMgr::reset()
{
    m_observer = nullptr;
    m_stop = 0;
    m_retries = 0;
    m_connectTimeout = 0;
    m_timeout = 0;
    return 0;
}

int CCurlHttpFileMgr::onProgress(CCurlHttpFile* download, std::uint64_t received, std::uint64_t remoteSize)
{
    // Without an observer the download goes on (0 stops nothing). With one, the call is made under
    // m_observerLock like onRetry and onFinish, so an observer's calls never overlap.
    if (m_observer == nullptr)
        return 0;
    CCritSectionGuard guard(m_observerLock);
    return m_observer->onProgress(this, download, received, remoteSize);
}

bool CCurlHttpFileMgr::isIdle(const Download& download) const
{
    // Called by takeIdle under m_activeLock. An object leaves m_running only at the end of runOne,
    // so it is never handed out while its retries or onFinish still run, and its in-call mark must
    // also be back at 0.
    return m_running.count(download.get()) == 0 && download->inCall() == 0 && !download->performing();
}

CCurlHttpFileMgr::Download CCurlHttpFileMgr::acquire(const std::string& url)
{
    Download download = takeIdle();
    if (!download) {
        try {
            download = std::make_shared<CCurlHttpFile>();
        } catch (const std::bad_alloc&) {
            throw std::runtime_error("can't new CCurlHttpFile");
        }
    }
    // A reused object must not write into its earlier download's file.
    download->assignLocalPath(L"");
    download->setResumeEnabled(false);
    download->setUrl(url);
    download->setObserver(this);
    return download;
}

CCurlHttpFileMgr::Download CCurlHttpFileMgr::addDownload(const std::string& url, const std::wstring& folder,
                                                         std::uint64_t userValue)
{
    Download download = acquire(url);
    // An empty folder skips path preparation and keeps the path acquire cleared. On failure the
    // object is neither queued nor put back into m_active.
    if (!folder.empty() && !download->setLocalPath(url, folder))
        return nullptr;
    download->setUserValue(userValue);
    {
        CCritSectionGuard guard(m_pendingLock);
        m_pending.push_back(download);
    }
    wake();
    return download;
}

CCurlHttpFileMgr::Download CCurlHttpFileMgr::addDownloadTo(const std::string& url, const std::wstring& localPath,
                                                           std::uint64_t userValue)
{
    Download download = acquire(url);
    download->setUserValue(userValue);
    download->assignLocalPath(localPath);
    {
        CCritSectionGuard guard(m_pendingLock);
        m_pending.push_back(download);
    }
    wake();
    return download;
}

CCurlHttpFileMgr::Download CCurlHttpFileMgr::takePending()
{
    CCritSectionGuard guard(m_pendingLock);
    if (m_pending.empty())
        return nullptr;
    Download download = m_pending.front();
    m_pending.pop_front();
    // The in-call mark keeps isIdle false for this object until releaseActive, or a failed thread
    // start, sets it back to 0.
    download->setInCall(1);
    return download;
}

CCurlHttpFileMgr::Download CCurlHttpFileMgr::takeIdle()
{
    CCritSectionGuard guard(m_activeLock);
    // Hands out the first idle entry in list order and erases it from m_active, so no other
    // acquire gets the same object. Null makes acquire create a new one.
    for (auto it = m_active.begin(); it != m_active.end(); ++it) {
        if (isIdle(*it)) {
            Download download = *it;
            m_active.erase(it);
            return download;
        }
    }
    return nullptr;
}

bool CCurlHttpFileMgr::start()
{
    if (m_worker.isRunning())
        return true;
    m_worker = threadtask<bool>([this] { return workerLoop(); });
    // This must come before start, which sets the flag to 0. stopWorker leaves m_stop at 1, and
    // without the reset workerLoop would return at once.
    m_worker.setAtomicStopFlag(&m_stop);
    return m_worker.start();
}

bool CCurlHttpFileMgr::workerLoop()
{
    while (m_stop == 0) {
        // With m_maxRunning 4, three running and two pending, one starts and the next check ends
        // the loop. The other waits until a runOne ends and wakes the worker.
        while (m_stop == 0 && runningCount() < m_maxRunning) {
            Download download = takePending();
            if (!download)
                break;
            if (m_connectTimeout != 0)
                download->setConnectTimeout(m_connectTimeout);
            if (m_timeout != 0)
                download->setTimeout(m_timeout);
            {
                CCritSectionGuard guard(m_activeLock);
                // Entered before the thread starts, so runningCount counts it at once and isIdle
                // bars its reuse while runOne runs.
                m_running.insert(download.get());
                m_active.push_back(download);
            }
            threadtask<bool> task([this, download] { return runOne(download); });
            if (!task.start()) {
                // The download stays in m_active with its marks cleared, so it can be reused; the
                // exception ends workerLoop.
                CCritSectionGuard guard(m_activeLock);
                m_running.erase(download.get());
                download->setInCall(0);
                throw std::runtime_error("threadtask<bool>::start");
            }
            addTask(std::move(task));
        }
        std::unique_lock<std::mutex> lock(m_wakeLock);
        // A wake that came while the loop was busy left m_woken true, so the wait returns at once
        // and that wake is not lost. With no wake, the loop looks again every 200 ms.
        m_wakeUp.wait_for(lock, std::chrono::milliseconds(200), [this] { return m_woken || m_stop != 0; });
        m_woken = false;
    }
    return true;
}

bool CCurlHttpFileMgr::runOne(const Download& download)
{
    bool result = download->doRequest();
    // Up to 1 + m_retries attempts. With m_retries 2 and every request failing, doRequest runs
    // three times and onRetry is asked with attempt 0 and 1. A stop ends the retries.
    for (std::uint64_t attempt = 0; !result && attempt < m_retries; ++attempt) {
        if (m_stop != 0)
            break;
        if (auto* observer = dynamic_cast<CCurlHttpFileMgrInterface2*>(m_observer)) {
            CCritSectionGuard guard(m_observerLock);
            if (observer->onRetry(this, download.get(), attempt) != 0)
                break;
        }
        result = download->doRequest();
    }
    if (m_observer != nullptr) {
        CCritSectionGuard guard(m_observerLock);
        m_observer->onFinish(this, download.get(), result);
    }
    {
        // Erased only after onFinish, so the object is not reused until its end report is over.
        CCritSectionGuard guard(m_activeLock);
        m_running.erase(download.get());
    }
    wake();
    return result;
}

std::size_t CCurlHttpFileMgr::runningCount()
{
    CCritSectionGuard guard(m_activeLock);
    return m_running.size();
}

void CCurlHttpFileMgr::wake()
{
    {
        std::lock_guard<std::mutex> lock(m_wakeLock);
        m_woken = true;
    }
    m_wakeUp.notify_all();
}

int CCurlHttpFileMgr::stopWorker()
{
    m_stop = 1;
    wake();
    m_worker.stop();
    m_stop = 1; // the worker's flag pointer is released now; keep it set
    return 0;
}

void CCurlHttpFileMgr::cancelAll()
{
    CCritSectionGuard guard(m_activeLock);
    for (const Download& download : m_active)
        download->cancel();
}

bool CCurlHttpFileMgr::stopAll()
{
    // The worker goes first, so nothing new starts. Downloads are cancelled before their tasks are
    // joined, and the lists are cleared only once no runOne still runs.
    stopWorker();
    cancelAll();
    joinTasks();
    clearActive();
    clearPending();
    clearTasks();
    return true;
}

std::size_t CCurlHttpFileMgr::pendingCount()
{
    CCritSectionGuard guard(m_pendingLock);
    return m_pending.size();
}

std::size_t CCurlHttpFileMgr::activeCount()
{
    CCritSectionGuard guard(m_activeLock);
    return m_active.size();
}

void CCurlHttpFileMgr::clearPending()
{
    CCritSectionGuard guard(m_pendingLock);
    m_pending.clear();
}

void CCurlHttpFileMgr::clearActive()
{
    CCritSectionGuard guard(m_activeLock);
    m_active.clear();
}

void CCurlHttpFileMgr::clearTasks()
{
    CCritSectionGuard guard(m_tasksLock);
    m_tasks.clear();
}

void CCurlHttpFileMgr::releaseActive()
{
    CCritSectionGuard guard(m_activeLock);
    // Setting every in-call mark back to 0 is what lets isIdle pass for entries whose runOne has
    // ended.
    for (const Download& download : m_active)
        download->setInCall(0);
}

void CCurlHttpFileMgr::pushActive(const Download& download)
{
    CCritSectionGuard guard(m_activeLock);
    m_active.push_back(download);
}

void CCurlHttpFileMgr::addTask(threadtask<bool> task)
{
    purgeTasks();
    CCritSectionGuard guard(m_tasksLock);
    m_tasks.push_back(std::move(task));
}

void CCurlHttpFileMgr::joinTasks()
{
    CCritSectionGuard guard(m_tasksLock);
    for (threadtask<bool>& task : m_tasks)
        task.join();
}

void CCurlHttpFileMgr::purgeTasks()
{
    CCritSectionGuard guard(m_tasksLock);
    m_tasks.remove_if([](threadtask<bool>& task) {
        // Keeps only tasks whose thread still runs its job. A finished one is joined first, which
        // waits at most for its thread to return from the job.
        if (task.hasThread() && !task.finished())
            return false;
        task.join();
        return true;
    });
}
