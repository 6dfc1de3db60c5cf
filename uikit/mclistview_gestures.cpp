// The list view's mouse: selection clicks with shift and control, the
// marquee with its automatic scrolling, dragging the selected rows to a new
// place (with a drop line), hover tracking and the forwarding of mouse
// messages to the row panels.
#include <algorithm>

#include "soui/backend.h"
#include "uikit/mclistview_ex.h"
#include "win/timer.h"

namespace SOUI {

namespace {

// A press on a selected row turns into a row drag once held this long.
constexpr std::uint64_t kDragDelayMs = 100;

// Packs a point into the LPARAM form that the row panels' DoFrameEvent takes.
LPARAM PointParam(CPoint pt) { return MAKELPARAM(pt.x, pt.y); }

// Enlarges the rectangle by one pixel on every side, so (10,10,20,20) becomes (9,9,21,21). The
// marquee is invalidated through this both before and after it changes.
CRect Grown(CRect rc)
{
    rc.InflateRect(1, 1);
    return rc;
}

} // namespace

// Normalizing lets the marquee be dragged in any direction: start (50,80) and cursor (20,30) give
// (20,30,50,80).
CRect SMCListViewEx::MarqueeRect() const
{
    CRect rc(m_marqueeStart.x, m_marqueeStart.y, m_marqueeCur.x, m_marqueeCur.y);
    rc.NormalizeRect();
    return rc;
}

// The cursor's screen position minus the container's screen origin. Without a container, the
// screen point is returned unchanged.
CPoint SMCListViewEx::CursorInView() const
{
    const CPoint screen = Backend().GetCursorPos();
    const CPoint origin = GetContainer() != nullptr ? GetContainer()->ContainerToScreen(CPoint(0, 0)) : CPoint();
    return CPoint(screen.x - origin.x, screen.y - origin.y);
}

// The order matters. First comes the scroll-bar press, then the hit test, then press or drag
// handling, then hover tracking and forwarding, then the base panel, and last the release. Every
// message is reported as handled.
bool SMCListViewEx::OnListMouse(UINT msg, WPARAM wParam, LPARAM lParam)
{
    LRESULT ignored = 0;
    const CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    // The scroll bars lie outside the client area and keep a press to themselves.
    if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK)
        m_barPress = !GetClientRect().PtInRect(pt) && GetWindowRect().PtInRect(pt);
    // While a bar press lasts, only the base panel sees the mouse. The press ends on the release,
    // or on a move without the left button held.
    if (m_barPress) {
        if (msg == WM_LBUTTONUP || (msg == WM_MOUSEMOVE && (wParam & MK_LBUTTON) == 0))
            m_barPress = false;
        SPanel::ProcessSwndMessage(msg, wParam, lParam, ignored);
        return true;
    }

    // HitTest turns q into the hit panel's coordinates, while pt stays in host coordinates.
    CPoint q = pt;
    SItemPanel* hit = HitTest(q);
    if (msg == WM_LBUTTONDOWN) {
        if (OnSelectionClick(wParam, hit))
            return true;
        // Only a plain left press, with no other button or key held, starts a marquee or arms a
        // drag.
        if (wParam == MK_LBUTTON)
            OnLeftDown(hit, pt);
    } else if (msg == WM_MOUSEMOVE && (wParam & MK_LBUTTON)) {
        OnDragMove(pt, wParam, hit);
        // The move may have scrolled other rows under the mouse.
        q = pt;
        hit = HitTest(q);
    }
    TrackHover(msg, wParam, hit, q, pt);
    SPanel::ProcessSwndMessage(msg, wParam, lParam, ignored);
    if (msg == WM_LBUTTONUP)
        OnLeftUp(wParam, hit, q);
    return true;
}

