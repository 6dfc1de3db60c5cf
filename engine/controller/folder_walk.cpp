#include "controller/folder_walk.h"

#include "controller/folder_scan.h"
#include "path/file_tests.h"

CFolderWalks::~CFolderWalks()
{
    m_stop = true;
    for (auto& job : m_jobs)
        if (job->thread.joinable())
            job->thread.join();
    m_tasks.Clear();
}

void CFolderWalks::Start(std::vector<std::wstring> paths, FileSink sink, Done done)
{
    auto job = std::make_unique<Job>();
    job->paths = std::move(paths);
    job->sink = std::move(sink);
    job->done = std::move(done);
    Job* walk = job.get();
    m_jobs.push_back(std::move(job));
    walk->thread = std::thread([this, walk] {
        const auto stopped = [this] { return m_stop.load(); };
        for (const std::wstring& path : walk->paths) {
            if (stopped())
                break;
            if (m_entryHook)
                m_entryHook(path);
            if (IsDirectory(path)) {
                ScanFolderTree(
                    path,
                    [&](const std::wstring& file) {
                        if (m_entryHook)
                            m_entryHook(file);
                        walk->files.push_back(file);
                    },
                    stopped);
            } else {
                walk->files.push_back(path);
            }
        }
        walk->walked = true;
        PostDeliver();
    });
}

void CFolderWalks::PostDeliver()
{
    m_tasks.Post(
        [this](UINT&, WPARAM&, LPARAM&) -> LRESULT {
            Deliver();
            return 0;
        },
        0, 0, 0, false);
}

void CFolderWalks::Deliver()
{
    // A tip shown by a walk's end runs a loop of its own, in which the next
    // record may arrive: that one leaves the work to this call.
    if (m_delivering)
        return;
    m_delivering = true;
    const auto deadline = std::chrono::steady_clock::now() + m_slice;
    while (!m_jobs.empty() && m_jobs.front()->walked.load()) {
        if (m_gate && !m_gate()) {
            m_delivering = false;
            return;
        }
        Job& job = *m_jobs.front();
        // At least one file a slice, however short the slice.
        bool first = true;
        while (job.next < job.files.size() && (first || std::chrono::steady_clock::now() < deadline)) {
            job.sink(job.files[job.next++]);
            first = false;
        }
        if (job.next < job.files.size()) {
            // The rest follows after the desktop has had its turn.
            m_delivering = false;
            PostDeliver();
            return;
        }
        job.thread.join();
        const Done done = std::move(job.done);
        m_jobs.pop_front();
        if (done)
            done();
    }
    m_delivering = false;
}
