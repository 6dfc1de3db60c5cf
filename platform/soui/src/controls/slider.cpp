/*
 * Extends the SProgress bar into a draggable slider, using its range, value, orientation and fill.
 * The thumb's position maps linearly to the value, with the minimum at the left, or at the bottom
 * when vertical. ValueFromPoint inverts that mapping for drags, and the drag offset recorded at
 * the press keeps the thumb from jumping to the cursor. Clicks on the track and the keys step the
 * value, and every change goes through MoveTo, which fires a position event only when the value
 * really changes.
 */
#include "soui/controls/slider.h"

#include <algorithm>

namespace SOUI {

SSliderBar::SSliderBar() { m_focusable = true; }

HRESULT SSliderBar::SetAttribute(const std::wstring& name, const std::wstring& value, bool loading)
{
    using S = SSliderBar;
    using V = const std::wstring&;
    static const AttrTable<SSliderBar> table = {
        {L"thumbSkin", [](S& s, V v, bool) { return SetSkinAttr(s, s.m_thumbSkin, v); }},
        {L"page",
         [](S& s, V v, bool) {
             return ApplyIntAttr(v, [&s](int page) {
                 // A page of zero or less is rejected and the old page is kept.
                 if (page <= 0)
                     return E_INVALIDARG;
                 s.m_page = page;
                 return S_FALSE;
             });
         }},
    };
    if (auto hr = table.Apply(*this, name, value, loading))
        return *hr;
    return SProgress::SetAttribute(name, value, loading);
}

CSize SSliderBar::ThumbSize() const
{
    if (m_thumbSkin)
        return m_thumbSkin->GetSkinSize();
    // Without a skin the thumb fills the track's cross size and is 10 px long at 100% scale, never
    // longer than it is wide.
    const CRect client = SWindow::GetClientRect();
    const int across = m_vertical ? client.Width() : client.Height();
    const int along = std::min(across, 10 * m_scale / 100);
    return m_vertical ? CSize(across, along) : CSize(along, across);
}

CRect SSliderBar::GetThumbRect() const
{
    const CRect client = SWindow::GetClientRect();
    const CSize thumb = ThumbSize();
    // 64-bit so that wide ranges cannot overflow the products below.
    const long long span = static_cast<long long>(m_max) - m_min;
    const long long done = static_cast<long long>(m_value) - m_min;
    if (m_vertical) {
        const int travel = std::max<int>(0, client.Height() - thumb.cy);
        // The maximum puts the thumb at the top. A value at the minimum or an empty range leaves
        // it at the bottom.
        const int top = client.bottom - thumb.cy - static_cast<int>(span > 0 ? travel * done / span : 0);
        const int left = client.left + (client.Width() - thumb.cx) / 2;
        return CRect(left, top, left + thumb.cx, top + thumb.cy);
    }
    const int travel = std::max<int>(0, client.Width() - thumb.cx);
    // A width of 110 and a 10 px thumb give 100 px of travel; with range 0..50, value 25 puts the
    // thumb's left at +50.
    const int left = client.left + static_cast<int>(span > 0 ? travel * done / span : 0);
    const int top = client.top + (client.Height() - thumb.cy) / 2;
    return CRect(left, top, left + thumb.cx, top + thumb.cy);
}

int SSliderBar::ValueFromPoint(CPoint pt) const
{
    const CRect client = SWindow::GetClientRect();
    const CSize thumb = ThumbSize();
    const long long span = static_cast<long long>(m_max) - m_min;
    int travel = 0;
    int offset = 0;
    if (m_vertical) {
        travel = client.Height() - thumb.cy;
        // Measured from where the thumb's centre sits at the minimum, so the offset grows toward
        // the maximum in both orientations.
        offset = client.bottom - thumb.cy / 2 - pt.y;
    } else {
        travel = client.Width() - thumb.cx;
        offset = pt.x - client.left - thumb.cx / 2;
    }
    if (travel <= 0 || span <= 0)
        return m_min;
    offset = std::clamp(offset, 0, travel);
    // Rounds to the nearest value: with travel 100 and span 50, offset 33 gives (1650+50)/100 =
    // 17.
    return m_min + static_cast<int>((offset * span + travel / 2) / travel);
}

void SSliderBar::MoveTo(int value)
{
    const int old = m_value;
    SetValue(value);
    // Comparing after SetValue means that a move with no effect fires no event.
    if (m_value == old)
        return;
    EventSliderPos evt(this);
    evt.nPos = m_value;
    FireEvent(evt);
}

void SSliderBar::OnLButtonDown(UINT, CPoint pt)
{
    SetFocus();
    SetCapture();
    const CRect thumb = GetThumbRect();
    if (thumb.PtInRect(pt)) {
        m_dragging = true;
        const CPoint centre = thumb.CenterPoint();
        // Remembers where inside the thumb it was grabbed, so drags keep that point under the
        // cursor.
        m_dragOffset = m_vertical ? pt.y - centre.y : pt.x - centre.x;
        ModifyState(WndState_PushDown, 0);
        return;
    }
    // A click on the track moves one page toward it.
    const bool towardMax = m_vertical ? pt.y < thumb.top : pt.x >= thumb.right;
    MoveTo(m_value + (towardMax ? m_page : -m_page));
}

void SSliderBar::OnScaleChanged(int scale)
{
    RescaleSkin(*this, m_thumbSkin);
    SProgress::OnScaleChanged(scale);
}

void SSliderBar::OnLButtonUp(UINT, CPoint)
{
    m_dragging = false;
    ReleaseCapture();
    ModifyState(0, WndState_PushDown);
}

bool SSliderBar::ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (msg == WM_MOUSEMOVE && m_dragging) {
        CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        // Removing the grab offset turns the cursor position into the position of the thumb's
        // centre.
        if (m_vertical)
            pt.y -= m_dragOffset;
        else
            pt.x -= m_dragOffset;
        MoveTo(ValueFromPoint(pt));
        result = 0;
        return true;
    }
    if (msg == WM_KEYDOWN) {
        result = 0;
        switch (wParam) {
        // Left and Down lower the value by 1; Right and Up raise it.
        case VK_LEFT:
        case VK_DOWN:
            MoveTo(m_value - 1);
            return true;
        case VK_RIGHT:
        case VK_UP:
            MoveTo(m_value + 1);
            return true;
        // Page Up raises the value by a page and Page Down lowers it.
        case VK_PRIOR:
            MoveTo(m_value + m_page);
            return true;
        case VK_NEXT:
            MoveTo(m_value - m_page);
            return true;
        case VK_HOME:
            MoveTo(m_min);
            return true;
        case VK_END:
            MoveTo(m_max);
            return true;
        default:
            return false;
        }
    }
    return SProgress::ProcessSwndMessage(msg, wParam, lParam, result);
}

void SSliderBar::OnPaint(SRenderTarget& rt)
{
    const CRect client = SWindow::GetClientRect();
    CRect track = client;
    if (m_vertical) {
        const int mid = client.CenterPoint().x;
        // The track is a 4 px line through the middle of the control.
        track = CRect(mid - 2, client.top, mid + 2, client.bottom);
    } else {
        const int mid = client.CenterPoint().y;
        track = CRect(client.left, mid - 2, client.right, mid + 2);
    }
    rt.FillSolidRect(track, RGBA(0xc8, 0xc8, 0xc8, 255));
    // The filled part comes from the progress base, so it follows the same value and range.
    const CRect filled = FilledRect(track);
    if (!filled.IsRectEmpty())
        rt.FillSolidRect(filled, m_colorPos);
    const CRect thumb = GetThumbRect();
    if (m_thumbSkin)
        m_thumbSkin->Draw(rt, thumb, SkinStateFromWndState(m_state));
    else
        rt.FillRoundRect(thumb, CPoint(2, 2), IsDisabled(true) ? RGBA(0xa0, 0xa0, 0xa0, 255) : m_colorPos);
}

} // namespace SOUI
