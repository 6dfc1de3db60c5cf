/*
 * Runs the account web-page dialog over four parts: a loading panel, the web view, an error panel
 * and a caption that is kept hidden. `OnInitDialog` and `BindPage` choose the page's address and
 * page functions. Load results and page notifications arrive as posted messages and drive the
 * resizing, the corner style, the fade-in and the end of the dialog. `m_hasResult` and
 * `m_lastResult` keep the current page's outcome so that a DPI change can redo the sizing.
 * `WM_DESTROY` drops every control pointer so that the object can outlive its window.
 */
#include "web/dlg_wke.h"

#include "account/account_mgr.h"
#include "account/account_page_query.h"
#include "base/product.h"
#include "soui/events.h"
#include "soui/window_fade.h"
#include "uikit/dpi_handler.h"
#include "uikit/theme_style.h"
#include "usage/usage_log.h"
#include "web/page_functions.h"
#include "web/wke_events.h"
#include "web/wke_page_kinds.h"
#include "web/wke_webkit.h"

using namespace SOUI;

namespace {

// Panel sides in unscaled units; `ScaleLength` converts them at the root's current scale.
constexpr int kLoadingSide = 140;
constexpr int kErrorSide = 160;
constexpr int kPanelCorner = 4;
constexpr int kRoundPageCorner = 17;
constexpr DWORD kFadeMs = 80;

// Kinds 7 and 8, the login and registration pages that `OnJsNotify` switches to, and kind 9 get
// the larger rounded corner once loaded.
bool HasRoundPage(int kind) { return kind == 7 || kind == 8 || kind == 9; }

} // namespace

SDlgWke::SDlgWke() : SDlgBase(L"LAYOUTGLOBAL:XML_WKEDLG") {}

SDlgWke::~SDlgWke() = default;

wkeWebView SDlgWke::GetWebView() const { return m_web != nullptr ? m_web->GetWebView() : nullptr; }

void SDlgWke::Reset()
{
    // `m_url`, `m_functions` and `m_loadingShown` keep their values.
    m_pageKind = 1;
    m_wndRoot = m_caption = m_loading = m_error = m_title = nullptr;
    m_web = nullptr;
    m_initialised = false;
    m_lastResult = WKE_LOAD_FAILED;
    m_hasResult = false;
}

bool SDlgWke::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    result = 0;
    switch (msg) {
    case WM_INITDIALOG: {
        // A name not found leaves its pointer null, and every later panel call checks for that and
        // skips it.
        m_wndRoot = FindChildByName(L"wnd_root");
        m_caption = FindChildByName(L"caption_wke");
        m_loading = FindChildByName(L"wnd_loading");
        m_error = FindChildByName(L"wnd_error");
        m_web = FindChildByName2<SWkeWebkit>(L"wke_test");
        m_title = FindChildByName(L"title_name");
        const bool handled = SDlgBase::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
        OnInitDialog();
        return handled;
    }
    case WM_WKE_JS_NOTIFY:
        // `wParam` carries the page's code as a signed value; casting through `INT_PTR` keeps
        // negative codes such as -3.
        OnJsNotify(static_cast<int>(static_cast<INT_PTR>(wParam)));
        return true;
    case WM_WKE_LOAD_RESULT:
        OnLoadResult(static_cast<int>(static_cast<INT_PTR>(wParam)), false);
        return true;
    case WM_CLOSE:
        // Closing the window goes through the one-time `EndDialog`, with `IDCANCEL`.
        EndDialog(IDCANCEL);
        return true;
    case WM_DESTROY:
        // The controls go with the window; the dialog object may live on.
        // Its page functions go too, unless another dialog still has them.
        m_functions.Release();
        m_wndRoot = m_caption = m_loading = m_error = m_title = nullptr;
        m_web = nullptr;
        m_initialised = false;
        return SDlgBase::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
    case WM_DPICHANGED: {
        const bool handled = SDlgBase::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
        OnDpiChanged();
        return handled;
    }
    default:
        return SDlgBase::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
    }
}

bool SDlgWke::OnEvent(EventArgs& evt)
{
    if (evt.id == EventCmd::EventID) {
        if (evt.nameFrom == L"btn_close") {
            EndDialog(IDCANCEL);
            return true;
        }
        if (evt.nameFrom == L"btn_flush") {
            Reload();
            return true;
        }
        if (evt.nameFrom == L"btn_fail_cutomer") {
            NotifySupportPage();
            return true;
        }
    }
    return SDlgBase::OnEvent(evt);
}

void SDlgWke::OnInitDialog()
{
    // The dialog starts at the loading panel's size with the panel corner; the page's own size
    // comes only with a successful load.
    ShowError(false);
    HideCaption();
    SetCorner(kPanelCorner);
    ShowLoading(true);
    // `m_pageKind` is whatever `SetPageKind` gave before the dialog ran, or 1 otherwise.
    BindPage(m_pageKind);
    m_initialised = true;
}

