#pragma once
// The import analysis: each offered file is opened by the imaging library to
// learn whether it can be read, its byte size and its pixel size.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "job/task_result.h"
#include "record/image_record.h"
#include "task/task.h"

// Sent by CInitTask: wParam a CImgTaskResult in its hand-over slot (see
// SendTaskResult), lParam the analysis code.
inline constexpr UINT WM_IMG_ANALYZE_RESULT = WM_USER + 201;

// The analysis error code of a file the library cannot read (or an empty path).
// A file that is gone or too large gets the error list's code of that kind
// instead (ErrorListCodeOf).
inline constexpr int ANALYSIS_UNREADABLE = 2;
// The analysis error code of a path that is not a regular file (a named pipe,
// a device, a socket): it is never opened.
inline constexpr int ANALYSIS_NOT_REGULAR = 6;

class CImgAnalyzeTask {
public:
    virtual ~CImgAnalyzeTask() = default;
    // 0 when the file is readable (the result gets its size and dimension
    // texts), 6 when it is not a regular file, else the error list's code of
    // the library's failure (2 for a file that cannot be read).
    virtual int Analyse(CImgTaskResult* result);

    HWND m_resultWnd = nullptr;
};

// The analysis as the progress dialog sees it. Not deleted through this
// interface.
class IAnalyInterface {
public:
    virtual int GetCount() = 0;
    // Copies the path being analysed and returns its index; at the end the
    // last path and the number of paths.
    virtual int GetCurrent(std::wstring& path) = 0;
    virtual int GetCurrentPercent() = 0;
    // Starts the analysis; `done` is called once on the analysis thread when
    // it ends (also after a cancel).
    virtual void Start(std::function<void()> done) = 0;
    // Stops after the file being analysed.
    virtual void Cancel() = 0;

protected:
    ~IAnalyInterface() = default;
};

struct CAnalyError {
    int code = ANALYSIS_UNREADABLE;
    std::wstring path;
};

class CIBLLAnalyBridge : public IAnalyInterface {
public:
    explicit CIBLLAnalyBridge(const std::vector<std::wstring>& paths);
    // Joins the analysis thread.
    ~CIBLLAnalyBridge();
    CIBLLAnalyBridge(const CIBLLAnalyBridge&) = delete;
    CIBLLAnalyBridge& operator=(const CIBLLAnalyBridge&) = delete;

    int GetCount() override;
    int GetCurrent(std::wstring& path) override;
    int GetCurrentPercent() override { return 0; }
    void Start(std::function<void()> done) override;
    void Cancel() override { m_cancel = true; }

    // Read these only after the completion callback has run.
    std::vector<std::shared_ptr<CIImage>> m_results;
    std::vector<CAnalyError> m_errors;

private:
    void ThreadProc();

    std::atomic<int> m_index{0};
    std::thread m_thread;
    const std::vector<std::wstring> m_paths;
    std::function<void()> m_done;
    std::atomic<bool> m_cancel{false};
};

// The analysis of one file as a pool task (nothing queues it in this build).
class CInitTask : public CImgAnalyzeTask, public ITask {
public:
    bool Run() override;
    void Cancel() override { m_goOn = false; }

    std::wstring m_sourcePath;
    std::atomic<bool> m_goOn{true};
};
