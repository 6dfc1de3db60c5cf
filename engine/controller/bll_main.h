#pragma once
// The controller: one per process, on the UI thread. It owns the parameters
// and their INI file, the image module (file list, error list, pending
// imports, task pools) and the figures of the running batch, builds the main
// window and answers the pages, the list and the window's messages.

#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "controller/bll_img_module.h"
#include "params/config_file.h"
#include "params/img_param.h"
#include "shell/app_shell.h"
#include "shell/batch_statistics.h"
#include "shell/img_part.h"
#include "task/state_util.h"

class CImgTaskResult;

inline constexpr std::uint32_t BLL_FLAG_CLOSE_PENDING = 1;
inline constexpr std::uint32_t BLL_FLAG_ITEMS_QUEUED = 2;
inline constexpr std::uint32_t BLL_FLAG_BATCH_RUNNING = 4;

// The close's timer on the main window, due when a close during
// conversions stops waiting for the workers to leave by themselves.
inline constexpr UINT_PTR TIMER_END_NOW = 97;

class CBLLMain : public CStateUtil {
public:
    // The process-wide controller, created on first use.
    static CBLLMain* GetInstance();

    // Builds the image module, loads "config_img.ini" and makes the image
    // tooltip. Tests make their own controllers; the newest one is the one
    // the window's timers reach.
    CBLLMain();
    ~CBLLMain() override;
    CBLLMain(const CBLLMain&) = delete;
    CBLLMain& operator=(const CBLLMain&) = delete;

    // ---- the controller
    // Builds and shows the main window, the pages, and runs the message loop.
    std::int32_t Run();
    void SwitchPage();
    std::int32_t ShowPage(unsigned index);
    std::int32_t RefreshPage();
    std::int32_t NotifyListChanged();
    std::int32_t SaveParams();
    // Saves on a thread of its own; SaveParams and the destructor wait for it.
    void SaveParamsInBackground();
    std::int32_t GetTotalProgress() const;
    std::wstring GetCountText() const;
    // True while rows are queued or a batch runs: files may not be added
    // or removed then.
    bool IsConverting() const;
    // IsConverting, telling the user so with the busy tip.
    bool CheckBusy();
    std::int32_t ClearFiles();
    std::uint8_t RemoveItem(const CIImage& record);
    std::int32_t ChooseOutDir();
    void OpenOutputDir(HWND owner);
    static void ClearTempFiles();
    void AttachImageTooltip(HWND window);
    // The image tooltip window; null when it could not be made.
    HWND GetImageTooltip() const { return m_imageTooltip; }
    // After the user confirmed the exit. Idle: saves and destroys the main
    // window (1). During conversions: no output of theirs takes its name
    // from now on, they are stopped, and EndNow follows once they have left
    // or after a short wait, whichever comes first (0).
    std::int32_t RequestClose();
    // The end of a close during conversions: the empty reservations of the
    // unfinished rows go, the settings are saved and the main window is
    // destroyed; the caller then ends the process at once, without joining
    // workers that may still be inside a decoder and without the shutdown
    // they could still reach.
    void EndNow();
    // True once EndNow ran: the process must end without its shutdown.
    bool EndsWithoutShutdown() const { return m_endsNow; }

    // ---- batches
    std::int32_t StartOrStopAll();
    void ProcessItem(const std::shared_ptr<CIImage>& row, std::int32_t state);
    std::int32_t OnConvertResult(const CImgTaskResult* result);
    std::int32_t OnBatchEnd();

    // ---- adding files
    std::int32_t AddFiles();
    std::int32_t AddFolder();
    bool AddDropFiles(const std::vector<std::wstring>& paths);
    void ImportFiles();

    CBLLImgModule& ImgModule() { return m_module; }
    // How long one slice of a start-all may queue rows (tests shorten it); a
    // slice of a stop-all's cancelled answers takes half of it.
    void SetQueueSlice(std::chrono::milliseconds slice) { m_queueSlice = slice; }
    // How long a close during conversions waits for the workers to leave
    // (tests of the orderly close lengthen it).
    void SetEndDelay(std::chrono::milliseconds delay) { m_endDelay = delay; }
    CImgParam& Param() { return m_param; }
    HWND GetMainHwnd() const;
    // The batch's rows and those that finished (converted or failed).
    std::int32_t GetTotal() const { return m_module.Figures().Total(); }
    std::int32_t GetDone() const { return m_module.Figures().Done(); }
    std::int32_t GetSuccesses() const { return m_module.Figures().Converted(); }
    std::int32_t GetFailures() const { return m_module.Figures().Failed(); }
    std::uint32_t GetFlags() const { return m_state; }
    const CBatchStatistics& GetStatistics() const { return m_statistics; }

private:
    IImgPart* CurrentPart() const;
    // The figures start again, unless rows are queued or a batch runs: a
    // row started then belongs to that batch.
    void ResetFigures();
    // Checks the folders the rows will really be written into.
    bool CheckFolders(const std::vector<std::shared_ptr<CIImage>>& rows);
    // Queues the next slice of a start-all; the rest follows from the loop,
    // after the desktop has had its turn.
    void QueueSlice();
    void StopQueueing();
    // The next slice of a stop-all's cancelled answers, the rest following
    // from the loop as the queueing does.
    void StopSlice();
    // Sets the slice's timer while `more` is left, else kills it.
    void FollowSlice(UINT_PTR timer, bool more);
    // The closing tip of a batch in which some files converted and the
    // others were stopped; its end code (OK opens the output folder).
    static int ShowStoppedBatchEnd(std::int32_t converted, std::int32_t stopped);
    static void CALLBACK_SliceTimer(HWND hwnd, UINT msg, UINT_PTR id, DWORD time);
    static void CALLBACK_EndTimer(HWND hwnd, UINT msg, UINT_PTR id, DWORD time);
    void WaitForSave();

    // The newest controller: the one the slices' timers reach.
    static CBLLMain* s_current;

    CBLLImgModule m_module;
    CIConfigFile m_config;
    std::unique_ptr<IImgPartMgr> m_partMgr;
    IMainWnd* m_mainWnd = nullptr;
    HWND m_imageTooltip = nullptr;
    CBatchStatistics m_statistics;
    CImgParam m_param;
    // Half the stall the desktop may see at most: the results that workers
    // send meanwhile are served in the same stretch.
    std::chrono::milliseconds m_queueSlice{10};
    // Where the batch's last converted file went: the folder to open in the
    // beside-the-source mode.
    std::wstring m_lastOutputFolder;
    // The save under way on its own thread, if any.
    std::future<void> m_saving;
    bool m_endsNow = false;
    // A tiled picture stops between its tiles well within this; one coded
    // in one piece cannot be stopped inside its decoder.
    std::chrono::milliseconds m_endDelay{250};
};
