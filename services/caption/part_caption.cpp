#include "caption/part_caption.h"

#include <cstring>

#include "account/account_mgr.h"
#include "caption/account_dialogs.h"
#include "caption/caption_messages.h"
#include "caption/community_page.h"
#include "caption/startup_sequence.h"
#include "caption/update_launch.h"
#include "config/service_settings.h"
#include "shell/part_copy_data.h"
#include "soui/app.h"
#include "soui/events.h"
#include "soui/menu_ex.h"
#include "uikit/dlg_tip.h"
#include "uikit/dpi_handler.h"
#include "uikit/image_wnd_ex.h"
#include "uikit/load_file.h"
#include "uikit/mgr_modal_stack.h"
#include "web/dlg_wke.h"
#include "web/open_web_address.h"
#include "web/wke_engine.h"
#include "win/message_loop.h"
#include "win/utf16.h"
#include "win/window.h"
#include "win/window_state.h"

namespace {

// The product's display name: the title bar's text and the window's title,
// which a second start of the program looks for.
constexpr const wchar_t* kDisplayName = L"Brivano HEIC to JPG Converter";
// The web page kinds of this variant.
constexpr int kLoginPage = 1;
constexpr int kUserCenterPage = 4;
constexpr int kAboutPage = 5;
// The other variant's login page.
constexpr int kLoginPageOvs = 7;
// A user-centre page that ended this way signed the user out.
constexpr INT_PTR kSignedOutOnPage = -2;
// The login error that comes with "too many devices".
constexpr int kDeviceLimitError = -10004;

enum MenuCommand : UINT {
    ID_MENU_GUIDE = 1,
    ID_MENU_PAGE = 2,
    ID_MENU_FEEDBACK = 3,
    ID_MENU_UPDATE = 4,
    ID_MENU_ABOUT = 6,
};

std::wstring Copy(const wchar_t* text) { return text != nullptr ? text : L""; }

const std::wstring& AppBaseUrl() { return GetServiceSettings().appBaseUrl; }

// The product page with "/help.html" after it (one slash between them).
std::wstring HelpPageUrl()
{
    std::wstring page = GetServiceSettings().productPageUrl;
    if (page.empty())
        return page;
    while (!page.empty() && page.back() == L'/')
        page.pop_back();
    return page + L"/help.html";
}

// A window of this process: only its copy data may carry a usable pointer.
bool IsOwnProcessWindow(HWND hwnd)
{
    DWORD process = 0;
    return hwnd != nullptr && IsWindow(hwnd) && GetWindowThreadProcessId(hwnd, &process) != 0 &&
           process == GetCurrentProcessId();
}

std::wstring TrKit(const wchar_t* source) { return SOUI::SApplication::getSingleton().Translate(source, L"text"); }

} // namespace

SPartCaption::SPartCaption(SOUI::SHostWnd* host, SOUI::SCtrlPart* part)
    : SOUI::ISCtrlPartHandler(host, part), m_menuResName(L"SMENUEX:menu")
{
}

SPartCaption::~SPartCaption() = default;

void SPartCaption::SetStartupPipe(CStartupAnimPipe* pipe) { startup_sequence::SetPipe(pipe); }

HWND SPartCaption::HostHwnd() const { return GetHost() != nullptr ? GetHost()->m_hWnd : nullptr; }

void SPartCaption::RelayoutPart()
{
    if (SOUI::SCtrlPart* part = GetPart())
        part->RequestRelayout();
}

void SPartCaption::OnPartInit()
{
    const HWND hwnd = HostHwnd();
    CMgrModalStack::GetInstance()->AddWindow(hwnd);

    SOUI::SWindow* head = FindChildByName(L"img_head");
    m_head = head != nullptr && head->IsClass(SOUI::SImageWndEx::GetClassName()) ? static_cast<SOUI::SImageWndEx*>(head)
                                                                                 : nullptr;
    m_signButton = FindChildByName(L"btn_sign");
    SOUI::SWindow* menu = FindChildByName(L"btn_menu");
    m_menuButton = menu != nullptr && menu->IsClass(L"imgbtn") ? menu : nullptr;
    m_title = FindChildByName(L"text_title");
    // Through the virtual operations, so that a derived title bar's own run.
    if (m_signButton != nullptr)
        m_signButton->SubscribeEvent(SOUI::EventCmd::EventID, [this](SOUI::EventArgs* e) { return OnSignButton(e); });
    if (m_menuButton != nullptr)
        m_menuButton->SubscribeEvent(SOUI::EventCmd::EventID, [this](SOUI::EventArgs* e) { return OnMenuButton(e); });

    if (m_title != nullptr)
        m_title->SetWindowText(kDisplayName);
    if (SOUI::SHostWnd* host = GetHost())
        host->SetWindowText(kDisplayName);

    if (startup_sequence::Begin(GetHost(), hwnd))
        PostMessageW(hwnd, WM_CAPTION_STARTUP, 0, 0);
}

