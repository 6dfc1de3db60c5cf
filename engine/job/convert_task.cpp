#include "job/convert_task.h"

#include <vector>

#include "base/product.h"
#include "imaging/cmn_progress.h"
#include "imaging/img_convert.h"
#include "imaging/output_gate.h"
#include "imaging/progress_stages.h"
#include "output/output_paths.h"
#include "output/path_parts.h"
#include "path/file_tests.h"
#include "path/folder_tree.h"
#include "tables/format_table.h"
#include "text/case.h"
#include "text/convert.h"

namespace {

// Releases the library object on every path out of a conversion.
struct ConverterHolder {
    IImgConvert* object = CrceateImgConvert();
    ~ConverterHolder()
    {
        if (object != nullptr)
            ReleaseImgConvert(object);
    }
    ConverterHolder() = default;
    ConverterHolder(const ConverterHolder&) = delete;
    ConverterHolder& operator=(const ConverterHolder&) = delete;
};

unsigned Scaled(std::uint32_t side, int percent)
{
    return static_cast<unsigned>(static_cast<std::uint64_t>(side) * static_cast<std::uint64_t>(percent) / 100);
}

} // namespace

CImgConvertTask::CImgConvertTask() : m_cancel(std::make_shared<std::atomic<bool>>(false)) {}

CImgConvertTask::CImgConvertTask(const CImgParam& param)
    : m_param(param), m_cancel(std::make_shared<std::atomic<bool>>(false))
{
}

void CImgConvertTask::SetProgress(int value)
{
    if (m_progress)
        m_progress->store(value);
}

std::unique_ptr<CCMNProgress> CImgConvertTask::MakeMonitor(int stage)
{
    return std::make_unique<CCMNProgress>(m_progress, m_cancel, stage);
}

bool CImgConvertTask::Stop()
{
    // Past this no output of the job takes its name.
    RaiseCancelAtGate(*m_cancel);
    SetProgress(100);
    return true;
}

bool CImgConvertTask::Convert(CImgTaskResult* result)
{
    if (result == nullptr)
        return false;
    m_running = true;

    const std::string source = WideToUtf8(result->m_sourcePath);
    // Written into the folder the name was reserved in, whatever its path
    // names by now.
    const std::string output =
        m_reservedOutput.Reserved() ? m_reservedOutput.WritePath() : WideToUtf8(result->m_outputPath);
    const std::string format = WideToUtf8(m_param.m_formatName);

    bool ok = false; // whether the last library step that ran succeeded
    {
        // Declared first, destroyed last: the library object is released
        // before the monitors it was given.
        std::vector<std::unique_ptr<CCMNProgress>> monitors;
        ConverterHolder converter;
        IImgConvert* image = converter.object;
        if (image == nullptr) {
            result->m_errorText = L"The imaging library could not start: " + result->m_sourcePath;
        } else {
            for (const ProgressStage& range : kProgressStages) {
                std::unique_ptr<CCMNProgress> monitor = MakeMonitor(range.stage);
                monitor->SetRange(range.base, range.span);
                monitor->SetTag(range.tag);
                image->SetProgressMonitor(range.stage, monitor.get());
                monitors.push_back(std::move(monitor));
            }
            // Each step either fails (text copied below) or, after a cancel,
            // ends the conversion with the last step's success.
            [&] {
                if (IsCancelled() || source.empty())
                    return;
                if (!(ok = image->ReadImage(source.c_str())) || IsCancelled())
                    return;
                if (m_param.m_afterRead)
                    image->PrepareAfterRead();
                const ImgConvertInfo* info = image->GetImageInfo();
                const std::uint32_t width = info != nullptr ? info->width : 0;
                const std::uint32_t height = info != nullptr ? info->height : 0;
                if (!(ok = image->SetOutputFormat(format.c_str())) || IsCancelled())
                    return;
                const int percent = m_param.EffectivePercent();
                bool resized = false;
                if (m_param.m_width != -1 && m_param.m_height != -1) {
                    ok = image->ResizeImage(static_cast<unsigned>(m_param.m_width),
                                            static_cast<unsigned>(m_param.m_height));
                    resized = true;
                } else if (percent != 100) {
                    ok = image->ResizeImage(Scaled(width, percent), Scaled(height, percent));
                    resized = true;
                }
                if (!ok || (resized && IsCancelled()))
                    return;
                if (!(ok = image->SetOutputQuality(m_param.EffectiveQuality(), format.c_str(),
                                                   m_param.m_qualityOption)) ||
                    IsCancelled())
                    return;
                if (const int dpi = m_param.EffectiveDpi(); dpi != -1) {
                    if (!(ok = image->SetImageDpi(static_cast<double>(dpi), 1)) || IsCancelled())
                        return;
                }
                // The library puts the picture in place of the reservation: a
                // cancel that comes now removes the picture instead.
                if ((ok = image->WriteImage(output.c_str())))
                    m_reservedOutput.Refresh();
            }();
            // A converted picture may still carry a word: its source was damaged.
            const char* text = ok ? image->GetWarningText() : image->GetErrorText();
            result->m_errorText = Utf8ToUnicode(text != nullptr ? text : "");
            if (!ok)
                result->m_errorCode = image->GetErrorCode();
        }
    }

    const bool cancelled = IsCancelled();
    if (cancelled || !ok)
        m_reservedOutput.RemoveOwn();
    result->m_cancelled = cancelled ? 1 : 0;
    result->m_status = ok ? IMG_RESULT_CONVERTED : IMG_RESULT_FAILED;
    SetProgress(100);
    return true;
}

