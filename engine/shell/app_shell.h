#pragma once
// What the controller needs of the application: the main window, the page
// host, the file and error lists, the three dialogs of the engine, the file
// and folder choosers and the tooltip window. The application installs its
// implementation before the controller is created; until then a quiet
// headless default answers: no window, choosers cancelled, dialogs closed by
// the modal stack (end code 100).

#include <memory>
#include <string>
#include <vector>

#include "win/types.h"

class CAdtrError;
class CIAdapterData;
class CImgParam;
class IAnalyInterface;
class IImgPartMgr;

// Options of the file and folder choosers (their values on Windows).
inline constexpr DWORD FOS_PICKFOLDERS = 0x20;
inline constexpr DWORD FOS_FORCEFILESYSTEM = 0x40;
inline constexpr DWORD FOS_ALLOWMULTISELECT = 0x200;
inline constexpr DWORD FOS_PATHMUSTEXIST = 0x800;
inline constexpr DWORD FOS_FILEMUSTEXIST = 0x1000;

// End codes of the success dialog.
inline constexpr int SUCCESS_END_OK = 1;
inline constexpr int SUCCESS_END_CLOSE = 8;
// End code of the analysis-progress dialog when the analysis finished.
inline constexpr int ANALY_END_FINISHED = 1;

struct FileType {
    std::wstring name;
    std::wstring pattern; // "*.jpg;*.jpeg"
};

struct ChooserRequest {
    HWND owner = nullptr;
    DWORD options = 0;
    // Empty: the chooser's own choice.
    std::wstring startFolder;
    std::vector<FileType> types;
};

// How a chooser ended. A cancel is not an empty choice: the folder chooser's
// cancel ends an operation silently, while an accepted choice of nothing is
// reported like an empty folder.
enum class ChooserEnd { Chosen, Cancelled };

struct ChooserResult {
    ChooserEnd end = ChooserEnd::Cancelled;
    // Full native paths in the chooser's order, never cut.
    std::vector<std::wstring> paths;
};

// The tooltip window of image previews.
struct TooltipParams {
    std::wstring layout;
    int showDelayMs = 0;
    int hideDelayMs = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
};

class IMainWnd {
public:
    virtual ~IMainWnd() = default;
    virtual HWND GetHwnd() = 0;
    // Makes the tooltip window the tooltip of `window` and its descendants.
    virtual void SetToolTip(HWND window, HWND tooltip) = 0;
};

class IAppShell {
public:
    virtual ~IAppShell() = default;

    // A new, empty file list and error list.
    virtual std::shared_ptr<CIAdapterData> CreateFileList();
    virtual std::shared_ptr<CAdtrError> CreateErrorList();

    // Builds the main window from its layout, creates it without a parent,
    // sends it WM_INITDIALOG, centres and shows it. Null when it fails.
    virtual IMainWnd* CreateMainWnd(const std::wstring& layout) = 0;
    // The page host over the main window; pages 0 and 1 exist afterwards.
    virtual std::unique_ptr<IImgPartMgr> CreatePartMgr(IMainWnd& main, CImgParam* param) = 0;
    // Runs the message loop until the main window is destroyed; its exit code.
    virtual int RunMessageLoop(IMainWnd& main) = 0;
    // A hidden tooltip window without a parent, sent WM_INITDIALOG; null when it fails.
    virtual HWND CreateTooltip(const TooltipParams& params) = 0;

    // The error-file dialog over `owner`, showing the rows in the list's
    // mode; closing it empties the list. Returns its end code.
    virtual int ShowErrorFileDialog(HWND owner, CAdtrError& errors) = 0;
    // The batch-done dialog: 1 for its OK button, 8 for its close button.
    virtual int ShowSuccessDialog(HWND owner) = 0;
    // The analysis-progress dialog: starts the analysis, shows its progress,
    // ends with 1 when it finished; its close button cancels the analysis.
    virtual int ShowAnalyProgressDialog(HWND owner, IAnalyInterface& analysis) = 0;
    // The file-open chooser (files, or folders with FOS_PICKFOLDERS).
    virtual ChooserResult ShowFileChooser(const ChooserRequest& request) = 0;
};

// The installed implementation, or the headless default.
IAppShell& AppShell();
// Installs an implementation (null restores the default); the caller keeps it
// alive while it is installed.
void SetAppShell(IAppShell* shell);