// Modifiers are matched exactly, so shift and control held together count as neither. A shift or
// control press on empty space is still consumed, with no marquee. The press time is recorded so
// that holding and moving can arm a drag.
bool SMCListViewEx::OnSelectionClick(WPARAM wParam, SItemPanel* hit)
{
    const bool shift = wParam == MK_SHIFT || wParam == (MK_SHIFT | MK_LBUTTON);
    const bool control = wParam == MK_CONTROL || wParam == (MK_CONTROL | MK_LBUTTON);
    if (!shift && !control)
        return false;
    if (hit == nullptr)
        return true;
    const int row = static_cast<int>(hit->GetItemIndex());
    m_pressTime = GetTickCount64();
    if (shift) {
        m_adapter->SelectRange(row);
    } else {
        m_adapter->ToggleSel(row);
        const bool selected = m_adapter->IsSelected(row);
        // The row's check state follows the toggle at once instead of waiting for a rebuild.
        hit->ModifyState(selected ? WndState_Check : 0, selected ? 0 : WndState_Check, true);
    }
    m_adapter->OnSelEnd();
    return true;
}

void SMCListViewEx::StartMarquee(CPoint pt)
{
    m_marqueeStart = m_marqueeCur = pt;
    m_marquee = true;
}

void SMCListViewEx::OnLeftDown(SItemPanel* hit, CPoint pt)
{
    // A press on empty space starts a marquee with no anchor row.
    if (hit == nullptr) {
        StartMarquee(pt);
        m_adapter->BeginSel(-1);
        return;
    }
    const int row = static_cast<int>(hit->GetItemIndex());
    // A press on an already selected row only arms a drag; OnDragMove makes it active once
    // kDragDelayMs has passed.
    if (m_adapter->IsSelected(row) && m_canSwapItem != 0) {
        m_dragActive = false;
        m_dragMoved = false;
        m_pressTime = GetTickCount64();
        return;
    }
    SetSel(-1);
    StartMarquee(pt);
    m_adapter->BeginSel(row);
}

void SMCListViewEx::OnDragMove(CPoint pt, WPARAM, SItemPanel* hit)
{
    // A zero press time means no armed press. For a press at 1000 ms, a move at 1050 does nothing,
    // and one at 1101 activates the drag.
    if (m_pressTime != 0 && m_canSwapItem != 0 && GetTickCount64() - m_pressTime > kDragDelayMs)
        m_dragActive = true;
    if (m_marquee) {
        // The old rectangle is invalidated, then the new one, so the previous frame is erased.
        InvalidateRect(Grown(MarqueeRect()));
        m_marqueeCur = pt;
        InvalidateRect(Grown(MarqueeRect()));
        m_scrollUp = m_scrollDown = false;
        if (hit != nullptr) {
            m_adapter->ExtendSel(static_cast<int>(hit->GetItemIndex()));
        } else {
            // Probing at the marquee's starting x still finds the row when the cursor has left the
            // rows sideways.
            CPoint below(m_marqueeStart.x, pt.y);
            if (SItemPanel* row = HitTest(below))
                m_adapter->ExtendSel(static_cast<int>(row->GetItemIndex()));
            const CRect list = GetListRect();
            m_scrollUp = pt.y < list.top;
            m_scrollDown = pt.y >= list.bottom;
        }
        // The timer starts once per marquee; EndMarquee or EndGestures kills it.
        if (!m_timerRunning) {
            SetTimer(kAutoScrollTimer, kAutoScrollMs);
            m_timerRunning = true;
        }
        return;
    }
    if (!m_dragActive)
        return;
    m_dragMoved = true;
    if (hit == nullptr)
        return;
    const CRect rc = RowRect(static_cast<int>(hit->GetItemIndex()));
    // The upper half of the row means "insert above". For a row from 100 to 130 the midpoint is
    // 115, so y=110 inserts above it.
    m_insertAbove = pt.y < rc.top + (rc.bottom - rc.top) / 2;
    InvalidateRect(rc);
    const CRect client = GetClientRect();
    // The list scrolls one line when the hovered row touches the bottom edge or the header band.
    if (rc.bottom >= client.bottom)
        OnScroll(true, SB_LINEDOWN, 0);
    else if (rc.top <= client.top + GetHeaderHeight())
        OnScroll(true, SB_LINEUP, 0);
}