bool CConvertTask::Run()
{
    if (m_claimed.exchange(true))
        return true; // cancelled before it started: Cancel has reported it
    m_running = true;
    BuildOutputPath();
    auto result = std::make_unique<CImgTaskResult>();
    result->m_sourcePath = m_sourcePath;
    result->m_generation = m_generation;
    result->m_outputPath = m_outputPath;
    result->m_status = IMG_RESULT_FAILED;
    if (!m_sourcePath.empty() && !m_outputPath.empty()) {
        if (m_reservedOutput.Reserved()) {
            Convert(result.get());
        } else {
            // Never write to a name this job did not create itself.
            result->m_errorText = L"Cannot create the output file " + m_outputPath;
            result->m_errorCode = ImgErrorCode::CannotWrite;
            result->m_cancelled = IsCancelled() ? 1 : 0;
            SetProgress(100);
        }
    }
    SendTaskResult(m_resultWnd, WM_IMG_CONVERT_RESULT, std::move(result), 0);
    return true;
}

void CConvertTask::Cancel()
{
    // Past this no output of the job takes its name.
    RaiseCancelAtGate(*m_cancel);
    SetProgress(100);
    if (m_claimed.exchange(true))
        return; // running (or already reported): the job reports
    auto result = std::make_unique<CImgTaskResult>();
    result->m_sourcePath = m_sourcePath;
    result->m_generation = m_generation;
    result->m_cancelled = 1;
    SendTaskResult(m_resultWnd, WM_IMG_CONVERT_RESULT, std::move(result), 0);
}

std::wstring MakeOutputPath(const std::wstring& sourcePath, const CImgParam& param)
{
    // A name the table does not list (a hand-edited setting) is its own extension.
    const CImgFormat format = FindImgFormatByName(param.m_formatName);
    const std::wstring ext = format.output != 0 ? format.outputExt : ChangeCaseW(param.m_formatName, 1);

    std::wstring folder;
    if (param.m_outputMode == OUTPUT_MODE_FOLDER) {
        folder = param.GetOutDir(false) + ENGINE_PATH_SEP;
    } else {
        const std::size_t sep = sourcePath.rfind(ENGINE_PATH_SEP);
        folder = sep == std::wstring::npos ? sourcePath : sourcePath.substr(0, sep);
        if (param.m_subfolder)
            folder += ENGINE_PATH_SEP + std::wstring(PRODUCT_DISPLAY_NAME);
        folder += ENGINE_PATH_SEP;
    }
    return folder + GetFileTitle(sourcePath) + L"." + ext;
}

void CConvertTask::BuildOutputPath()
{
    const std::wstring wanted = MakeOutputPath(m_sourcePath, m_param);
    const std::wstring wantedFolder = GetFolderOfPath(wanted);
    if (!IsDirectory(wantedFolder))
        EnsureFolderPath(wantedFolder);
    m_reservedOutput.Reserve(wanted);
    m_outputPath = m_reservedOutput.Path();
}

void ClearMagickTempFiles(const std::wstring& folder)
{
    // Links go themselves; what they point to is never touched.
    RemoveFilesIn(folder, L"magick-");
}
