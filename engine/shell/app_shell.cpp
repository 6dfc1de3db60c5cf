/*
 * Holds the installed application shell in an atomic pointer and falls back to a headless shell,
 * so AppShell always returns a usable reference. The headless shell creates no windows, cancels
 * every chooser and ends every dialog with TIP_END_STACK. Its error dialog still empties the list,
 * as closing the real dialog does.
 */
#include "shell/app_shell.h"

#include <atomic>

#include "shell/error_list.h"
#include "shell/file_list.h"
#include "shell/img_part.h"
#include "ui/engine_ui.h"

namespace {

class CHeadlessShell : public IAppShell {
public:
    IMainWnd* CreateMainWnd(const std::wstring&) override { return nullptr; }
    std::unique_ptr<IImgPartMgr> CreatePartMgr(IMainWnd&, CImgParam*) override { return nullptr; }
    int RunMessageLoop(IMainWnd&) override { return 0; }
    HWND CreateTooltip(const TooltipParams&) override { return nullptr; }
    int ShowErrorFileDialog(HWND, CAdtrError& errors) override
    {
        // Clearing keeps callers seeing the same list state as after a real dialog closes.
        errors.Clear();
        return TIP_END_STACK;
    }
    int ShowSuccessDialog(HWND) override { return TIP_END_STACK; }
    int ShowAnalyProgressDialog(HWND, IAnalyInterface&) override { return TIP_END_STACK; }
    ChooserResult ShowFileChooser(const ChooserRequest&) override { return {}; }
};

CHeadlessShell g_headless;
// The atomic lets SetAppShell and AppShell run on different threads without a data race on the
// pointer.
std::atomic<IAppShell*> g_shell{nullptr};

} // namespace

// These defaults return plain lists; an installed shell may override them.
std::shared_ptr<CIAdapterData> IAppShell::CreateFileList() { return std::make_shared<CIAdapterData>(); }

std::shared_ptr<CAdtrError> IAppShell::CreateErrorList() { return std::make_shared<CAdtrError>(); }

IAppShell& AppShell()
{
    IAppShell* shell = g_shell.load();
    // A null pointer, before any install or after SetAppShell(nullptr), gives the headless
    // default.
    return shell != nullptr ? *shell : g_headless;
}

void SetAppShell(IAppShell* shell) { g_shell.store(shell); }