void SPartCaption::EndStartupAnimation() { startup_sequence::End(GetHost()); }

void SPartCaption::RunStartupSequence()
{
    startup_sequence::Continue();
    EndStartupAnimation();
    CheckUpdateAndClose(false);
    // The sequence may run inside the login error tip's own loop: keep the
    // tip in front of the window just shown.
    if (m_openErrorTip != nullptr && IsWindow(m_openErrorTip->m_hWnd))
        ::SetWindowPos(m_openErrorTip->m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void SPartCaption::CheckUpdateAndClose(bool manual)
{
    // Closing asks nothing from now on: the updater waits for this process.
    if (LaunchUpdateAndClose(HostHwnd(), manual))
        m_updateLaunched = true;
}

void SPartCaption::CheckUpdateManually() { CheckUpdateAndClose(true); }

std::wstring SPartCaption::ProductValue(const wchar_t* key)
{
    IBLLAccountProduct* product = CBLLAccountMgr::GetInstance()->GetProductInfo();
    return product != nullptr ? Copy(product->GetValue(key)) : std::wstring();
}

void SPartCaption::OnPartCommand(UINT notifyCode, UINT id, HWND)
{
    // Notifications of controls are no menu commands.
    if (notifyCode != 0)
        return;
    switch (id) {
    case ID_MENU_GUIDE: {
        const std::wstring address = ProductValue(L"jcurl");
        OpenWebAddress(address.empty() ? HelpPageUrl() : address);
        break;
    }
    case ID_MENU_PAGE:
        if (IBLLAccountWeb* web = CBLLAccountMgr::GetInstance()->GetWebApi())
            web->NotePageOpen(kDisplayName, L"pc_menu", 0, AppBaseUrl().c_str());
        break;
    case ID_MENU_FEEDBACK:
        OpenCommunityFromProduct();
        break;
    case ID_MENU_UPDATE:
        CheckUpdateAndClose(true);
        break;
    case ID_MENU_ABOUT:
        RunWebDialog(kAboutPage);
        break;
    default:
        // 7 ("Preferences") is the main window's own.
        break;
    }
}

void SPartCaption::OpenCommunityFromProduct() { ::OpenCommunityPage(CommunityAddressOf(ProductValue(L"squrl"))); }

void SPartCaption::OpenCommunityPage(const std::wstring& url) { ::OpenCommunityPage(url); }

void SPartCaption::NoteLoginPageOpen()
{
    if (IBLLAccountWeb* web = CBLLAccountMgr::GetInstance()->GetWebApi())
        web->NotePageOpen(kDisplayName, L"pc_login", 0, AppBaseUrl().c_str());
}

LRESULT SPartCaption::OnPartMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case SOUI::WM_IMGEX_LOADED:
        if (m_head != nullptr)
            m_head->SSendMessage(SOUI::WM_IMGEX_LOADED, wParam, lParam);
        break;
    case WM_CAPTION_STARTUP:
        RunStartupSequence();
        break;
    case WM_ACCOUNT_USER_CHANGED:
        OnUserChanged(wParam, lParam);
        break;
    case WM_ACCOUNT_PAGE_LOGIN:
        NoteLoginPageOpen();
        break;
    case WM_ACCOUNT_SIGNED_OUT:
        SignOut();
        if (lParam == kDeviceLimitError && ShowLoginError(kDeviceLimitError))
            ShowLoginDialog();
        break;
    default:
        break;
    }
    return 0;
}

void SPartCaption::OnUserChanged(WPARAM wParam, LPARAM lParam)
{
    UpdateAccountArea();
    RelayoutPart();
    if (wParam == 1) {
        // Signed in: the login page (of either variant) has done its job.
        if (m_openWebDlg != nullptr &&
            (m_openWebDlg->GetPageKind() == kLoginPage || m_openWebDlg->GetPageKind() == kLoginPageOvs))
            m_openWebDlg->EndDialog(1);
        return;
    }
    const bool loginAgain = ShowLoginError(static_cast<int>(lParam));
    // The tip's loop may have ended the login page: look again.
    if (m_openWebDlg != nullptr)
        m_openWebDlg->BindPage(m_openWebDlg->GetPageKind());
    else if (loginAgain)
        ShowLoginDialog();
}

void SPartCaption::OnPartCopyData(HWND sender, COPYDATASTRUCT* data)
{
    if (data == nullptr || data->cbData != sizeof(CPartCopyData) || data->lpData == nullptr)
        return;
    RunScript(sender, data);
}

