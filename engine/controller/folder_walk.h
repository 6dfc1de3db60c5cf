#pragma once
// Walks dropped and chosen folders on threads of their own, so that a large
// folder never holds the UI thread: every path given is either a folder,
// walked as ScanFolderTree walks it, or a file taken as it is, in the order
// given. The files found reach the UI thread through the dispatcher in
// slices, walk after walk in the order the walks began.

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dispatch/mgr_main_thread_task.h"

class CFolderWalks {
public:
    // Runs on the UI thread for every file found, in order.
    using FileSink = std::function<void(const std::wstring& path)>;
    // Runs on the UI thread once every file of the walk went to the sink.
    using Done = std::function<void()>;
    // Asked on the UI thread before each slice: false holds the files back
    // until Resume.
    using Gate = std::function<bool()>;

    CFolderWalks() = default;
    // Stops the walks under way, waits for their threads and drops what
    // was not handed over.
    ~CFolderWalks();
    CFolderWalks(const CFolderWalks&) = delete;
    CFolderWalks& operator=(const CFolderWalks&) = delete;

    void SetGate(Gate gate) { m_gate = std::move(gate); }
    // How long one slice may hand files over (tests shorten it).
    void SetSlice(std::chrono::milliseconds slice) { m_slice = slice; }
    // For tests: runs on the walking thread for each entry met.
    void SetEntryHook(std::function<void(const std::wstring&)> hook) { m_entryHook = std::move(hook); }

    void Start(std::vector<std::wstring> paths, FileSink sink, Done done);
    // Hands over what the gate held back.
    void Resume() { Deliver(); }
    // Walks begun and not yet handed over in full.
    bool IsWalking() const { return !m_jobs.empty(); }
    // The oldest walk has ended and waits to be handed over.
    bool HasWalked() const { return !m_jobs.empty() && m_jobs.front()->walked.load(); }

private:
    struct Job {
        std::vector<std::wstring> paths;
        FileSink sink;
        Done done;
        std::vector<std::wstring> files;
        std::size_t next = 0;
        std::atomic<bool> walked{false};
        std::thread thread;
    };

    // Hands the files of the walks that ended over, a slice at a time.
    void Deliver();
    void PostDeliver();

    std::deque<std::unique_ptr<Job>> m_jobs;
    std::atomic<bool> m_stop{false};
    Gate m_gate;
    std::chrono::milliseconds m_slice{10};
    std::function<void(const std::wstring&)> m_entryHook;
    bool m_delivering = false;
    CMgrMainThreadTask m_tasks;
};
