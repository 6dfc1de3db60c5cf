#include "review/dlg_tvly_invite_comment.h"

#include "controls/stars_rating.h"
#include "hook/hook_registry.h"
#include "soui/app.h"
#include "soui/backend.h"
#include "uikit/text_fit.h"
#include "win/window_pos.h"

namespace {

constexpr wchar_t kLayout[] = L"LAYOUTGLOBAL:XML_DLG_TVLY_INVITE_COMMENT";
constexpr wchar_t kTitle[] = L"Brivano HEIC to JPG Converter";
constexpr wchar_t kProductTextName[] = L"txt_tip1";
constexpr int kIdClose = 8;
// The product text's room in the layout; a wider text widens the window.
constexpr int kProductTextRoom = 195;
// The window's distance from the owner's right and bottom edges.
constexpr int kOwnerRightGap = 22;
constexpr int kOwnerBottomGap = 50;
// The close button dismisses the window once its click is over, so that the
// button is not deleted while it still handles the click.
constexpr UINT kMsgDismiss = WM_USER + 1240;

SDlgTvLyInviteComment* g_instance = nullptr;
bool g_dismissed = false;

} // namespace

SDlgTvLyInviteComment* SDlgTvLyInviteComment::GetInstance()
{
    if (g_dismissed) {
        g_instance = nullptr;
        return nullptr;
    }
    if (g_instance == nullptr)
        g_instance = new SDlgTvLyInviteComment;
    return g_instance;
}

SDlgTvLyInviteComment::SDlgTvLyInviteComment() : SHostWnd(kLayout)
{
    SOUI::SApplication::getSingleton().GetFactory().RegisterWindowClass<SOUI::SStarsRating>(false);
}

SDlgTvLyInviteComment::~SDlgTvLyInviteComment()
{
    StopFollowing();
    if (g_instance == this)
        g_instance = nullptr;
}

void SDlgTvLyInviteComment::SetTexts(const std::wstring& firstText, const std::wstring& productText)
{
    m_firstText = firstText;
    m_productText = productText;
}

void SDlgTvLyInviteComment::FollowWindow(HWND owner)
{
    StopFollowing();
    if (owner == nullptr)
        return;
    HookWndProc(&m_followed, owner, nullptr, [this](HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        return OnOwnerMessage(wnd, msg, wParam, lParam);
    });
}

void SDlgTvLyInviteComment::StopFollowing() { UnHookWndProc(&m_followed); }

LRESULT SDlgTvLyInviteComment::OnOwnerMessage(HWND owner, UINT msg, WPARAM, LPARAM)
{
    if (msg == WM_WINDOWPOSCHANGED)
        MoveToCorner(owner);
    return 1;
}

void SDlgTvLyInviteComment::MoveToCorner(HWND owner)
{
    if (!IsWindow(owner) || !IsWindow(m_hWnd))
        return;
    RECT ownerRect{};
    ::GetWindowRect(owner, &ownerRect);
    const SOUI::CRect own = GetWindowRect();
    const int x = ownerRect.right - kOwnerRightGap - own.Width();
    const int y = ownerRect.bottom - kOwnerBottomGap - own.Height();
    SetWindowPos(SOUI::CRect(x, y, x + own.Width(), y + own.Height()), SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
}

void SDlgTvLyInviteComment::Dismiss()
{
    g_dismissed = true;
    StopFollowing();
    if (IsWindow(m_hWnd))
        DestroyWindow(); // the object goes with its window
    else
        delete this;
}

HWND SDlgTvLyInviteComment::CreateAndShow(HWND owner)
{
    if (Create(owner) == nullptr)
        return nullptr;
    // It starts where following puts it.
    MoveToCorner(m_followed);
    SendMessageW(m_hWnd, WM_INITDIALOG, reinterpret_cast<WPARAM>(m_hWnd), 0);
    return m_hWnd;
}

void SDlgTvLyInviteComment::OnInitDialog()
{
    SetWindowText(kTitle);
    m_tip1 = FindChildByName(kProductTextName);
    const int width = SOUI::GetTextExtent(m_tip1, m_productText).cx;
    if (width >= kProductTextRoom) {
        SOUI::CRect r = GetWindowRect();
        r.left -= width - kProductTextRoom;
        SetWindowPos(r, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (m_tip1 != nullptr)
        m_tip1->SetWindowText(m_productText);
    // Shown, raised to the top and activated by the desktop backend, which
    // keeps the kit's windows (the native window calls would not reach it).
    ShowWindow(SW_SHOW);
    SOUI::Backend().Present(m_hWnd);
}

bool SDlgTvLyInviteComment::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (msg == kMsgDismiss) {
        result = 0;
        Dismiss(); // deletes this object with the window
        return true;
    }
    if (msg == WM_INITDIALOG)
        OnInitDialog();
    else if (msg == WM_DESTROY)
        StopFollowing();
    // The kit host's map, then the scale: the initial one after this
    // window's own set-up, and the desktop's later changes.
    const bool handled = SHostWnd::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
    if (!handled) {
        ProcessDpiMessage(hwnd, msg, wParam, lParam);
        result = 0;
    }
    return handled;
}

bool SDlgTvLyInviteComment::OnEvent(SOUI::EventArgs& evt)
{
    if (evt.id == SOUI::EventCmd::EventID) {
        if (evt.idFrom == IDOK)
            return true;
        if (evt.idFrom == kIdClose) {
            PostMessageW(m_hWnd, kMsgDismiss, 0, 0);
            return true;
        }
    }
    return SHostWnd::OnEvent(evt);
}

void SDlgTvLyInviteComment::OnFinalMessage(HWND) { delete this; }
