/*
 * Connects the engine's named page functions to native actions. Each Js* entry point checks the
 * calling page with FromServicePage, finds the control through CallingView, reads its arguments
 * and hands them to page_functions. Those handlers post codes to the host, close the dialog, write
 * the clipboard or open the browser. PageFunctionHold counts holders per name in a process-wide
 * map, so a name is unbound only when its last holder releases it. The clipboard and browser
 * actions draw on a per-view record of the latest press: NotePageUserAction writes it and
 * ConsumePageUserAction spends it once.
 */
#include "web/page_functions.h"

#include <cstring>
#include <map>

#include "soui/desktop_services.h"
#include "web/dlg_wke.h"
#include "web/open_web_address.h"
#include "web/page_address.h"
#include "web/wke_args.h"
#include "web/wke_engine.h"
#include "web/wke_webkit.h"
#include "win/debug_output.h"
#include "win/message_loop.h"
#include "win/timer.h"
#include "win/utf8.h"

using SOUI::SWkeWebkit;

namespace {

constexpr wchar_t kDefaultRegisterPath[] = L"Index/UserLogin/DoRegister?";
constexpr std::size_t kMaxRegisterPathLength = 256;

std::wstring& RegisterPath()
{
    // Process-wide. SetRegisterPath replaces it, and LoginDlgNotify stores an accepted text with a
    // trailing '?', like the default.
    static std::wstring path = kDefaultRegisterPath;
    return path;
}

struct UserAction {
    // Tick count (GetTickCount64, in ms) of the press. `used` marks the press as spent by
    // ConsumePageUserAction.
    std::uint64_t at = 0;
    bool used = false;
};

// When the user last pressed a button or key in each view, by the view's
// handle (handles are never reused), and whether a call used it.
std::map<SOUI::SWND, UserAction>& UserActions()
{
    static std::map<SOUI::SWND, UserAction> actions;
    return actions;
}

// How many holders each bound page function has.
std::map<std::string, int>& Holders()
{
    // A name with no holder has no entry: Release erases an entry when its count reaches zero
    // rather than keeping a 0.
    static std::map<std::string, int> holders;
    return holders;
}

void PostToHost(SWkeWebkit* view, int code)
{
    // wParam carries the code through INT_PTR, so a negative code such as -1 is sign-extended.
    // With no host window, nothing is posted.
    if (HWND host = view->GetHostHwnd())
        PostMessageW(host, WM_WKE_JS_NOTIFY, static_cast<WPARAM>(static_cast<INT_PTR>(code)), 0);
}

// The web page dialog whose window holds the view, null for any other host.
SDlgWke* DialogAround(SWkeWebkit* view)
{
    return view != nullptr ? dynamic_cast<SDlgWke*>(view->GetContainer()) : nullptr;
}

// --- reading a call's arguments through the engine ---

// Whether the calling page is the account service's own; a call from any
// other is refused, and noted once per view and function.
bool FromServicePage(jsExecState es, const char* function)
{
    const WkeApi& api = Wke();
    // Without jsGetWebView the view is null and the address empty, so every call is refused.
    const wkeWebView view = api.jsGetWebView != nullptr ? api.jsGetWebView(es) : nullptr;
    const std::wstring address = WkeViewAddress(view);
    if (view != nullptr && IsServiceAddress(address))
        return true;
    // The engine never reuses a view's handle.
    static std::set<std::pair<wkeWebView, std::string>> noted;
    // The set gains one entry per refused pair of view and function, so a page that keeps calling
    // logs only its first refusal.
    if (noted.emplace(view, function).second) {
        const std::wstring line = L"page function " + win::FromUtf8(function) + L" refused: not the service's page: " +
                                  AddressForLog(address) + L"\n";
        OutputDebugStringW(line.c_str());
    }
    return false;
}

SWkeWebkit* CallingView(jsExecState es)
{
    const WkeApi& api = Wke();
    // Null when the engine lacks jsGetWebView or no SWkeWebkit registered the view. The
    // page_functions handlers check for null.
    return api.jsGetWebView != nullptr ? SWkeWebkit::FromView(api.jsGetWebView(es)) : nullptr;
}

jsValue JsCopyTextData(jsExecState es)
{
    if (FromServicePage(es, "jsCopyTextData"))
        page_functions::CopyTextData(CallingView(es), WkeTextArg(es, 0));
    return WkeUndefined();
}

jsValue JsCommonTipDlg(jsExecState es)
{
    if (FromServicePage(es, "jsCommonTipDlg"))
        page_functions::CommonTipDlg(CallingView(es));
    return WkeUndefined();
}

jsValue JsLoginDlgNotify(jsExecState es)
{
    if (FromServicePage(es, "jsLoginDlgNotify"))
        page_functions::LoginDlgNotify(CallingView(es), WkeIntArg(es, 0), WkeTextArg(es, 1));
    return WkeUndefined();
}

jsValue JsUserinfoDlgNotify(jsExecState es)
{
    if (FromServicePage(es, "UserinfoDlgNotify"))
        page_functions::UserinfoDlgNotify(CallingView(es), WkeIntArg(es, 0), WkeTextArg(es, 1));
    return WkeUndefined();
}

jsValue JsAboutDlgNotify(jsExecState es)
{
    if (FromServicePage(es, "jsAboutDlgNotify"))
        page_functions::AboutDlgNotify(CallingView(es), WkeIntArg(es, 0), WkeTextArg(es, 1));
    return WkeUndefined();
}

jsValue JsFbClose(jsExecState es)
{
    if (FromServicePage(es, "fb_close"))
        page_functions::FbClose(CallingView(es));
    return WkeUndefined();
}

jsValue JsFbOpenUrl(jsExecState es)
{
    if (FromServicePage(es, "fb_OpenUrl"))
        page_functions::FbOpenUrl(CallingView(es), WkeTextArg(es, 0));
    return WkeUndefined();
}

struct NativeFunction {
    const char* name;
    jsNativeFunction function;
    unsigned int argCount;
};

// The names and arities handed to jsBindFunction. BindPageFunction binds only names found here.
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
    // ASCII letters, digits and '_' only. '.', '-', '%' and any non-ASCII letter fail, which keeps
    // ".." and encoded text out of the registration path.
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
            // Binding a name a second time simply hands the same function to the engine again.
            api.jsBindFunction(f.name, reinterpret_cast<void*>(f.function), f.argCount);
            return true;
        }
    return false;
}

