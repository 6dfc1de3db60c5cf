#pragma once
// The image module of the controller: the file list, the error list, the
// pending imports, the task manager and the progress counters of the rows
// queued in the current batch. UI thread only, except the task pools.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controller/batch_figures.h"
#include "controller/folder_walk.h"
#include "controller/img_task_mgr.h"
#include "dispatch/mgr_main_thread_task.h"
#include "shell/error_list.h"
#include "shell/file_list.h"

// Results of CBLLImgModule::AddPath.
inline constexpr int ADD_PATH_ACCEPTED = 0;
inline constexpr int ADD_PATH_NOT_INPUT = -1;
inline constexpr int ADD_PATH_LISTED = -2;

// What the pools' busy test asks about.
inline constexpr int BUSY_CONVERT = 0;
inline constexpr int BUSY_ANALYZE = 1;
inline constexpr int BUSY_EITHER = 2;

// Counters of one add: accepted, not an input format, already listed.
struct AddCounts {
    int accepted = 0;
    int notInput = 0;
    int duplicates = 0;
    int Total() const { return accepted + notInput + duplicates; }
    void Count(int addResult);
};

class CBLLImgModule {
public:
    CBLLImgModule();
    ~CBLLImgModule();
    CBLLImgModule(const CBLLImgModule&) = delete;
    CBLLImgModule& operator=(const CBLLImgModule&) = delete;

    // Fills the extension map and makes the error list and the file list.
    void Init();

    // Module notify window, result window and both pools' notify window.
    void SetNotifyWnd(HWND wnd);
    HWND GetNotifyWnd() const { return m_notifyWnd; }
    static std::wstring GetConfigPath();
    std::shared_ptr<CIAdapterData> GetAdapter() const { return m_list; }
    std::shared_ptr<CAdtrError> GetErrorList() const { return m_errors; }
    std::int64_t GetCount() const;
    // Hundredths of a percent over the batch's rows; 0 when it has none.
    std::int32_t GetTotalProgress() const { return m_figures.Progress(); }
    // Stops both pools without waiting and empties the file list; the list's
    // observers hear of it, so no row stays selected for the next files.
    bool ClearAll();
    bool RemoveAt(std::int32_t index);
    bool Remove(const CIImage& record);
    // The error-file dialog over the notify window, when the list has rows.
    void ShowErrorDialog();

    // ---- batches
    // Queues every row that is not cancelling; the number queued.
    std::int32_t QueueAll();
    // The same in slices, so that the UI thread keeps answering: takes the
    // rows (all counted in the batch's figures at once) ...
    void BeginQueueAll();
    // ... queues them in list order until `budget` has passed; true while
    // some remain.
    bool QueueMore(std::chrono::milliseconds budget);
    // Forgets the rows not queued yet (a stop or a close); they are booked
    // as stopped.
    void DropQueueRest();
    bool IsQueueing() const { return m_queueNext < m_queueRest.size(); }
    // Queues one row as a row button does; false when nothing was queued.
    bool QueueItem(const std::shared_ptr<CIImage>& row);
    // The same for the row at `index`; false for an index outside the list.
    bool QueueAt(std::int32_t index);
    // Stops the row at once, without waiting for its task's answer: a task
    // still waiting answers from inside the call, a running one is left to
    // end in the background (its output never takes its name, its late
    // answer is ignored) and the row is booked and shown stopped here. True
    // when the row no longer converts. The batch's end then follows from
    // PostBatchEndIfDone.
    bool CancelItem(const std::shared_ptr<CIImage>& row);
    // The row of `path` is stopped: booked so and shown "Stopped".
    void MarkStopped(const std::wstring& path);
    // True while a row's current task has not answered (nor been left), an
    // import check runs, rows wait for their slice or a stop-all's taken
    // tasks still answer: the batch goes on.
    bool HasCurrentWork() const;
    // Posts WM_TASK_ALL_DONE to the notify window when the batch has no
    // current work left: a left task still in a decoder keeps its pool busy,
    // so the pool's own notice would come only when it ends.
    void PostBatchEndIfDone();
    // The list marked cancelling and both pools stopped without waiting.
    void StopAll();
    // The same in slices: the tasks that have not started leave the pool at
    // once and the running ones are left, their rows stopped at once ...
    void BeginStopAll();
    // ... and the tasks taken out answer cancelled, in queue order, until
    // `budget` has passed; true while some remain.
    bool StopMore(std::chrono::milliseconds budget);
    bool IsStopping() const { return m_stopNext < m_stopRest.size(); }
    void SetMaxThreads(int count) { m_taskMgr.SetMaxThreads(count); }
    void SetParam(CImgParam* param);
    void SetCancelling(bool cancelling);
    bool IsBusy(int kind) const;
    void ResetProgress() { m_figures.Reset(); }
    const CBatchFigures& Figures() const { return m_figures; }
    CBatchFigures& Figures() { return m_figures; }
    CImgTaskMgr& TaskMgr() { return m_taskMgr; }

