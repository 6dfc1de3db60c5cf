/*
 * Decides for each imported file whether the imaging library can read it and, if it can, records
 * its byte size and pixel size. CImgAnalyzeTask::Analyse handles one result: first a stat-only
 * attribute check, then a header read through a converter object that it releases again.
 * CIBLLAnalyBridge runs Analyse over its paths on one thread and sorts them into m_results and
 * m_errors. CInitTask wraps one Analyse call and sends the result to m_resultWnd.
 */
#include "analysis/analyze_task.h"

#include "imaging/cmn_progress.h"
#include "imaging/img_convert.h"
#include "record/figure_texts.h"
#include "record/open_file_limit.h"
#include "shell/error_codes.h"
#include "shell/error_list.h"
#include "text/convert.h"
#include "text/format.h"
#include "win/file.h"

int CImgAnalyzeTask::Analyse(CImgTaskResult* result)
{
    if (result == nullptr || result->m_sourcePath.empty())
        return ANALYSIS_UNREADABLE;
    // A named pipe, a device or a socket gets its own error row (stat only:
    // opening a pipe waits for a writer).
    const DWORD attributes = GetFileAttributesW(result->m_sourcePath.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_SYSTEM) != 0) {
        result->m_status = IMG_RESULT_UNREADABLE;
        return ANALYSIS_NOT_REGULAR;
    }
    const std::string path = WideToUtf8(result->m_sourcePath);
    int code = ANALYSIS_UNREADABLE;
    if (IImgConvert* image = CrceateImgConvert()) {
        ImgConvertInfo info{};
        image->ReadImageInfo(&info, path.c_str(), 0, 0);
        if (info.failed != 0) {
            // Gone, too large or of no format we take: each has its own words.
            result->m_errorCode = image->GetErrorCode();
            // 0 means readable here: content of another format is "cannot be read".
            const int listCode = ErrorListCodeOf(result->m_errorCode, result->m_sourcePath);
            // Convert and format failures both become ANALYSIS_UNREADABLE; any other list code,
            // such as gone or too large, is returned as it is.
            code = listCode == ERROR_CODE_CONVERT || listCode == ERROR_CODE_FORMAT ? ANALYSIS_UNREADABLE : listCode;
        } else {
            code = 0;
            result->m_sizeText = FormatFileSize(info.fileSize);
            result->m_width = info.width;
            result->m_height = info.height;
            result->m_dimensionText =
                FormatWString(L"%d*%d", static_cast<int>(info.width), static_cast<int>(info.height));
        }
        ReleaseImgConvert(image);
    }
    // Any nonzero code marks the result unreadable; the not-regular case returned earlier with its
    // status already set.
    result->m_status = code != 0 ? IMG_RESULT_UNREADABLE : IMG_RESULT_READABLE;
    return code;
}

CIBLLAnalyBridge::CIBLLAnalyBridge(const std::vector<std::wstring>& paths) : m_paths(paths) {}

CIBLLAnalyBridge::~CIBLLAnalyBridge()
{
    if (m_thread.joinable())
        m_thread.join();
}

int CIBLLAnalyBridge::GetCount() { return static_cast<int>(m_paths.size()); }

int CIBLLAnalyBridge::GetCurrent(std::wstring& path)
{
    // Read once, so the test and the indexing use the same value while the thread advances it.
    const int index = m_index.load();
    const int count = GetCount();
    // Past the end: with 3 paths and an index of 3, the third path and 3 come back; with no paths,
    // `path` is left untouched and 0 comes back.
    if (index >= count) {
        if (count > 0)
            path = m_paths.back();
        return count;
    }
    path = m_paths[static_cast<std::size_t>(index)];
    return index;
}

void CIBLLAnalyBridge::Start(std::function<void()> done)
{
    // Every accepted file stays open while it is listed; make sure the
    // process may hold that many, whether or not start-up raised the limit.
    static const std::uint64_t openFiles = RaiseOpenFileLimit();
    (void)openFiles;
    m_done = std::move(done);
    // Only the first Start creates the thread; a later call only replaces m_done.
    if (!m_thread.joinable())
        m_thread = std::thread([this] { ThreadProc(); });
}

void CIBLLAnalyBridge::ThreadProc()
{
    // One result is reused for every path; its size fields are copied only when the code is 0,
    // since a failing Analyse leaves the earlier file's values in place.
    CImgTaskResult result;
    CImgAnalyzeTask analyser;
    m_index = 0;
    while (m_index.load() < GetCount()) {
        // Checked before each file, so the file being analysed always finishes; m_done still runs
        // after the break.
        if (m_cancel.load())
            break;
        const std::wstring& path = m_paths[static_cast<std::size_t>(m_index.load())];
        result.m_sourcePath = path;
        const int code = analyser.Analyse(&result);
        if (code != 0) {
            m_errors.push_back({code, path});
        } else {
            auto record = std::make_shared<CIImage>(path);
            record->m_width = result.m_width;
            record->m_height = result.m_height;
            record->m_sizeText = result.m_sizeText;
            record->m_dimensionText = result.m_dimensionText;
            m_results.push_back(std::move(record));
        }
        // Raised only after the outcome is stored, so GetCurrent names a file that is in progress
        // or not yet started.
        ++m_index;
    }
    if (m_done)
        m_done();
}

bool CInitTask::Run()
{
    auto result = std::make_unique<CImgTaskResult>();
    result->m_sourcePath = m_sourcePath;
    result->m_status = IMG_RESULT_UNREADABLE;
    // A task cancelled before it ran sends code 1 with the result left unreadable, so the window
    // still gets one answer for each task.
    int code = 1;
    if (m_goOn.load())
        code = Analyse(result.get());
    SendTaskResult(m_resultWnd, WM_IMG_ANALYZE_RESULT, std::move(result), code);
    return true;
}