void SMCListViewEx::TrackHover(UINT msg, WPARAM wParam, SItemPanel* hit, CPoint q, CPoint pt)
{
    // A change of hovered row sends leave and hover to the rows and repaints both.
    if (hit != m_hover) {
        CRect rc;
        if (m_hover != nullptr) {
            m_hover->DoFrameEvent(WM_MOUSELEAVE, 0, 0);
            if (OnItemGetRect(m_hover, rc))
                InvalidateRect(rc);
        }
        m_hover = hit;
        if (hit != nullptr) {
            hit->DoFrameEvent(WM_MOUSEHOVER, wParam, PointParam(q));
            if (OnItemGetRect(hit, rc))
                InvalidateRect(rc);
        }
    }
    // A press of any button on empty space clears the current row.
    if (hit == nullptr && (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN))
        SetSel(-1);
    // A row that holds the capture (a child being dragged) keeps the mouse.
    SItemPanel* target = m_capturePanel != nullptr ? m_capturePanel : hit;
    CRect rc;
    // A capturing row that is not under the cursor gets the point relative to its own rectangle.
    if (target != nullptr && target != hit && OnItemGetRect(target, rc))
        q = CPoint(pt.x - rc.left, pt.y - rc.top);
    // While a row drag is active, the mouse is not forwarded to the rows.
    if (target != nullptr && !m_dragActive)
        target->DoFrameEvent(msg, wParam, PointParam(q));
    // The host shows the tip of the control under the mouse: the row's child.
    SWindow* tipOwner = m_hover != nullptr ? FindSwnd(m_hover->GetSwndHover()) : nullptr;
    const std::wstring tip = tipOwner != nullptr ? tipOwner->GetToolTipText() : std::wstring();
    if (tip != GetToolTipText())
        SetToolTipText(tip);
}

// The child's rectangle is in row-panel terms; adding the row's origin gives host coordinates.
// Without a hovered child that has a tip, the panel's own behaviour applies.
SWND SMCListViewEx::GetToolTipOwner(CRect& place) const
{
    SWindow* child = m_hover != nullptr ? FindSwnd(m_hover->GetSwndHover()) : nullptr;
    CRect row;
    if (child == nullptr || child->GetToolTipText().empty() || !OnItemGetRect(m_hover, row))
        return SPanel::GetToolTipOwner(place);
    place = child->GetWindowRect();
    place.OffsetRect(row.left, row.top);
    return child->GetSwnd();
}

void SMCListViewEx::OnLeftUp(WPARAM wParam, SItemPanel* hit, CPoint q)
{
    // The press time survives a release with shift or control held.
    if ((wParam & (MK_SHIFT | MK_CONTROL)) == 0)
        m_pressTime = 0;
    if (m_dragActive) {
        int target = -1;
        if (hit != nullptr) {
            const int row = static_cast<int>(hit->GetItemIndex());
            if (!m_dragMoved) {
                // A drag that never moved replays a press and release to the row, as a plain
                // click.
                hit->DoFrameEvent(WM_LBUTTONDOWN, wParam, PointParam(q));
                hit->DoFrameEvent(WM_LBUTTONUP, wParam, PointParam(q));
            }
            // For a release in the lower half of row 4, the target is 5. A release off the rows
            // passes -1 to SwapItem.
            target = m_insertAbove ? row : row + 1;
        }
        m_dragActive = false;
        m_adapter->SwapItem(target);
    }
    if (m_marquee)
        EndMarquee();
    if (hit != nullptr) {
        CRect rc;
        if (OnItemGetRect(hit, rc))
            InvalidateRect(rc);
        hit->DoFrameEvent(WM_LBUTTONUP, wParam, PointParam(q));
    }
    ReleaseCapture();
}

// Stops the automatic scrolling, erases the last rectangle and tells the adapter that the
// selection is finished.
void SMCListViewEx::EndMarquee()
{
    m_marquee = false;
    KillTimer(kAutoScrollTimer);
    m_timerRunning = false;
    m_scrollUp = m_scrollDown = false;
    InvalidateRect(Grown(MarqueeRect()));
    if (m_adapter != nullptr)
        m_adapter->OnSelEnd();
}

// Resets both drag flags. The timer is stopped either by EndMarquee or directly.
void SMCListViewEx::EndGestures()
{
    m_dragActive = false;
    m_dragMoved = false;
    if (m_marquee) {
        EndMarquee();
    } else {
        KillTimer(kAutoScrollTimer);
        m_timerRunning = false;
    }
}

