/*
 * Compares the account's latest version with the running one. When it is newer and the user
 * agrees, or the update is forced, it starts the updater detached with the update address, version
 * information, program path and this process id. The question and the up-to-date notice are owned
 * by the top of the modal stack, while error boxes are owned by the given parent. Answers true
 * only when the updater was started.
 */
#include "update/check_update.h"

#include <vector>

#include "account/account_mgr.h"
#include "base/tip_end.h"
#include "cmdline/cmd_line_parse.h"
#include "path/program_folders.h"
#include "text/format.h"
#include "ui/tr_text.h"
#include "uikit/dlg_tip.h"
#include "uikit/mgr_modal_stack.h"
#include "update/version_text.h"
#include "win/message_loop.h"
#include "win/spawn.h"

namespace {

// The updater's file in the program's folder (the program calls it "TvUp.exe").
constexpr wchar_t kUpdaterName[] = L"TvUp";

// A text of the module, copied at once (it stays valid only until the next call).
std::wstring Copy(const wchar_t* text) { return text != nullptr ? std::wstring(text) : std::wstring(); }

INT_PTR ShowTip(HWND owner, const std::wstring& text, const std::wstring& okText, const std::wstring& cancelText)
{
    SOUI::SDlgTipChina tip(TrText(L"提示"), okText, cancelText);
    tip.AddText(text);
    return tip.DoModal(owner);
}

HWND TopWindow() { return CMgrModalStack::GetInstance()->GetTopWindow(); }

// The updater's arguments, "/key=value" in key order.
std::vector<std::wstring> UpdaterArguments(const std::wstring& baseUrl, const std::wstring& versionInfo,
                                           const std::wstring& programPath)
{
    CCmdLineParse commandLine;
    commandLine.Set(L"/urlbasemain", baseUrl);
    commandLine.Set(L"/verinfo", versionInfo);
    commandLine.Set(L"/appfile", programPath);
    commandLine.Set(L"/ppid", FormatWString(L"%d", static_cast<int>(GetCurrentProcessId())));
    commandLine.Set(L"/oversea", L"1");
    std::vector<std::wstring> arguments;
    commandLine.BuildArguments(arguments);
    return arguments;
}

} // namespace

std::wstring UpdaterPath()
{
    std::wstring folder;
    // Empty when the module folder cannot be found; otherwise the name is appended to the folder
    // as returned.
    return GetModuleDir(folder) ? folder + kUpdaterName : std::wstring();
}

bool CheckUpdate(HWND parent, const std::wstring& baseUrl, bool manual)
{
    CBLLAccountMgr* account = CBLLAccountMgr::GetInstance();
    // Takes both account objects from the account manager singleton; the other overload lets them
    // be passed in.
    return CheckUpdate(parent, baseUrl, manual, account->GetProductInfo(), account->GetUpdateInfo());
}

bool CheckUpdate(HWND parent, const std::wstring& baseUrl, bool manual, IBLLAccountProduct* product,
                 IBLLAccountUpdate* update)
{
    if (product == nullptr || update == nullptr)
        return false;
    const std::wstring latest = Copy(product->GetLatestVersion());
    const std::wstring current = Copy(update->GetVersion());
    if (!IsNewerVersion(latest, current)) {
        // Only a manual check says there is nothing new; an automatic one stays silent.
        if (manual)
            ShowTip(TopWindow(), TrText(L"当前已是最新版！"), TrText(L"确认"), L"");
        return false;
    }

    // A forced update goes on however the question is closed.
    const bool forced = LeadingInt(Copy(product->GetValue(L"ForceUpdate"))) > 0;
    // A leading number above zero forces the update, for example "2"; "0" does not. A forced
    // update passes an empty cancel text and ignores the answer.
    const INT_PTR answer = ShowTip(TopWindow(), TrText(L"检测到新版本，是否关闭软件并更新？"), TrText(L"更新"),
                                   forced ? std::wstring() : TrText(L"取消"));
    if (answer != TIP_END_OK && !forced)
        return false;

    const std::wstring versionInfo = Copy(update->GetVersionInfo());
    std::wstring programPath;
    if (!GetModuleFilePath(programPath)) {
        ShowTip(parent, TrText(L"Error:无法获取本产品路径"), TrText(L"确认"), L"");
        return false;
    }
    const int started = win::SpawnDetached(UpdaterPath(), UpdaterArguments(baseUrl, versionInfo, programPath));
    // Results above 32 count as started; any other result, for example 2, is shown in the error
    // box.
    if (started > 32)
        return true;
    // The translated format may hold only its one number.
    ShowTip(parent, FormatWStringInt(TrText(L"Error:无法启动更新器,%d").c_str(), started), TrText(L"确认"), L"");
    return false;
}
