// SPanel: scroll state, scroll actions, wheel and keys, attributes.
#include "soui/panel.h"

#include <algorithm>

#include "soui/controls/basic_controls.h"
#include "soui/kit_messages.h"

namespace SOUI {

namespace {

// Copies the fields of a scroll state that `mask` names.
void CopyScrollInfo(const SCROLLINFO& from, SCROLLINFO& to, UINT mask)
{
    if (mask & SIF_RANGE) {
        to.nMin = from.nMin;
        to.nMax = from.nMax;
    }
    if (mask & SIF_PAGE)
        to.nPage = from.nPage;
    if (mask & SIF_POS)
        to.nPos = from.nPos;
    if (mask & SIF_TRACKPOS)
        to.nTrackPos = from.nTrackPos;
}

} // namespace

SPanel::SPanel() = default;

SPanel::~SPanel() = default;

int SPanel::GetScrollMaxPos(bool vertical) const
{
    const SCROLLINFO& si = Info(vertical);
    // With no page, the last position is nMax, kept no lower than nMin. Otherwise it is the last
    // position at which a whole page fits: range 0..99 with page 10 gives 90.
    if (si.nPage == 0)
        return std::max(si.nMin, si.nMax);
    // Computed in 64 bits so extreme ranges and pages cannot overflow int.
    const long long last = static_cast<long long>(si.nMax) - static_cast<long long>(si.nPage) + 1;
    return static_cast<int>(std::max<long long>(si.nMin, last));
}

bool SPanel::SetScrollInfo(const SCROLLINFO& si, bool vertical, bool redraw)
{
    SCROLLINFO& mine = Info(vertical);
    // Only the masked fields change; afterwards nMax is kept no lower than nMin and the position
    // is pulled back inside the new limits.
    CopyScrollInfo(si, mine, si.fMask);
    mine.nMax = std::max(mine.nMin, mine.nMax);
    mine.nPos = std::clamp(mine.nPos, mine.nMin, GetScrollMaxPos(vertical));
    // Visibility is judged only when the range or the page changed. A bar shows when the range
    // holds more positions than one page: 0..99 with page 100 hides it, with page 99 shows it.
    if (si.fMask & (SIF_RANGE | SIF_PAGE)) {
        const long long span = static_cast<long long>(mine.nMax) - mine.nMin + 1;
        ShowScrollBar(BarBit(vertical), span > static_cast<long long>(mine.nPage));
    }
    if (redraw)
        InvalidateBar(vertical);
    return true;
}

bool SPanel::GetScrollInfo(SCROLLINFO& si, bool vertical) const
{
    CopyScrollInfo(Info(vertical), si, si.fMask);
    return true;
}

bool SPanel::SetScrollPos(bool vertical, int pos, bool redraw)
{
    SCROLLINFO& si = Info(vertical);
    // Returns false without redrawing when clamping leaves the position unchanged.
    pos = std::clamp(pos, si.nMin, GetScrollMaxPos(vertical));
    if (pos == si.nPos)
        return false;
    si.nPos = pos;
    if (redraw)
        InvalidateBar(vertical);
    return true;
}

bool SPanel::SetScrollRange(bool vertical, int minPos, int maxPos, bool redraw)
{
    SCROLLINFO si;
    // Only the range fields are filled in; SetScrollInfo reads nothing else, because the mask
    // names only SIF_RANGE.
    si.fMask = SIF_RANGE;
    si.nMin = minPos;
    si.nMax = maxPos;
    return SetScrollInfo(si, vertical, redraw);
}

bool SPanel::GetScrollRange(bool vertical, int* minPos, int* maxPos) const
{
    if (minPos != nullptr)
        *minPos = Info(vertical).nMin;
    if (maxPos != nullptr)
        *maxPos = Info(vertical).nMax;
    return true;
}

bool SPanel::HasScrollBar(bool vertical) const { return (m_barVisible & BarBit(vertical)) != 0; }

void SPanel::ShowScrollBar(int which, bool show)
{
    const int old = m_barVisible;
    // The shown set is masked by m_barEnable, so a bar that is not enabled never shows.
    m_barVisible = show ? (m_barVisible | which) : (m_barVisible & ~which);
    m_barVisible &= m_barEnable;
    if (m_barVisible != old) {
        // A bar that has just hidden goes back to its minimum position, so no offset remains that
        // no bar can scroll.
        if (((old ^ m_barVisible) & SSB_VERT) && !HasScrollBar(true))
            m_siVer.nPos = m_siVer.nMin;
        if (((old ^ m_barVisible) & SSB_HORZ) && !HasScrollBar(false))
            m_siHoz.nPos = m_siHoz.nMin;
        // Any change sends WM_NCCALCSIZE, which repositions the children within the new client
        // rect.
        SSendMessage(WM_NCCALCSIZE);
    }
}

void SPanel::EnableScrollBar(int which)
{
    m_barEnable = which & SSB_BOTH;
    // Bars outside the new set are hidden. Enabling a bar does not show it by itself; that waits
    // for the next range or page update.
    ShowScrollBar(SSB_BOTH & ~m_barEnable, false);
}

void SPanel::OnNcCalcSize()
{
    if (m_rcWindow.IsRectEmpty()) {
        RequestRelayout(); // not placed yet
        return;
    }
    UpdateChildrenPosition();
    Invalidate();
}

// Example: a speed of 20 at scale 150 gives 30 per line, and the result is never below 1.
int SPanel::GetScrollLineSize(bool) { return std::max(1, m_scrollSpeed * m_scale / 100); }

bool SPanel::OnScroll(bool vertical, UINT code, int pos)
{
    SCROLLINFO& si = Info(vertical);
    // Kept in 64 bits so a step past the int limits is clamped instead of wrapping.
    long long target = si.nPos;
    switch (code) {
    case SB_LINEUP:
        target -= GetScrollLineSize(vertical);
        break;
    case SB_LINEDOWN:
        target += GetScrollLineSize(vertical);
        break;
    case SB_PAGEUP:
        // A page of zero still moves by one.
        target -= std::max<UINT>(1, si.nPage);
        break;
    case SB_PAGEDOWN:
        target += std::max<UINT>(1, si.nPage);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        target = pos;
        break;
    case SB_TOP:
        target = si.nMin;
        break;
    case SB_BOTTOM:
        target = GetScrollMaxPos(vertical);
        break;
    // Other codes, SB_ENDSCROLL among them, change nothing and return false.
    default:
        return false;
    }
    const int clamped = static_cast<int>(std::clamp<long long>(target, si.nMin, GetScrollMaxPos(vertical)));
    // The tracked position is kept during a thumb drag so the button release can settle on it.
    if (code == SB_THUMBTRACK)
        si.nTrackPos = clamped;
    // The result is false when the clamped target equals the current position.
    return SetScrollPos(vertical, clamped, true);
}

bool SPanel::OnScrollWheel(UINT msg, WPARAM wParam)
{
    bool vertical = msg == WM_MOUSEWHEEL;
    if (vertical && !HasScrollBar(true))
        vertical = false; // a panel that only scrolls sideways takes the wheel sideways
    if (!HasScrollBar(vertical))
        return false;
    const long long delta = GET_WHEEL_DELTA_WPARAM(wParam);
    // Example: one notch (delta 120) at speed 20 and scale 100 moves 20; a small delta such as 3
    // truncates to a step of 0.
    const long long step = delta * m_scrollSpeed * m_scale / 100 / WHEEL_DELTA;
    // The horizontal wheel turns right with a positive delta; the others scroll back.
    const long long target = Info(vertical).nPos + (msg == WM_MOUSEHWHEEL ? step : -step);
    OnScroll(vertical, SB_THUMBPOSITION,
             static_cast<int>(std::clamp<long long>(target, Info(vertical).nMin, GetScrollMaxPos(vertical))));
    // Returns true whenever the chosen bar exists, even if the position did not move.
    return true;
}

bool SPanel::OnScrollKey(UINT vk)
{
    struct KeyAction {
        UINT vk;
        bool vertical;
        UINT code;
    };
    static const KeyAction kActions[] = {
        {VK_UP, true, SB_LINEUP},     {VK_DOWN, true, SB_LINEDOWN},   {VK_PRIOR, true, SB_PAGEUP},
        {VK_NEXT, true, SB_PAGEDOWN}, {VK_HOME, true, SB_TOP},        {VK_END, true, SB_BOTTOM},
        {VK_LEFT, false, SB_LINEUP},  {VK_RIGHT, false, SB_LINEDOWN},
    };
    for (const KeyAction& a : kActions) {
        if (a.vk != vk)
            continue;
        // Paging and the ends fall back to the horizontal bar when there is no vertical one.
        const bool vertical = a.vertical && (HasScrollBar(true) || a.code == SB_LINEUP || a.code == SB_LINEDOWN);
        // Up and down keep to the vertical bar, so without one they return false and the key goes
        // unhandled.
        if (!HasScrollBar(vertical))
            return false;
        OnScroll(vertical, a.code, 0);
        return true;
    }
    return false;
}

bool SPanel::ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // Messages not handled here, and mouse messages the bars did not claim, go on to SWindow.
    result = 0;
    switch (msg) {
    case WM_NCCALCSIZE:
        OnNcCalcSize();
        return true;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        return OnScrollWheel(msg, wParam);
    case WM_KEYDOWN:
        return OnScrollKey(static_cast<UINT>(wParam));
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    // UM_TIMER2 carries the ticks of the arrow and rail repeat timer.
    case UM_TIMER2:
        if (OnScrollBarMouse(msg, wParam, CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))))
            return true;
        break;
    default:
        break;
    }
    return SWindow::ProcessSwndMessage(msg, wParam, lParam, result);
}