bool PageFunctionHold::Bind(const char* name)
{
    if (!BindPageFunction(name))
        return false;
    // A holder counts once per name however often it binds it, so a single Release undoes it.
    if (m_names.insert(name).second)
        ++Holders()[name];
    return true;
}

void PageFunctionHold::Release()
{
    const WkeApi& api = Wke();
    for (const std::string& name : m_names) {
        auto it = Holders().find(name);
        // A name missing from Holders is skipped. Otherwise its count drops, and only the last
        // holder reaches zero and unbinds it.
        if (it == Holders().end() || --it->second > 0)
            continue;
        Holders().erase(it);
        // Binding a null function with no arguments takes the name back from the engine.
        if (api.jsBindFunction != nullptr)
            api.jsBindFunction(name.c_str(), nullptr, 0);
    }
    m_names.clear();
}

std::wstring GetRegisterPath() { return RegisterPath(); }

void SetRegisterPath(const std::wstring& path) { RegisterPath() = path; }

bool IsRegisterPathText(const std::wstring& text)
{
    if (text.empty() || text.size() > kMaxRegisterPathLength)
        return false;
    // Starts true, so a leading '/' fails. Each '/' needs a non-empty segment before it and resets
    // the flag. Traces: "Index/Reg" is true; "a//b" fails at the second '/'; "a/" fails at the
    // end; "../x" fails on '.'.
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
    // Each press prunes entries older than PAGE_USER_ACTION_MS, so the map holds only views
    // pressed within the last five seconds.
    std::erase_if(actions, [now](const auto& entry) { return now - entry.second.at > PAGE_USER_ACTION_MS; });
    // A new press replaces the old entry and clears `used`, so each press allows one action.
    actions[view->GetSwnd()] = UserAction{now, false};
}

