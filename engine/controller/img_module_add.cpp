// Adding files: choosers, folder scans, drops and the import of the pending
// paths through the analysis.

#include <future>
#include <memory>

#include "analysis/analyze_task.h"
#include "controller/bll_img_module.h"
#include "controller/folder_scan.h"
#include "output/path_parts.h"
#include "params/img_param.h"
#include "path/file_tests.h"
#include "shell/app_shell.h"
#include "shell/shell_messages.h"
#include "text/case.h"
#include "ui/engine_ui.h"
#include "win/message_loop.h"

namespace {

// One trailing separator less, except for the root, which stays "/".
std::wstring WithoutTrailingSep(std::wstring path)
{
    if (path.size() > 1 && path.back() == ENGINE_PATH_SEP)
        path.pop_back();
    return path;
}

// Forwards to the analysis and notes when it has ended, so that its results
// are read only after its thread is done with them, also when the dialog
// ended early.
class CAnalyWatch : public IAnalyInterface {
public:
    explicit CAnalyWatch(IAnalyInterface& inner) : m_inner(inner) {}
    int GetCount() override { return m_inner.GetCount(); }
    int GetCurrent(std::wstring& path) override { return m_inner.GetCurrent(path); }
    int GetCurrentPercent() override { return m_inner.GetCurrentPercent(); }
    void Start(std::function<void()> done) override
    {
        if (m_started)
            return;
        m_started = true;
        m_inner.Start([this, done = std::move(done)] {
            if (done)
                done();
            m_ended.set_value();
        });
    }
    void Cancel() override { m_inner.Cancel(); }

    // Cancels a running analysis and waits for it to end; the analysis
    // thread never waits for the UI thread, so this wait is one file long.
    void Finish()
    {
        if (!m_started)
            return;
        m_inner.Cancel();
        m_ended.get_future().wait();
    }

private:
    IAnalyInterface& m_inner;
    bool m_started = false;
    std::promise<void> m_ended;
};

} // namespace

int CBLLImgModule::AddPath(const std::wstring& path)
{
    if (m_list->items.IndexOf(path) != KVVECTOR_NO_INDEX) {
        m_errors->AddError(ERROR_CODE_EXISTS, path);
        return ADD_PATH_LISTED;
    }
    if (!IsInputFile(path)) {
        m_errors->AddError(ERROR_CODE_FORMAT, path);
        return ADD_PATH_NOT_INPUT;
    }
    m_pending.push_back(path);
    return ADD_PATH_ACCEPTED;
}

bool CBLLImgModule::IsInputFile(const std::wstring& path) const
{
    return m_extensions.count(ChangeCaseW(GetFileExt(path), 1)) != 0;
}

std::vector<std::pair<std::wstring, std::wstring>> CBLLImgModule::GetFileTypes() const
{
    std::wstring all;
    for (const auto& entry : m_extensions)
        all += L"*." + entry.first + L";";
    return {{L"All Support", ChangeCaseW(all, 1)},
            {L"JPG", L"*.jpg;*.jpeg"},
            {L"PNG", L"*.png;*.png8;*.png24;*.png32;*.png48;*.png64"},
            {L"GIF", L"*.gif"},
            {L"BMP", L"*.bmp"}};
}

std::wstring CBLLImgModule::StartFolder() const
{
    return m_param != nullptr && IsDirectory(m_param->m_inputDir) ? m_param->m_inputDir : std::wstring();
}

void CBLLImgModule::BrowseFiles(std::vector<std::wstring>& out)
{
    ChooserRequest request;
    request.owner = m_notifyWnd;
    request.options = FOS_FORCEFILESYSTEM | FOS_ALLOWMULTISELECT | FOS_FILEMUSTEXIST;
    request.startFolder = StartFolder();
    for (const auto& [name, pattern] : GetFileTypes())
        request.types.push_back({name, pattern});
    const ChooserResult result = AppShell().ShowFileChooser(request);
    if (result.end != ChooserEnd::Chosen)
        return;
    out.insert(out.end(), result.paths.begin(), result.paths.end());
    if (!out.empty() && m_param != nullptr)
        m_param->m_inputDir = GetFolderOfPath(out.front());
}

