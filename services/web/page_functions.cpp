#include "web/page_functions.h"

#include <cstring>
#include <map>

#include "soui/desktop_services.h"
#include "web/dlg_wke.h"
#include "web/open_web_address.h"
#include "web/wke_args.h"
#include "web/wke_engine.h"
#include "web/wke_webkit.h"
#include "win/message_loop.h"
#include "win/timer.h"

using SOUI::SWkeWebkit;

namespace {

constexpr wchar_t kDefaultRegisterPath[] = L"Index/UserLogin/DoRegister?";
constexpr std::size_t kMaxRegisterPathLength = 256;

std::wstring& RegisterPath()
{
    static std::wstring path = kDefaultRegisterPath;
    return path;
}

// When the user last pressed a button or key in each view, by the view's
// handle (handles are never reused).
std::map<SOUI::SWND, std::uint64_t>& UserActions()
{
    static std::map<SOUI::SWND, std::uint64_t> actions;
    return actions;
}

void PostToHost(SWkeWebkit* view, int code)
{
    if (HWND host = view->GetHostHwnd())
        PostMessageW(host, WM_WKE_JS_NOTIFY, static_cast<WPARAM>(static_cast<INT_PTR>(code)), 0);
}

// The web page dialog whose window holds the view, null for any other host.
SDlgWke* DialogAround(SWkeWebkit* view)
{
    return view != nullptr ? dynamic_cast<SDlgWke*>(view->GetContainer()) : nullptr;
}

// --- reading a call's arguments through the engine ---

SWkeWebkit* CallingView(jsExecState es)
{
    const WkeApi& api = Wke();
    return api.jsGetWebView != nullptr ? SWkeWebkit::FromView(api.jsGetWebView(es)) : nullptr;
}

jsValue JsCopyTextData(jsExecState es)
{
    page_functions::CopyTextData(CallingView(es), WkeTextArg(es, 0));
    return WkeUndefined();
}

jsValue JsCommonTipDlg(jsExecState es)
{
    page_functions::CommonTipDlg(CallingView(es));
    return WkeUndefined();
}

jsValue JsLoginDlgNotify(jsExecState es)
{
    page_functions::LoginDlgNotify(CallingView(es), WkeIntArg(es, 0), WkeTextArg(es, 1));
    return WkeUndefined();
}

jsValue JsUserinfoDlgNotify(jsExecState es)
{
    page_functions::UserinfoDlgNotify(CallingView(es), WkeIntArg(es, 0), WkeTextArg(es, 1));
    return WkeUndefined();
}

jsValue JsAboutDlgNotify(jsExecState es)
{
    page_functions::AboutDlgNotify(CallingView(es), WkeIntArg(es, 0), WkeTextArg(es, 1));
    return WkeUndefined();
}

jsValue JsFbClose(jsExecState es)
{
    page_functions::FbClose(CallingView(es));
    return WkeUndefined();
}

jsValue JsFbOpenUrl(jsExecState es)
{
    page_functions::FbOpenUrl(WkeTextArg(es, 0));
    return WkeUndefined();
}

struct NativeFunction {
    const char* name;
    jsNativeFunction function;
    unsigned int argCount;
};

constexpr NativeFunction kNativeFunctions[] = {
    {"jsCopyTextData", &JsCopyTextData, 1},
    {"jsCommonTipDlg", &JsCommonTipDlg, 1},
    {"jsLoginDlgNotify", &JsLoginDlgNotify, 2},
    {"UserinfoDlgNotify", &JsUserinfoDlgNotify, 2},
    {"jsAboutDlgNotify", &JsAboutDlgNotify, 2},
    {"fb_close", &JsFbClose, 0},
    {"fb_OpenUrl", &JsFbOpenUrl, 1},
};

bool IsPathChar(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_';
}

} // namespace

bool BindPageFunction(const char* name)
{
    const WkeApi& api = Wke();
    if (api.jsBindFunction == nullptr || name == nullptr)
        return false;
    for (const NativeFunction& f : kNativeFunctions)
        if (std::strcmp(f.name, name) == 0) {
            api.jsBindFunction(f.name, reinterpret_cast<void*>(f.function), f.argCount);
            return true;
        }
    return false;
}

std::wstring GetRegisterPath() { return RegisterPath(); }

void SetRegisterPath(const std::wstring& path) { RegisterPath() = path; }

bool IsRegisterPathText(const std::wstring& text)
{
    if (text.empty() || text.size() > kMaxRegisterPathLength)
        return false;
    bool segmentEmpty = true;
    for (wchar_t c : text) {
        if (c == L'/') {
            if (segmentEmpty)
                return false;
            segmentEmpty = true;
        } else if (IsPathChar(c)) {
            segmentEmpty = false;
        } else {
            return false;
        }
    }
    return !segmentEmpty;
}

void NotePageUserAction(const SOUI::SWindow* view)
{
    if (view == nullptr)
        return;
    const std::uint64_t now = GetTickCount64();
    auto& actions = UserActions();
    std::erase_if(actions, [now](const auto& entry) { return now - entry.second > PAGE_USER_ACTION_MS; });
    actions[view->GetSwnd()] = now;
}

bool HadRecentPageUserAction(const SOUI::SWindow* view)
{
    if (view == nullptr)
        return false;
    const auto& actions = UserActions();
    auto it = actions.find(view->GetSwnd());
    return it != actions.end() && GetTickCount64() - it->second <= PAGE_USER_ACTION_MS;
}

namespace page_functions {

void CopyTextData(SWkeWebkit* view, const std::wstring& text)
{
    // A page must not fill the clipboard behind the user's back.
    if (!HadRecentPageUserAction(view))
        return;
    SOUI::DesktopServices().SetClipboardText(text);
}

void CommonTipDlg(SWkeWebkit* view)
{
    if (SDlgWke* dlg = DialogAround(view))
        PostMessageW(dlg->m_hWnd, WM_CLOSE, 0, 0);
}

void LoginDlgNotify(SWkeWebkit* view, int code, const std::wstring& text)
{
    if (view == nullptr)
        return;
    if (code == 11) {
        OpenWebAddress(text);
        return;
    }
    // Only a path of the service's own form becomes the registration page.
    if (code == 12 && IsRegisterPathText(text))
        SetRegisterPath(text + L"?");
    PostToHost(view, code);
}

void UserinfoDlgNotify(SWkeWebkit* view, int code, const std::wstring& text)
{
    if (view == nullptr)
        return;
    if (code == 2)
        OpenWebAddress(text);
    else
        PostToHost(view, code);
}

void AboutDlgNotify(SWkeWebkit* view, int code, const std::wstring& text)
{
    if (view == nullptr)
        return;
    if (code == -1)
        PostToHost(view, -1);
    else if (code == 2)
        OpenWebAddress(text);
}

void FbClose(SWkeWebkit* view)
{
    if (SDlgWke* dlg = DialogAround(view))
        PostMessageW(dlg->m_hWnd, WM_WKE_JS_NOTIFY, static_cast<WPARAM>(static_cast<INT_PTR>(-1)), 0);
}

void FbOpenUrl(const std::wstring& text) { OpenWebAddress(text); }

} // namespace page_functions