bool HadRecentPageUserAction(const SOUI::SWindow* view)
{
    if (view == nullptr)
        return false;
    const auto& actions = UserActions();
    auto it = actions.find(view->GetSwnd());
    // Example: a press at tick 10000 and a call at 14000 gives 4000 ≤ 5000 and unused, so true. A
    // call at 15001 gives false.
    return it != actions.end() && !it->second.used && GetTickCount64() - it->second.at <= PAGE_USER_ACTION_MS;
}

bool ConsumePageUserAction(const SOUI::SWindow* view)
{
    if (!HadRecentPageUserAction(view))
        return false;
    // The entry exists because the check just found it. Marking it used makes a second call for
    // the same press return false.
    UserActions()[view->GetSwnd()].used = true;
    return true;
}

namespace page_functions {

void CopyTextData(SWkeWebkit* view, const std::wstring& text)
{
    // A page must not fill the clipboard behind the user's back.
    if (!ConsumePageUserAction(view))
        return;
    SOUI::DesktopServices().SetClipboardText(text);
}

void OpenForPage(SWkeWebkit* view, const std::wstring& address)
{
    // Nor open the browser: one press, one address.
    if (view == nullptr || !IsWebAddress(address) || !ConsumePageUserAction(view))
        return;
    // OpenWebAddress checks the address again. Its result is dropped, so the press stays spent
    // even when the desktop fails to open the address.
    OpenWebAddress(address);
}

void CommonTipDlg(SWkeWebkit* view)
{
    // Closes by posting WM_CLOSE to the dialog's own window. A view in any other host is left
    // alone.
    if (SDlgWke* dlg = DialogAround(view))
        PostMessageW(dlg->m_hWnd, WM_CLOSE, 0, 0);
}

void LoginDlgNotify(SWkeWebkit* view, int code, const std::wstring& text)
{
    if (view == nullptr)
        return;
    // Code 11 opens the text and posts nothing to the host.
    if (code == 11) {
        OpenForPage(view, text);
        return;
    }
    // Only a path of the service's own form becomes the registration page.
    if (code == 12 && IsRegisterPathText(text))
        SetRegisterPath(text + L"?");
    // Every other code is posted, including 12, whether or not its text was accepted as a path.
    PostToHost(view, code);
}

void UserinfoDlgNotify(SWkeWebkit* view, int code, const std::wstring& text)
{
    if (view == nullptr)
        return;
    // Code 2 opens the text; every other code goes to the host.
    if (code == 2)
        OpenForPage(view, text);
    else
        PostToHost(view, code);
}

void AboutDlgNotify(SWkeWebkit* view, int code, const std::wstring& text)
{
    if (view == nullptr)
        return;
    // Only -1 and 2 do anything; any other code is ignored.
    if (code == -1)
        PostToHost(view, -1);
    else if (code == 2)
        OpenForPage(view, text);
}

void FbClose(SWkeWebkit* view)
{
    // -1 goes straight to the dialog's window rather than through PostToHost, so a page in another
    // host gets nothing.
    if (SDlgWke* dlg = DialogAround(view))
        PostMessageW(dlg->m_hWnd, WM_WKE_JS_NOTIFY, static_cast<WPARAM>(static_cast<INT_PTR>(-1)), 0);
}

void FbOpenUrl(SWkeWebkit* view, const std::wstring& text) { OpenForPage(view, text); }

} // namespace page_functions
