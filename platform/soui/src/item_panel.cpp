/*
 * Hosts a template-built tree of windows as one item inside another window, acting as the
 * container for its own children. Mouse and key messages arrive through DoFrameEvent in the
 * panel's own coordinates. They are routed to the captured or hit child through the panel's
 * SInputState, and a press followed by a release inside the panel fires EventItemPanelClick.
 * Invalidations and screen points are shifted by the item rectangle that IItemContainer reports,
 * then passed to the host container; timers, accelerators, styles and events are also forwarded to
 * the host.
 */
#include "soui/item_panel.h"

namespace SOUI {

SItemPanel::SItemPanel(SWindow* frameHost, pugi::xml_node templ, IItemContainer* itemContainer)
    : m_frameHost(frameHost), m_itemContainer(itemContainer)
{
    // The panel is its own container, so its children report focus, capture and destruction to it
    // and not to the host window.
    SetContainer(this);
    SetOwner(frameHost);
    // The host's scale is copied only when it differs from 100.
    if (frameHost != nullptr && frameHost->GetScale() != 100)
        SetScale(frameHost->GetScale());
    if (templ)
        InitFromXml(templ);
}

SItemPanel::~SItemPanel()
{
    // Children are destroyed while the container is still set, so OnControlDestroyed can still
    // clear their handles from m_input.
    DestroyAllChildren();
    // Nothing of the panel may be called back once it is going.
    SetContainer(nullptr);
}

void SItemPanel::RestoreFocus()
{
    // A saved focus is restored only if that window still exists.
    if (m_input.focusSaved != 0 && FindSwnd(m_input.focusSaved) != nullptr)
        m_input.SetFocus(m_input.focusSaved);
}

LRESULT SItemPanel::DoFrameEvent(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Layout is brought up to date first, so hit tests and key routing see current child
    // rectangles.
    if (IsLayoutDirty())
        UpdateLayout();
    if (msg == WM_MOUSELEAVE) {
        // The host reports that the mouse left the whole item. Hover is cleared, which sends
        // WM_MOUSELEAVE to the hovered child, and the panel's own hover state is dropped.
        m_input.SetHover(nullptr, 0, 0, this);
        ModifyState(0, WndState_Hover);
        return 0;
    }
    if (msg >= WM_KEYFIRST && msg <= WM_KEYLAST) {
        SWindow* focus = FindSwnd(m_input.focus);
        // Key messages go only to the focused child, and only if it is enabled; otherwise they are
        // swallowed and return 0.
        return focus != nullptr && !focus->IsDisabled(true) ? focus->SSendMessage(msg, wParam, lParam) : 0;
    }
    // Any message that is neither a key nor a mouse message goes to the panel itself.
    if (msg < WM_MOUSEFIRST || msg > WM_MOUSELAST)
        return SSendMessage(msg, wParam, lParam);

    const CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    if (msg == WM_MOUSEMOVE)
        ModifyState(WndState_Hover, 0);
    SWindow* target = FindSwnd(m_input.capture);
    SWindow* hit = SwndFromPoint(pt);
    // While a child holds the capture it receives every mouse message, but it counts as hovered
    // only while the point is inside its rectangle.
    if (target != nullptr) {
        m_input.SetHover(target->GetWindowRect().PtInRect(pt) ? target : nullptr, wParam, lParam, this);
    } else {
        m_input.SetHover(hit, wParam, lParam, this);
        target = hit;
    }
    LRESULT result = 0;
    // When the hit window is the panel itself, nothing is sent here.
    if (target != nullptr && target != this && !target->IsDisabled(true))
        result = target->SSendMessage(msg, wParam, lParam);
    if (msg == WM_LBUTTONDOWN) {
        m_pressed = true;
    } else if (msg == WM_LBUTTONUP) {
        // A click needs a button-down anywhere on the panel, including on a child, followed by a
        // release inside the panel's rectangle. A release outside clears the pressed flag without
        // firing.
        const bool click = m_pressed && GetWindowRect().PtInRect(pt);
        m_pressed = false;
        if (click) {
            EventItemPanelClick evt(this);
            evt.wParam = wParam;
            evt.lParam = lParam;
            FireEvent(evt);
        }
    }
    return result;
}

void SItemPanel::Draw(SRenderTarget& rt, const CRect& rect)
{
    if (IsLayoutDirty())
        UpdateLayout();
    cairo_t* cr = rt.Cairo();
    cairo_save(cr);
    cairo_translate(cr, rect.left, rect.top);
    const CRect local(0, 0, rect.Width(), rect.Height());
    RedrawRegion(rt, local);
    cairo_restore(cr);
}

void SItemPanel::OnEraseBkgnd(SRenderTarget& rt)
{
    // A checked panel with a skin draws its background in the pushed-down state. The state is
    // restored afterwards, so the flag does not remain set.
    if ((m_state & WndState_Check) == 0 || !m_skin) {
        SWindow::OnEraseBkgnd(rt);
        return;
    }
    const DWORD state = m_state;
    m_state |= WndState_PushDown;
    SWindow::OnEraseBkgnd(rt);
    m_state = state;
}

HWND SItemPanel::GetHostHwnd()
{
    ISwndContainer* host = HostContainer();
    return host != nullptr ? host->GetHostHwnd() : nullptr;
}

void SItemPanel::OnInvalidateRect(const CRect& rect)
{
    CRect item;
    // Without an item rectangle from the container, the invalidation is dropped.
    if (m_itemContainer == nullptr || !m_itemContainer->OnItemGetRect(this, item))
        return;
    CRect r = rect;
    // Moves the panel-local rectangle into host coordinates and clips it to the item, so a child
    // cannot invalidate outside its row.
    r.OffsetRect(item.left, item.top);
    if (ISwndContainer* host = HostContainer())
        host->OnInvalidateRect(r & item);
}

void SItemPanel::OnSetSwndCapture(SWND swnd)
{
    m_input.capture = swnd;
    if (m_itemContainer != nullptr)
        m_itemContainer->OnItemSetCapture(this, true);
}

void SItemPanel::OnReleaseSwndCapture()
{
    m_input.capture = 0;
    if (m_itemContainer != nullptr)
        m_itemContainer->OnItemSetCapture(this, false);
}

void SItemPanel::OnSetSwndFocus(SWND swnd) { m_input.SetFocus(swnd); }

pugi::xml_node SItemPanel::GetStyle(const std::wstring& name)
{
    ISwndContainer* host = HostContainer();
    return host != nullptr ? host->GetStyle(name) : ISwndContainer::GetStyle(name);
}

bool SItemPanel::OnFireEvent(EventArgs& evt)
{
    // Events reach the panel's own FireEvent through the parent chain; this is
    // only asked when the panel itself has no owner.
    ISwndContainer* host = HostContainer();
    return host != nullptr && host->OnFireEvent(evt);
}

bool SItemPanel::RegisterTimer(SWND swnd, UINT_PTR id, UINT elapseMs)
{
    ISwndContainer* host = HostContainer();
    return host != nullptr && host->RegisterTimer(swnd, id, elapseMs);
}

void SItemPanel::UnregisterTimer(SWND swnd, UINT_PTR id)
{
    if (ISwndContainer* host = HostContainer())
        host->UnregisterTimer(swnd, id);
}

void SItemPanel::RegisterAccel(DWORD accel, SWND swnd)
{
    if (ISwndContainer* host = HostContainer())
        host->RegisterAccel(accel, swnd);
}

void SItemPanel::UnregisterAccel(DWORD accel, SWND swnd)
{
    if (ISwndContainer* host = HostContainer())
        host->UnregisterAccel(accel, swnd);
}

void SItemPanel::OnControlDestroyed(SWindow* ctrl)
{
    // Forget returns true only when the destroyed control held the capture, and the container is
    // then told that the capture has been released.
    if (m_input.Forget(ctrl->GetSwnd()))
        OnReleaseSwndCapture();
    // The panel itself is not reported to the host.
    if (ctrl != this)
        if (ISwndContainer* host = HostContainer())
            host->OnControlDestroyed(ctrl);
}

void SItemPanel::RequestRelayout()
{
    if (m_itemContainer != nullptr)
        m_itemContainer->OnItemRequestRelayout(this);
}

CPoint SItemPanel::ContainerToScreen(CPoint pt)
{
    CRect item;
    // Adds the item's offset before the host converts the point, because panel coordinates start
    // at the item's top-left.
    if (m_itemContainer != nullptr && m_itemContainer->OnItemGetRect(this, item))
        pt = CPoint(pt.x + item.left, pt.y + item.top);
    ISwndContainer* host = HostContainer();
    return host != nullptr ? host->ContainerToScreen(pt) : pt;
}

bool SItemPanel::OnSetCursor(const CPoint& pt, CursorKind& kind)
{
    SWindow* under = FindSwnd(m_input.capture);
    if (under == nullptr)
        under = SwndFromPoint(pt);
    // Walks from the captured or hit window up to the panel, and the first window that sets a
    // cursor wins; otherwise the panel's own handling decides.
    for (SWindow* w = under; w != nullptr && w != this; w = w->GetParent())
        if (w->OnSetCursor(pt, kind))
            return true;
    return SWindow::OnSetCursor(pt, kind);
}

} // namespace SOUI
