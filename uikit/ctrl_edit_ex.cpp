/*
 * Extends SEdit with an editing state tied to focus. Gaining focus starts editing: the control is
 * drawn pushed down, a message filter goes on the host's loop and the accelerator is registered.
 * Losing focus undoes all three. While editing, a left click outside the control or the
 * accelerator ends editing by killing focus. StopFiltering runs before each new filter, on destroy
 * and in the destructor, and removes the filter only from a loop that the host or the application
 * still reports.
 */
#include "uikit/ctrl_edit_ex.h"

#include "soui/app.h"
#include "soui/backend.h"
#include "soui/host_wnd.h"
#include "uikit/uikit_events.h"

namespace SOUI {

SCtrlEditEx::SCtrlEditEx() { RegisterEventName(SEvtEditStateChanged::EventID, SEvtEditStateChanged::EventName); }

SCtrlEditEx::~SCtrlEditEx() { StopFiltering(); }

HRESULT SCtrlEditEx::SetAttribute(const std::wstring& name, const std::wstring& value, bool loading)
{
    using E = SCtrlEditEx;
    using V = const std::wstring&;
    static const AttrTable<SCtrlEditEx> table = {
        {L"accel",
         [](E& e, V v, bool) {
             // The old accelerator is released first, so a change never leaves two registered.
             if (e.m_accel != 0 && e.GetContainer() != nullptr)
                 e.GetContainer()->UnregisterAccel(e.m_accel, e.GetSwnd());
             DWORD accel = 0;
             // A value that does not parse leaves no accelerator and returns E_INVALIDARG.
             if (!ParseAccelerator(v, accel))
                 accel = 0;
             e.m_accel = accel;
             // It is registered now only while editing; otherwise SetEditState registers it when
             // editing starts.
             if (e.m_editing && accel != 0)
                 e.RegisterAccel(accel);
             return accel != 0 ? S_FALSE : E_INVALIDARG;
         }},
        {L"cueColor",
         [](E& e, V v, bool) {
             // An empty colour is refused and the current cue colour is kept.
             if (v.empty())
                 return E_FAIL;
             COLORREF color = e.m_colorCue;
             const HRESULT hr = SetColorAttr(color, v);
             if (SUCCEEDED(hr))
                 e.SetCueColor(color);
             return hr;
         }},
        {L"cueText",
         [](E& e, V v, bool) {
             e.SetCueText(ResolveValue(v));
             return S_OK;
         }},
    };
    if (auto hr = table.Apply(*this, name, value, loading))
        return *hr;
    return SEdit::SetAttribute(name, value, loading);
}

void SCtrlEditEx::FireEditState(SWindow* sender, bool editing)
{
    // A null sender fires nothing.
    if (sender == nullptr)
        return;
    SEvtEditStateChanged evt(sender);
    evt.bEditing = editing;
    sender->FireEvent(evt);
}

SMessageLoop* SCtrlEditEx::HostLoop() const
{
    // Picks the loop of the host whose handle is this control's; with no match, the application's
    // loop is used.
    const HWND hwnd = GetHostHwnd();
    if (hwnd != nullptr)
        for (SHostWnd* host : SApplication::getSingleton().GetHosts())
            if (host->m_hWnd == hwnd)
                return host->GetMsgLoop();
    return SApplication::getSingleton().GetMsgLoop();
}

void SCtrlEditEx::StopFiltering()
{
    if (m_filterLoop == nullptr)
        return;
    // A modal dialog's loop lives only while it runs: once the host reports
    // another loop, the one the filter went into has ended and is gone.
    SMessageLoop* loop = std::exchange(m_filterLoop, nullptr);
    if (loop == HostLoop() || loop == SApplication::getSingleton().GetMsgLoop())
        loop->RemoveMessageFilter(this);
}

void SCtrlEditEx::SetEditState(bool editing)
{
    m_editing = editing;
    // Editing adds WndState_PushDown and ending editing removes it.
    ModifyState(editing ? WndState_PushDown : 0, editing ? 0 : WndState_PushDown, true);
    // Runs before a new filter is added, so a repeated SetEditState(true) never adds a second one.
    StopFiltering();
    if (editing) {
        m_filterLoop = HostLoop();
        m_filterLoop->AddMessageFilter(this);
    }
    // Subscribers hear of the change before the accelerator is registered or released.
    FireEditState(this, editing);
    if (m_accel != 0 && GetContainer() != nullptr) {
        if (m_editing)
            GetContainer()->RegisterAccel(m_accel, GetSwnd());
        else
            GetContainer()->UnregisterAccel(m_accel, GetSwnd());
    }
}

void SCtrlEditEx::OnSetFocus()
{
    SEdit::OnSetFocus();
    SetEditState(true);
}

void SCtrlEditEx::OnKillFocus()
{
    SEdit::OnKillFocus();
    SetEditState(false);
}

bool SCtrlEditEx::OnAcceleratorPressed(DWORD)
{
    // KillFocus leads to OnKillFocus, which ends editing. The key is reported handled either way.
    if (m_editing)
        KillFocus();
    return true;
}

bool SCtrlEditEx::PreTranslateMessage(MSG* msg)
{
    // Only left-button downs in a live window are looked at. The filter always returns false, so
    // it never stops a message.
    if (msg->message != WM_LBUTTONDOWN || GetContainer() == nullptr || !IsWindow(msg->hwnd))
        return false;
    // The click's screen point is the target window's top-left plus the coordinates in lParam.
    const CPoint click =
        Backend().GetWindowRect(msg->hwnd).TopLeft() + CPoint(GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam));
    const CRect own = GetWindowRect();
    // The control's rect is relative to its container, so it is converted to screen coordinates
    // before the test.
    const CRect screen(GetContainer()->ContainerToScreen(own.TopLeft()), own.Size());
    if (!screen.PtInRect(click))
        KillFocus();
    return false;
}

void SCtrlEditEx::OnPaint(SRenderTarget& rt)
{
    if (!IsDisabled(true)) {
        SEdit::OnPaint(rt);
        return;
    }
    // A disabled edit's cue text is paler, for this paint only.
    const COLORREF cue = m_colorCue;
    // The alpha is scaled to 70 percent, so 255 becomes 178; the colour bits are kept.
    const BYTE alpha = static_cast<BYTE>(GetAValue(cue) * 0.7);
    m_colorCue = (cue & 0x00FFFFFF) | (static_cast<COLORREF>(alpha) << 24);
    SEdit::OnPaint(rt);
    // Restored, so the stored cue colour is unchanged after this paint.
    m_colorCue = cue;
}

void SCtrlEditEx::OnDestroy()
{
    StopFiltering();
    SEdit::OnDestroy();
}

} // namespace SOUI