    // ---- adding files
    int AddPath(const std::wstring& path);
    bool IsInputFile(const std::wstring& path) const;
    void BrowseFiles(std::vector<std::wstring>& out);
    // False when the chooser was cancelled; true with no folders when it
    // was accepted with nothing chosen.
    bool BrowseFolders(std::vector<std::wstring>& out);
    void ScanFolder(const std::wstring& folder, AddCounts& counts);
    // The dropped paths, full length, up to the first empty one: files and
    // folders are told apart and the folders walked off the UI thread; the
    // files found are added in drop order and WM_IMG_IMPORT_FILES follows.
    // True: what is rejected is reported by the import's error dialog.
    bool AddDropFiles(const std::vector<std::wstring>& paths);
    // Walks `paths` off the UI thread (folders to any depth, files as they
    // are), adds every file found, in order, on the UI thread, then calls
    // `done` with the counts.
    void WalkAndAdd(std::vector<std::wstring> paths, std::function<void(const AddCounts&)> done);
    CFolderWalks& Walks() { return m_walks; }
    bool AddFiles();
    std::int32_t AddFolders();
    void ImportPending();
    // An import's dialog runs: files found by a walk wait for its end.
    bool IsImporting() const { return m_importing; }
    std::int32_t ChooseOutDir();
    // The "All Support" pattern and the four other file types.
    std::vector<std::pair<std::wstring, std::wstring>> GetFileTypes() const;

    const std::vector<std::wstring>& GetPending() const { return m_pending; }
    const std::map<std::wstring, std::wstring>& GetExtensionMap() const { return m_extensions; }

    // Posts WM_IMG_IMPORT_FILES to the notify window; its current page
    // answers with the import.
    void PostImport();

private:
    bool QueueRow(const std::shared_ptr<CIImage>& row);
    std::wstring StartFolder() const;

    std::map<std::wstring, std::wstring> m_extensions;
    std::shared_ptr<CAdtrError> m_errors;
    HWND m_notifyWnd = nullptr;
    CImgTaskMgr m_taskMgr;
    std::shared_ptr<CIAdapterData> m_list;
    std::vector<std::wstring> m_pending;
    CBatchFigures m_figures;
    // Posts the import to the UI thread; what it still holds is dropped
    // unrun with the module.
    CMgrMainThreadTask m_mainTasks;
    // The rows of a start-all still to be queued, from m_queueNext on.
    std::vector<std::shared_ptr<CIImage>> m_queueRest;
    std::size_t m_queueNext = 0;
    // The tasks of a stop still to answer cancelled, from m_stopNext on.
    std::vector<std::shared_ptr<ITask>> m_stopRest;
    std::size_t m_stopNext = 0;
    CImgParam* m_param = nullptr;
    bool m_importing = false;
    // Last: its threads end and its records go before anything they use.
    CFolderWalks m_walks;
};