void SPartCaption::RunScript(HWND sender, const COPYDATASTRUCT* data)
{
    CPartCopyData payload;
    std::memcpy(&payload, data->lpData, sizeof payload);
    // The script is a pointer into the sender's memory: only a sender of
    // this process can hand one over.
    if (payload.type != COPYDATA_RUN_JS || payload.script == nullptr || !IsOwnProcessWindow(sender))
        return;
    if (m_openWebDlg == nullptr || Wke().wkeRunJSW == nullptr)
        return;
    wkeWebView view = m_openWebDlg->GetWebView();
    if (view == nullptr)
        return;
    const std::u16string script(payload.script);
    const std::wstring text = win::FromUtf16Le(script.data(), script.size() * sizeof(char16_t));
    Wke().wkeRunJSW(view, text.c_str());
}

INT_PTR SPartCaption::RunLoginDialog(int pageKind)
{
    // A login page opened from inside another one's loop: the outer one is
    // the open one again once this one has ended.
    return account_dialogs::RunLoginDialog(pageKind, m_openWebDlg);
}

INT_PTR SPartCaption::RunWebDialog(int pageKind) { return account_dialogs::RunWebDialog(pageKind); }

INT_PTR SPartCaption::ShowLoginDialog() { return RunLoginDialog(kLoginPage); }

void SPartCaption::ShowUserCenter() { RunUserCenter(kUserCenterPage); }

void SPartCaption::RunUserCenter(int pageKind)
{
    if (RunWebDialog(pageKind) == kSignedOutOnPage)
        SignOut();
}

void SPartCaption::SignOut()
{
    CBLLAccountMgr::GetInstance()->SignOut();
    SendMessageW(HostHwnd(), WM_ACCOUNT_USER_CHANGED, 0, 0);
}

bool SPartCaption::ShowLoginError(int code) { return account_dialogs::AskLoginAgain(code, m_openErrorTip); }

void SPartCaption::UpdateAccountArea()
{
    CBLLAccountMgr* account = CBLLAccountMgr::GetInstance();
    IBLLAccountProduct* product = account->GetProductInfo();
    IBLLAccountUser* user = account->GetUserInfo();
    if (product == nullptr || !product->ShowAccountArea()) {
        if (m_signButton != nullptr)
            m_signButton->SetVisible(false);
        if (m_head != nullptr)
            m_head->SetVisible(false);
        RelayoutPart();
        return;
    }
    if (user != nullptr && user->IsSignedIn()) {
        if (m_signButton != nullptr) {
            SOUI::SWindow* holder = m_signButton->GetParent();
            if (holder != nullptr && !holder->IsVisible())
                holder->SetVisible(true);
        }
        if (m_head != nullptr) {
            // Cleared first, so that the same address loads again.
            m_head->SetUrl(L"");
            m_head->SetUrl(Copy(user->GetHeadUrl()));
        }
        if (m_signButton != nullptr) {
            const std::wstring name = Copy(user->GetUserName());
            m_signButton->SetWindowText(name);
            m_signButton->SetToolTipText(name);
        }
        if (m_head != nullptr) {
            m_head->SetAttribute(L"class", L"gcls_md_head_show", false);
            m_head->SetVisible(true);
        }
    } else {
        if (m_signButton != nullptr) {
            m_signButton->SetAttribute(L"class", L"gts_md_btn_sign", false);
            m_signButton->SetWindowText(TrKit(L"登录"));
            m_signButton->SetToolTipText(TrKit(L"点击登录"));
        }
        if (m_head != nullptr) {
            m_head->SetAttribute(L"class", L"gcls_md_head_hide", false);
            m_head->SetVisible(false);
        }
    }
    RelayoutPart();
}

bool SPartCaption::OnMenuButton(SOUI::EventArgs*)
{
    SOUI::SHostWnd* host = GetHost();
    if (host == nullptr || m_menuButton == nullptr)
        return true;
    // Below the button's left edge, 10 logical pixels lower (rounded half up).
    const SOUI::CRect rc = m_menuButton->GetWindowRect();
    const int scale = m_menuButton->GetScale();
    const SOUI::CPoint at = host->ClientToScreen(SOUI::CPoint(rc.left, rc.bottom + SOUI::ScaleLength(10, scale)));
    SOUI::SMenuEx menu;
    if (menu.LoadMenu(m_menuResName))
        menu.TrackPopupMenu(0, at.x, at.y, host->m_hWnd, scale);
    return true;
}

bool SPartCaption::OnSignButton(SOUI::EventArgs*)
{
    IBLLAccountUser* user = CBLLAccountMgr::GetInstance()->GetUserInfo();
    if (user == nullptr)
        return true;
    if (!user->IsSignedIn()) {
        ShowLoginDialog();
    } else if (user->IsLoginPending()) {
        SignOut();
        if (ShowLoginError(kDeviceLimitError))
            ShowLoginDialog();
    } else {
        ShowUserCenter();
    }
    return true;
}
