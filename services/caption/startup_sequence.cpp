/*
 * Runs the start-up in steps that write state texts and progress (30, 60, 80, then 100) to the
 * animation channel around the account module's start and auto login, ending with the host window
 * shown.
 */
#include "caption/startup_sequence.h"

#include "account/account_mgr.h"
#include "account/account_settings.h"
#include "soui/host_wnd.h"
#include "startup/startup_anim_pipe.h"

namespace startup_sequence {
namespace {

CStartupAnimPipe* g_pipe = nullptr;

} // namespace

void SetPipe(CStartupAnimPipe* pipe) { g_pipe = pipe; }

// A null g_pipe, at first or after SetPipe(nullptr), falls back to the program's single instance.
CStartupAnimPipe& Pipe() { return g_pipe != nullptr ? *g_pipe : CStartupAnimPipe::GetInstance(); }

bool Begin(SOUI::SHostWnd* host, HWND hwnd)
{
    Pipe().WriteState("服务信息加载中...");
    Pipe().WriteProgress(30);
    CBLLAccountMgr* account = CBLLAccountMgr::GetInstance();
    const bool fullStartup = account->Start(hwnd, GetProductAccountTexts());
    Pipe().WriteState("用户信息加载中...");
    Pipe().WriteProgress(60);
    account->StartAutoLogin();
    // When Start returns false, the sequence finishes here at progress 100 and the caller gets
    // false.
    if (!fullStartup) {
        // No update check in this case: the window is simply shown.
        End(host);
    }
    return fullStartup;
}

void Continue()
{
    Pipe().WriteState("接口信息加载中...");
    Pipe().WriteProgress(80);
}

void End(SOUI::SHostWnd* host)
{
    Pipe().WriteProgress(100);
    Pipe().Exit();
    if (host != nullptr)
        host->ShowWindow(SW_SHOWNORMAL);
}

} // namespace startup_sequence