void SDlgWke::BindPage(int kind)
{
    // These two functions are bound for every page; the kind's own list follows.
    m_functions.Bind("jsCopyTextData");
    m_functions.Bind("jsCommonTipDlg");
    m_pageKind = kind;
    // The previous page's result is forgotten, so a DPI change before the new result resizes the
    // panel on show instead of replaying an old load.
    m_lastResult = WKE_LOAD_FAILED;
    m_hasResult = false;
    // Hidden behind the loading panel, the page still lays out at its kind's size.
    if (m_web != nullptr)
        m_web->SetHiddenLayoutSize(WkePageRefreshSize(kind, Scale()));

    if (const WkePageKind* page = FindWkePageKind(kind)) {
        CBLLAccountMgr& account = *CBLLAccountMgr::GetInstance();
        // A kind that is not in the table keeps the previous `m_url`.
        switch (page->address) {
        case WkePageAddress::Login:
            m_url = account.GetLoginUrl();
            break;
        case WkePageAddress::UserCenter:
            m_url = account.GetUserCenterUrl();
            break;
        case WkePageAddress::About:
            m_url = account.GetAboutUrl();
            break;
        case WkePageAddress::Register:
            m_url = BuildRegisterUrl();
            break;
        case WkePageAddress::None:
            m_url.clear();
            break;
        }
        for (const char* name : page->functions)
            if (name != nullptr)
                m_functions.Bind(name);
    }

    if (m_web != nullptr)
        m_web->SetAttribute(L"url", m_url, false);
    // Before the window exists, only `m_url` is set. `OnInitDialog` binds again and then shows the
    // error panel for an empty address.
    if (m_url.empty() && IsWindow(m_hWnd)) {
        ShowLoading(false);
        HideCaption();
        ShowError(true);
    }
}

std::wstring SDlgWke::BuildRegisterUrl()
{
    CBLLAccountMgr& account = *CBLLAccountMgr::GetInstance();
    IBLLAccountWeb* web = account.GetWebApi();
    // Without the web interface the address is empty, which makes `BindPage` show the error panel.
    if (web == nullptr)
        return L"";
    // The theme name goes into the query as a JSON string, escaped.
    const std::wstring query = BuildAccountPageQuery(L"", GetThemeName());
    const std::wstring path = GetRegisterPath();
    const wchar_t* url = web->BuildPageUrl(query.c_str(), path.c_str(), account.GetSettings().appBaseUrl.c_str());
    // A null result from `BuildPageUrl` also gives an empty address.
    return url != nullptr ? url : L"";
}

void SDlgWke::OnJsNotify(int code)
{
    // Posted notifications can arrive after the window is gone; they are ignored then.
    if (!IsWindow(m_hWnd))
        return;
    switch (code) {
    case 0:
    case 1:
    case -2:
        EndDialog(code);
        break;
    case -1:
        EndDialog(8);
        break;
    case -3:
        // The caller sees -3 (ending with 1 first would be overwritten anyway).
        EndDialog(-3);
        break;
    case 12:
        m_pageKind = 8;
        SwitchPage();
        break;
    case 14:
        m_pageKind = 7;
        SwitchPage();
        break;
    default:
        break;
    }
}

void SDlgWke::OnLoadResult(int result, bool replay)
{
    if (!IsWindow(m_hWnd))
        return;
    // Result 0 is success: the window is fitted to the page's content size plus the root padding.
    if (result == 0) {
        m_lastResult = 0;
        m_hasResult = true;
        ShowError(false);
        const CSize content = m_web != nullptr ? m_web->GetContentSize() : CSize();
        // Round pages get radius 17 and the others 0, which also picks the bordered skin in
        // `SetCorner`.
        SetCorner(HasRoundPage(m_pageKind) ? kRoundPageCorner : 0);
        HideCaption();
        Resize(WithPadding(content));
        CenterWindow();
        // The fade runs only when the loading panel was showing. After the first success that
        // panel is hidden, so a replay after a DPI change resizes without fading again.
        const bool wasLoading = m_loadingShown;
        ShowLoading(false);
        if (wasLoading)
            AnimateHostWindow(*this, kFadeMs, AW_BLEND);
        CenterWindow();
        if (m_web != nullptr)
            m_web->SetFocus();
    } else if (result == WKE_LOAD_FAILED || result == WKE_LOAD_TIMEOUT) {
        // A timeout is stored as `WKE_LOAD_FAILED`, so a replay takes this same branch.
        m_lastResult = WKE_LOAD_FAILED;
        m_hasResult = true;
        HideCaption();
        ShowError(true);
        // On replay the panel is only sized again; the fade and the failure log happen once for
        // each failed load.
        if (replay)
            return;
        AnimateHostWindow(*this, kFadeMs, AW_BLEND);
        // The failure is logged with the address `BindPage` set, and only when the account
        // module's switch is on.
        LogLoadWebPageFail(m_url);
    }
}

