#pragma once
// One conversion job: one source file into one output file, on a pool worker.

#include <atomic>
#include <memory>
#include <string>

#include "job/task_result.h"
#include "output/reserved_output.h"
#include "params/img_param.h"
#include "record/image_record.h"
#include "task/task.h"

class CCMNProgress;

// The conversion proper: drives the imaging library step by step.
class CImgConvertTask {
public:
    CImgConvertTask();
    // With the parameters copied in: a default record reads the desktop
    // folder and the processor count, too dear for one per queued row.
    explicit CImgConvertTask(const CImgParam& param);
    virtual ~CImgConvertTask() = default;

    // Converts result's source into result's output path; false only without
    // a result. A failed or cancelled conversion deletes the output file when
    // this job created it (and only then).
    virtual bool Convert(CImgTaskResult* result);
    // Sets the cancel flag and the counter to 100.
    virtual bool Stop();

    HWND m_resultWnd = nullptr;
    CImgParam m_param;
    ProgressCounter m_progress;
    std::atomic<bool> m_running{false};
    std::shared_ptr<std::atomic<bool>> m_cancel;

protected:
    bool IsCancelled() const { return m_cancel->load(); }
    void SetProgress(int value);
    // The monitor that one stage of the library reports to; a test overrides
    // it to act at a chosen point of the conversion.
    virtual std::unique_ptr<CCMNProgress> MakeMonitor(int stage);

    // The empty output file this job reserved in its held folder, which it
    // may overwrite or delete.
    CReservedOutput m_reservedOutput;
};

class CConvertTask : public CImgConvertTask, public ITask {
public:
    CConvertTask() = default;
    explicit CConvertTask(const CImgParam& param) : CImgConvertTask(param) {}

    // Picks and reserves the output path, converts, and sends the result.
    bool Run() override;
    // On the stopping thread: a job that has not started reports itself
    // cancelled here; a running one reports when it sees the flag.
    void Cancel() override;

    // folder + title + "." + extension, the folder created, the name made
    // unique and reserved. Fills m_outputPath.
    void BuildOutputPath();

    std::wstring m_sourcePath;
    std::uint64_t m_generation = 0; // copied into the result
    std::wstring m_outputPath;

private:
    // Whoever sets this first (Run or Cancel) reports the file: exactly once.
    std::atomic<bool> m_claimed{false};
};

// The output path a job starts from: folder + the source's title + "." + the
// format's extension in lower case ("png" for every PNG variant). The folder
// is the output folder, or the source's own folder (each with the product's
// subfolder when the flag is set). Nothing is created; a job then numbers
// the name when it is taken.
std::wstring MakeOutputPath(const std::wstring& sourcePath, const CImgParam& param);

// Deletes the imaging library's temporary files ("magick-*") directly in the
// folder; subfolders and other names stay.
void ClearMagickTempFiles(const std::wstring& folder);