// Each tick, every kAutoScrollMs, scrolls one line in the direction the marquee left the list.
void SMCListViewEx::OnAutoScrollTimer()
{
    if (m_scrollDown)
        OnScroll(true, SB_LINEDOWN, 0);
    if (m_scrollUp)
        OnScroll(true, SB_LINEUP, 0);
}

void SMCListViewEx::MarqueeFollowUp(bool moved, int oldPos, int newPos)
{
    if (!m_marquee || m_adapter == nullptr)
        return;
    // The probe uses the marquee's starting x at the cursor's current height.
    CPoint pt = CursorInView();
    pt.x = m_marqueeStart.x;
    CPoint q = pt;
    const SItemPanel* hit = HitTest(q);
    const bool above = pt.y < GetListRect().top;
    int row = hit != nullptr ? static_cast<int>(hit->GetItemIndex()) : -1;
    // When the scroll moved the page, the nearest edge row stands in for a missed row. The start
    // moves by the scrolled amount so it stays on the same content: from position 0 to 30, the
    // start's y drops by 30.
    if (moved) {
        if (hit == nullptr)
            row = above ? m_firstVisible : LastVisibleRow();
        m_adapter->ExtendSel(row);
        m_marqueeStart.y += oldPos - newPos;
        return;
    }
    if (hit == nullptr) {
        if (above) {
            row = m_firstVisible;
        } else {
            const IMcAdapterEx::SelList& sel = m_adapter->GetSelList();
            // Below the rows, the marquee extends to the last visible row only if the selection's
            // first entry is a row and not -1.
            if (sel.empty() || sel.front() == -1)
                return;
            row = LastVisibleRow();
        }
    }
    if (row >= 0)
        m_adapter->ExtendSel(row);
}

void SMCListViewEx::OnMouseLeave()
{
    SPanel::OnMouseLeave();
    // The hovered row gets its leave message, so its hover look clears.
    if (m_hover != nullptr) {
        m_hover->DoFrameEvent(WM_MOUSELEAVE, 0, 0);
        m_hover = nullptr;
    }
}

void SMCListViewEx::PaintOverlays(SRenderTarget& rt)
{
    if (m_marquee) {
        CRect rc = MarqueeRect();
        const CRect list = GetListRect();
        // A border edge is drawn only where the marquee's side lies inside the list, so sides cut
        // off by clipping have no line.
        const bool top = rc.top >= list.top;
        const bool bottom = rc.bottom <= list.bottom;
        const bool left = rc.left >= list.left;
        const bool right = rc.right <= list.right;
        rc = rc & list;
        if (rc.IsRectEmpty())
            return;
        COLORREF fill = m_colorDropBk;
        // The fill's alpha is scaled by the weight: alpha 255 with weight 88 gives 255*88/256 =
        // 87. A weight of 255 leaves it unchanged.
        const int weight = m_dropBkAlpha & 0xFF;
        if (weight != 255)
            fill = (fill & 0x00FFFFFF) | (static_cast<COLORREF>(GetAValue(fill) * weight / 256) << 24);
        rt.FillSolidRect(rc, fill);
        if (top)
            rt.DrawLine(CPoint(rc.left, rc.top), CPoint(rc.right, rc.top), m_colorDropBk);
        if (bottom)
            rt.DrawLine(CPoint(rc.left + 1, rc.bottom - 1), CPoint(rc.right - 1, rc.bottom - 1), m_colorDropBk);
        if (left)
            rt.DrawLine(CPoint(rc.left, rc.top), CPoint(rc.left, rc.bottom), m_colorDropBk);
        if (right)
            rt.DrawLine(CPoint(rc.right - 1, rc.top + 1), CPoint(rc.right - 1, rc.bottom - 1), m_colorDropBk);
        return;
    }
    CRect rc;
    if (!m_dragActive || m_hover == nullptr || !OnItemGetRect(m_hover, rc))
        return;
    // The drop line is a strip m_dropLineHeight tall at the hovered row's top or bottom. For a row
    // from 100 to 130 placed above, with height 1, it covers 100 to 101.
    if (m_insertAbove)
        rc.bottom = rc.top + m_dropLineHeight;
    else
        rc.top = rc.bottom - m_dropLineHeight;
    rc = rc & GetClientRect();
    if (!rc.IsRectEmpty())
        rt.FillSolidRect(rc, m_colorSwapLine);
}

} // namespace SOUI