bool CBLLImgModule::BrowseFolders(std::vector<std::wstring>& out)
{
    ChooserRequest request;
    request.owner = m_notifyWnd;
    request.options = FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_ALLOWMULTISELECT | FOS_FILEMUSTEXIST;
    request.startFolder = StartFolder();
    const ChooserResult result = AppShell().ShowFileChooser(request);
    if (result.end != ChooserEnd::Chosen)
        return false;
    out.insert(out.end(), result.paths.begin(), result.paths.end());
    if (!out.empty() && m_param != nullptr)
        m_param->m_inputDir = GetFolderOfPath(WithoutTrailingSep(out.front()));
    return true;
}

void CBLLImgModule::ScanFolder(const std::wstring& folder, AddCounts& counts)
{
    ScanFolderTree(folder, [&](const std::wstring& path) { counts.Count(AddPath(path)); });
}

bool CBLLImgModule::AddDropFiles(const std::vector<std::wstring>& paths)
{
    std::vector<std::wstring> dropped;
    for (const auto& path : paths) {
        if (path.empty())
            break;
        dropped.push_back(path);
    }
    // Even a drop of files alone is looked at off the UI thread: each needs
    // a file-system query, and 10,000 of them stall the window.
    WalkAndAdd(std::move(dropped), [this](const AddCounts&) { PostImport(); });
    return true;
}

void CBLLImgModule::WalkAndAdd(std::vector<std::wstring> paths, std::function<void(const AddCounts&)> done)
{
    auto counts = std::make_shared<AddCounts>();
    m_walks.Start(
        std::move(paths), [this, counts](const std::wstring& file) { counts->Count(AddPath(file)); },
        [counts, done = std::move(done)] {
            if (done)
                done(*counts);
        });
}

bool CBLLImgModule::AddFiles()
{
    std::vector<std::wstring> paths;
    BrowseFiles(paths);
    AddCounts counts;
    for (const auto& path : paths)
        counts.Count(AddPath(path));
    if (paths.empty())
        return false;
    PostImport();
    return counts.accepted == counts.Total();
}

std::int32_t CBLLImgModule::AddFolders()
{
    std::vector<std::wstring> folders;
    if (!BrowseFolders(folders))
        return -1;
    AddCounts counts;
    for (const auto& folder : folders)
        ScanFolder(folder, counts);
    if (!folders.empty())
        PostImport();
    return counts.Total();
}

void CBLLImgModule::PostImport() { PostMessageW(m_notifyWnd, WM_IMG_IMPORT_FILES, 0, 0); }

void CBLLImgModule::ImportPending()
{
    if (m_pending.empty()) {
        m_errors->mode = ERROR_MODE_IMPORT;
        ShowErrorDialog();
        return;
    }
    // Taken, not copied: paths added while the dialog runs stay pending for
    // the next import instead of being dropped unanalysed.
    std::vector<std::wstring> paths;
    paths.swap(m_pending);
    auto bridge = std::make_unique<CIBLLAnalyBridge>(paths);
    CAnalyWatch watch(*bridge);
    // A walk that ends inside the dialog's loop waits: its import would run
    // inside this one and list its files before these.
    m_importing = true;
    AppShell().ShowAnalyProgressDialog(EngineUi().GetTopWindow(), watch);
    m_importing = false;
    watch.Finish();
    for (const auto& record : bridge->m_results)
        m_list->items.Insert(record->m_sourcePath, record);
    // The analysis codes are the error list's.
    static_assert(ANALYSIS_UNREADABLE == ERROR_CODE_PARSE && ANALYSIS_NOT_REGULAR == ERROR_CODE_NOT_REGULAR);
    for (const auto& error : bridge->m_errors)
        m_errors->AddError(error.code, error.path);
    bridge.reset(); // joins the analysis thread while the watch still lives
    m_errors->mode = ERROR_MODE_IMPORT;
    ShowErrorDialog();
    m_walks.Resume();
}

std::int32_t CBLLImgModule::ChooseOutDir()
{
    if (m_param == nullptr)
        return 0;
    ChooserRequest request;
    request.owner = m_notifyWnd;
    request.options = FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST;
    const std::wstring current = m_param->GetOutDir(false);
    if (IsDirectory(current))
        request.startFolder = WithoutTrailingSep(current);
    const ChooserResult result = AppShell().ShowFileChooser(request);
    if (result.end != ChooserEnd::Chosen || result.paths.empty() || result.paths.front().empty())
        return 0;
    // The root stays "/": cutting its separator would leave no folder at all.
    m_param->SetOutDir(WithoutTrailingSep(result.paths.front()));
    return 1;
}