// The panels are sized again at the new scale. Before the page's first load
// result there is none to repeat: the panel shown is sized again instead, so
// that a DPI change never looks like a failed load.
void SDlgWke::OnDpiChanged()
{
    // Before `OnInitDialog`, or after `WM_DESTROY`, there are no controls to size.
    if (!m_initialised || !IsWindow(m_hWnd))
        return;
    if (m_web != nullptr)
        m_web->SetHiddenLayoutSize(WkePageRefreshSize(m_pageKind, Scale()));
    if (m_hasResult)
        OnLoadResult(m_lastResult, true);
    else if (m_error != nullptr && m_error->IsVisible())
        ShowError(true);
    else if (m_loadingShown)
        ShowLoading(true);
}

void SDlgWke::SwitchPage()
{
    ShowError(false);
    HideCaption();
    ShowLoading(true);
    CenterWindow();
    BindPage(m_pageKind);
}

void SDlgWke::Reload()
{
    // Unlike `SwitchPage`, the window takes the kind's refresh size and the loading panel stays
    // hidden, and the load timeout is turned off for the reload.
    Resize(WithPadding(WkePageRefreshSize(m_pageKind, Scale())));
    if (m_web != nullptr)
        m_web->DisableLoadTimeout();
    ShowError(false);
    HideCaption();
    ShowLoading(false);
    CenterWindow();
    BindPage(m_pageKind);
}

void SDlgWke::ShowLoading(bool show)
{
    if (m_loading != nullptr)
        m_loading->SetVisible(show);
    if (show) {
        // While loading, the window is a scaled square plus padding, and the web view's size
        // attribute switches between "0,0" and "-2,-2".
        const int side = SOUI::ScaleLength(kLoadingSide, Scale());
        Resize(WithPadding(CSize(side, side)));
    }
    if (m_web != nullptr)
        m_web->SetAttribute(L"size", show ? L"0,0" : L"-2,-2", false);
    // `OnDpiChanged` and `OnLoadResult` read this flag to decide whether to resize or fade.
    m_loadingShown = show;
}

void SDlgWke::ShowError(bool show)
{
    if (m_error != nullptr)
        m_error->SetVisible(show);
    if (show) {
        const int side = SOUI::ScaleLength(kErrorSide, Scale());
        // The error panel is sized without the root padding, unlike the loading panel, and always
        // takes the panel corner.
        Resize(CSize(side, side));
        CenterWindow();
        SetCorner(kPanelCorner);
    }
    if (m_web != nullptr)
        m_web->SetVisible(!show);
}

void SDlgWke::HideCaption()
{
    if (m_caption == nullptr)
        return;
    // The caption gets a zero position as well as being hidden, so it takes no layout space; the
    // parent's relayout applies this.
    m_caption->SetAttribute(L"pos", L"0,0,0,0", false);
    m_caption->SetVisible(false);
    if (SWindow* parent = m_caption->GetParent())
        parent->RequestRelayout();
}

void SDlgWke::SetCorner(int radius)
{
    if (m_web != nullptr) {
        m_web->SetAttribute(L"corner", std::to_wstring(radius), false);
        m_web->SetAttribute(L"class", L"gts_wke_bkgnd_page", false);
    }
    if (m_wndRoot != nullptr)
        m_wndRoot->SetAttribute(L"class", radius != 0 ? L"gts_wke_bkgnd_round" : L"gts_wke_bkgnd_normal", false);
    // The root's shadow skin follows the radius: any radius other than zero picks the round one.
    GetRoot()->SetAttribute(L"skin", radius != 0 ? L"gs_bg_round_shadow" : L"gs_bg_border_shadow", false);
}

// Every way out (page codes, buttons, Esc, the modal stack) ends the dialog
// once: the first code is the one the caller gets.
void SDlgWke::EndDialog(INT_PTR code)
{
    if (m_ended)
        return;
    SDlgBase::EndDialog(code);
}

void SDlgWke::NotifySupportPage()
{
    CBLLAccountMgr& account = *CBLLAccountMgr::GetInstance();
    // Without the web interface, the support page is not opened and nothing reports it.
    if (IBLLAccountWeb* web = account.GetWebApi())
        web->NotePageOpen(PRODUCT_DISPLAY_NAME, L"pc_button", 0, account.GetSettings().appBaseUrl.c_str());
}

int SDlgWke::Scale() { return GetRoot()->GetScale(); }

void SDlgWke::Resize(CSize size)
{
    // The top-left stays where it is; the `CenterWindow` calls that follow a resize put the window
    // back in the centre.
    const CRect r = GetWindowRect();
    SetWindowPos(CRect(r.TopLeft(), size), SWP_NOZORDER | SWP_NOACTIVATE);
}

CSize SDlgWke::WithPadding(CSize size)
{
    const CRect pad = GetRoot()->GetPadding();
    // For example, a size of 140x140 with padding 10 on each side gives 160x160.
    return CSize(size.cx + pad.left + pad.right, size.cy + pad.top + pad.bottom);
}