void SPanel::OnScaleChanged(int scale)
{
    // A skin set by name is fetched again for the new scale; one without a stored name is kept as
    // it is.
    if (!m_sbSkinName.empty())
        m_sbSkin = GetSkinByName(m_sbSkinName);
    SWindow::OnScaleChanged(scale);
    SSendMessage(WM_NCCALCSIZE);
}

HRESULT SPanel::SetAttribute(const std::wstring& name, const std::wstring& value, bool loading)
{
    static const AttrTable<SPanel> table = {
        {L"sbWid", [](SPanel& p, const std::wstring& v, bool) { return SetSizeAttr(p.m_sbWidth, v); }},
        {L"sbArrowSize", [](SPanel& p, const std::wstring& v, bool) { return SetSizeAttr(p.m_sbArrowSize, v); }},
        {L"sbLeft", [](SPanel& p, const std::wstring& v, bool) { return SetSizeAttr(p.m_sbLeft, v); }},
        {L"sbRight", [](SPanel& p, const std::wstring& v, bool) { return SetSizeAttr(p.m_sbRight, v); }},
        {L"sbTop", [](SPanel& p, const std::wstring& v, bool) { return SetSizeAttr(p.m_sbTop, v); }},
        {L"sbBottom", [](SPanel& p, const std::wstring& v, bool) { return SetSizeAttr(p.m_sbBottom, v); }},
        {L"sbSkin",
         [](SPanel& p, const std::wstring& v, bool) {
             // Only a "scrollbar" skin has the parts of a bar.
             SAutoRefPtr<ISkinObj> skin;
             // A failed lookup stops before the skin is used; a skin of any other class is refused
             // and the current skin stays.
             if (SetSkinAttr(p, skin, v) != S_OK || !skin->IsClass(SSkinScrollbar::GetClassName()))
                 return E_INVALIDARG;
             p.m_sbSkin = skin;
             // The resolved name is kept so that OnScaleChanged can fetch the skin again.
             p.m_sbSkinName = SObject::ResolveValue(v);
             return S_OK;
         }},
        {L"sbEnable",
         [](SPanel& p, const std::wstring& v, bool) {
             int bars = 0;
             // Only values from SSB_NULL to SSB_BOTH are accepted.
             if (!ParseInt(SObject::ResolveValue(v), bars) || bars < SSB_NULL || bars > SSB_BOTH)
                 return E_INVALIDARG;
             p.EnableScrollBar(bars);
             return S_OK;
         }},
        {L"scrollSpeed",
         [](SPanel& p, const std::wstring& v, bool) { return SetIntAttr(p.m_scrollSpeed, v, S_FALSE); }},
        {L"wheelStep", [](SPanel& p, const std::wstring& v, bool) { return SetIntAttr(p.m_scrollSpeed, v, S_FALSE); }},
    };
    // Apply gives a result only for names in the table, and unknown names go to SWindow. Only an
    // S_OK result brings a re-layout. Both scrollSpeed and wheelStep set m_scrollSpeed.
    if (auto hr = table.Apply(*this, name, value, loading)) {
        if (*hr == S_OK)
            SSendMessage(WM_NCCALCSIZE);
        return *hr;
    }
    return SWindow::SetAttribute(name, value, loading);
}

} // namespace SOUI
