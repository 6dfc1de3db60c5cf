/*
 * DoModal registers the dialog with the modal stack and, for a live owner, makes a mask window
 * over that owner. It then runs the kit's modal loop with the mask as the dialog's owner.
 * Afterwards it leaves the stack, drops the mask, and restores the owner's enabled state and
 * focus. A timer started on WM_INITDIALOG keeps the mask on the owner through QueryDlgMask.
 * ProcessWindowMessage adds tooltip, minimum-size and part-relay handling in front of the kit
 * dialog and the DPI handling.
 */
#include "uikit/dlg_base.h"

#include "uikit/mgr_modal_stack.h"

namespace SOUI {

CRect QueryDlgMask(HWND owner, CPoint& radius)
{
    bool noInflate = false;
    DlgMaskQuery query;
    // The owner may fill either argument; if it ignores the message, both keep their defaults.
    SendMessageW(owner, WM_DLG_MASK_QUERY, reinterpret_cast<WPARAM>(&noInflate), reinterpret_cast<LPARAM>(&query));
    radius = CPoint(query.radiusX, query.radiusY);
    CRect rect = Backend().GetWindowRect(owner);
    if (query.hasMargins) {
        // Margins push the rectangle outward: an owner at (100,100)-(500,400) with margins of 10
        // on every side gives (90,90)-(510,410).
        rect.left -= query.left;
        rect.top -= query.top;
        rect.right += query.right;
        rect.bottom += query.bottom;
    } else if (!noInflate && !(Backend().GetFlags(owner) & NWF_TRANSLUCENT)) {
        // A translucent owner's layout draws its own shadow margin; others get one.
        rect.InflateRect(DLG_MASK_INFLATE, DLG_MASK_INFLATE);
    }
    return rect;
}

SDlgBase::SDlgBase(const std::wstring& layoutResId) : SHostBase<SHostDialog>(layoutResId) {}

// Closes the window while this class's handling still runs.
SDlgBase::~SDlgBase() { DestroyWindow(); }

INT_PTR SDlgBase::DoModal(HWND owner)
{
    CMgrModalStack& stack = *CMgrModalStack::GetInstance();
    stack.PushDialog(this);
    // Focus is recorded before the mask disables the owner.
    const bool ownerHadFocus = owner != nullptr && Backend().GetFocus() == owner;
    HWND kitOwner = owner;
    // Without a real, live owner there is no mask, and the dialog is owned by `owner` directly.
    if (m_useMask && owner != nullptr && owner != HWND_DESKTOP_SENTINEL && IsWindow(owner))
        kitOwner = MakeMask(owner);

    const INT_PTR code = SHostDialog::DoModal(kitOwner);
    // A dialog whose window could not be made never ran EndDialog: its entry
    // must not keep the application disabled.
    stack.RemoveDialog(this);

    // m_mask is set only when MakeMask succeeded, so DropMask runs only then.
    if (m_mask)
        DropMask(owner, ownerHadFocus);
    return code;
}

INT_PTR SDlgBase::DoModalTop()
{
    CMgrModalStack& stack = *CMgrModalStack::GetInstance();
    HWND owner = stack.GetTopWindow();
    // When the stack reports the desktop as top, the most recently registered window is used
    // instead, if there is one.
    if (owner == HWND_DESKTOP_SENTINEL && !stack.GetWindows().empty())
        owner = stack.GetWindows().back();
    return DoModal(owner);
}

void SDlgBase::EndDialog(INT_PTR code)
{
    // The follow timer is stopped before the window ends, so FollowOwner does not run during the
    // close.
    if (m_mask && IsWindow(m_hWnd))
        ::KillTimer(m_hWnd, TIMER_DLG_MASK_FOLLOW);
    // The stack entry is removed here, and DoModal removes it again once the loop returns.
    CMgrModalStack::GetInstance()->RemoveDialog(this);
    SHostDialog::EndDialog(code);
}

int SDlgBase::CloseDlg()
{
    EndDialog(DLG_CODE_RECALL_CLOSED);
    return DLG_CODE_RECALL_CLOSED;
}

HWND SDlgBase::MakeMask(HWND owner)
{
    CPoint radius;
    const CRect rect = QueryDlgMask(owner, radius);
    auto mask = std::make_shared<SDlgBaseWnd>(L"LAYOUTGLOBAL:dlg_mask");
    // If the mask cannot be made, the dialog runs over the plain owner; m_mask stays null and
    // m_owner stays unset.
    if (mask->CreateEx(owner, NWF_TOOLWINDOW | NWF_NOACTIVATE, rect.left, rect.top, rect.Width(), rect.Height()) ==
        nullptr)
        return owner;
    // Corner radii are applied only if the owner gave at least one; they go to "bg_mask" as "x,y".
    if (radius.x != -1 || radius.y != -1) {
        if (SWindow* bg = mask->FindChildByName(L"bg_mask"))
            bg->SetAttribute(L"round", std::to_wstring(radius.x) + L"," + std::to_wstring(radius.y), false);
    }
    m_owner = owner;
    m_mask = std::move(mask);
    m_mask->ShowOverOwner();
    // Both the owner and the mask are disabled, so input reaches only the dialog.
    Backend().EnableWindow(owner, false);
    Backend().EnableWindow(m_mask->m_hWnd, false);
    return m_mask->m_hWnd;
}

void SDlgBase::DropMask(HWND owner, bool ownerHadFocus)
{
    m_mask->ShowWindow(SW_HIDE);
    m_mask->DestroyWindow();
    m_mask.reset();
    m_owner = nullptr;
    // The owner may have been destroyed while the dialog ran.
    if (!IsWindow(owner))
        return;
    SetForegroundWindow(owner);
    // An owner that the modal stack keeps disabled for an older dialog stays so.
    CMgrModalStack& stack = *CMgrModalStack::GetInstance();
    if (stack.IsEmpty() || !stack.IsWindowRegistered(owner))
        Backend().EnableWindow(owner, true);
    if (ownerHadFocus)
        Backend().SetFocus(owner);
}

void SDlgBase::FollowOwner()
{
    if (!IsWindow(m_owner))
        return;
    CPoint radius;
    const CRect rect = QueryDlgMask(m_owner, radius);
    // The mask is moved only when the rectangle changed, so the 500 ms checks cost nothing while
    // the owner stays still.
    if (rect != m_mask->GetWindowRect())
        m_mask->SetWindowPos(rect, SWP_NOZORDER | SWP_NOACTIVATE);
}

bool SDlgBase::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    result = 0;
    switch (msg) {
    case WM_CREATE:
        // On creation the kit runs first and the tooltip is replaced afterwards; on destruction
        // the tooltip goes first.
        SHostDialog::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
        ReplaceToolTip();
        return true;
    case WM_DESTROY:
        DropToolTip();
        SHostDialog::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
        result = 0;
        return true;
    case WM_INITDIALOG:
        ::SetTimer(hwnd, TIMER_DLG_MASK_FOLLOW, DLG_MASK_FOLLOW_MS, nullptr);
        // The break lets the kit dialog also handle WM_INITDIALOG.
        break;
    case WM_DISPLAYCHANGE:
        host_base::KeepMinSize(*this, lParam);
        return true;
    case WM_COPYDATA:
    case WM_COMMAND:
        if (RelayToParts(msg, wParam, lParam))
            return true;
        break;
    case WM_TIMER:
        // Only the follow timer is taken here, and only while a mask exists; any other timer goes
        // to the parts.
        if (wParam == TIMER_DLG_MASK_FOLLOW && m_mask) {
            FollowOwner();
            return true;
        }
        if (RelayToParts(msg, wParam, lParam))
            return true;
        break;
    default:
        // A dialog does not run UI-thread records itself; they are relayed.
        if (host_base::IsRelayedUserMessage(msg) && RelayToParts(msg, wParam, lParam))
            return true;
        break;
    }
    if (SHostDialog::ProcessWindowMessage(hwnd, msg, wParam, lParam, result))
        return true;
    // DPI handling runs only for messages the kit dialog did not take, and the message is still
    // reported as unhandled.
    ProcessDpiMessage(hwnd, msg, wParam, lParam);
    result = 0;
    return false;
}

} // namespace SOUI
