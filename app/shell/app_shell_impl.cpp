/*
 * Implements the application shell on top of the toolkit: list adapters, the single main window,
 * its page manager, the message loop, tip windows, the program's dialogs and the desktop's
 * choosers. The main window is kept in m_main, and CreatePartMgr only accepts the SMsgMain window
 * that CreateMainWnd makes. ToFileFilters turns each file type's semicolon list into the desktop's
 * filters for ShowFileChooser.
 */
#include "shell/app_shell_impl.h"

#include <algorithm>

#include "adapters/list_adapters.h"
#include "dialogs/run_dialogs.h"
#include "main_wnd/msg_main.h"
#include "pages/img_part_mgr.h"
#include "soui/app.h"
#include "ui/tr_text.h"
#include "uikit/tooltip_image.h"
#include "win/winapi.h"

CAppShell::CAppShell() = default;

CAppShell::~CAppShell() = default;

std::shared_ptr<CIAdapterData> CAppShell::CreateFileList() { return CreateFileListAdapter(); }

std::shared_ptr<CAdtrError> CAppShell::CreateErrorList() { return CreateErrorListAdapter(); }

IMainWnd* CAppShell::CreateMainWnd(const std::wstring&)
{
    // The main window's layout is its own; a second call gives the same window.
    if (m_main && IsWindow(m_main->m_hWnd))
        return m_main.get();
    m_main = std::make_unique<SMsgMain>();
    // When CreateAndShow fails, the object is dropped, so m_main stays empty and a later call
    // tries again.
    if (m_main->CreateAndShow() == nullptr) {
        m_main.reset();
        return nullptr;
    }
    return m_main.get();
}

std::unique_ptr<IImgPartMgr> CAppShell::CreatePartMgr(IMainWnd& main, CImgParam* param)
{
    // The pages need the concrete window; any other IMainWnd gets no part manager.
    auto* window = dynamic_cast<SMsgMain*>(&main);
    if (window == nullptr)
        return nullptr;
    return std::make_unique<CImgPartMgr>(window, param);
}

int CAppShell::RunMessageLoop(IMainWnd& main) { return SOUI::SApplication::getSingleton().Run(main.GetHwnd()); }

// Negative delays become 0 before the cast to UINT; -1 would otherwise wrap to a huge delay.
HWND CAppShell::CreateTooltip(const TooltipParams& params)
{
    // The layout and delays are the caller's. Its window styles ask for what
    // every tip window is (a hidden topmost tool popup that is never
    // activated), so they have nothing to add. The tip deletes itself once
    // its window is gone.
    auto* tip = new SOUI::STooltip(params.layout, static_cast<UINT>(std::max(0, params.showDelayMs)),
                                   static_cast<UINT>(std::max(0, params.hideDelayMs)));
    // Without a window, nothing else would free the tip.
    if (!tip->CreateTipWindow()) {
        delete tip;
        return nullptr;
    }
    return tip->m_hWnd;
}

int CAppShell::ShowErrorFileDialog(HWND owner, CAdtrError& errors) { return RunErrorFileDialog(owner, errors); }

int CAppShell::ShowSuccessDialog(HWND owner) { return RunSuccessDialog(owner); }

int CAppShell::ShowAnalyProgressDialog(HWND owner, IAnalyInterface& analysis)
{
    return RunAnalyProgressDialog(owner, analysis);
}

std::vector<SOUI::FileFilter> ToFileFilters(const std::vector<FileType>& types)
{
    std::vector<SOUI::FileFilter> filters;
    for (const FileType& type : types) {
        SOUI::FileFilter filter{type.name, {}};
        std::size_t start = 0;
        // Going up to size inclusive takes the last piece: for "*.jpg;*.jpeg" find gives 5, then
        // npos clamped to 12, yielding "*.jpg" and "*.jpeg"; empty pieces from ";;" or a trailing
        // ';' fail end > start.
        while (start <= type.pattern.size()) {
            const std::size_t end = std::min(type.pattern.find(L';', start), type.pattern.size());
            if (end > start)
                filter.patterns.push_back(type.pattern.substr(start, end - start));
            start = end + 1;
        }
        if (!filter.patterns.empty())
            filters.push_back(std::move(filter));
    }
    return filters;
}

ChooserResult CAppShell::ShowFileChooser(const ChooserRequest& request)
{
    SOUI::IDesktopServices& desktop = SOUI::DesktopServices();
    const bool multiple = (request.options & FOS_ALLOWMULTISELECT) != 0;
    std::optional<std::vector<std::wstring>> chosen;
    // Folder mode passes the start folder and picks its title by whether several folders may be
    // chosen; file mode passes the filters instead.
    if ((request.options & FOS_PICKFOLDERS) != 0) {
        const std::wstring title = multiple ? TrText(L"添加文件夹") : TrText(L"选择输出目录");
        chosen = desktop.ChooseFolders(request.owner, title, request.startFolder, multiple);
    } else {
        chosen = desktop.ChooseFiles(request.owner, TrText(L"添加文件"), ToFileFilters(request.types), multiple);
    }
    // A cancelled chooser yields a default ChooserResult.
    if (!chosen)
        return {};
    return {ChooserEnd::Chosen, std::move(*chosen)};
}
