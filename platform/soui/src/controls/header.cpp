/*
 * Draws a horizontal row of titled header items and handles resizing, reordering, sorting and
 * clicks on them. Each entry in m_items keeps its raw and translated text, layout width, sort
 * mark, user data, order slot and visibility, and items are laid out left to right by summing the
 * widths of the items before them. A press on an item's right edge starts a resize that mouse
 * moves carry out. A press elsewhere becomes either a drag, which moves the item on release when
 * swapping is enabled, or a click, which can flip the sort mark. Every item change goes through
 * ItemsChanged, so LockUpdate/UnlockUpdate can batch repaints.
 */
#include "soui/controls/header.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "soui/controls/basic_controls.h"

namespace SOUI {

namespace {

// Half-width of the zone around an item's right edge that resizes it.
constexpr int kDividerZone = 4;
// How far the mouse moves before a press becomes a drag.
constexpr int kDragThreshold = 4;

} // namespace

HRESULT SHeaderCtrl::SetAttribute(const std::wstring& name, const std::wstring& value, bool loading)
{
    using H = SHeaderCtrl;
    using V = const std::wstring&;
    // Built once and shared by every header; names not listed here fall through to SWindow.
    static const AttrTable<SHeaderCtrl> table = {
        {L"itemSkin", [](H& h, V v, bool) { return SetSkinAttr(h, h.m_itemSkin, v); }},
        {L"sortSkin", [](H& h, V v, bool) { return SetSkinAttr(h, h.m_sortSkin, v); }},
        {L"fixWidth", [](H& h, V v, bool) { return SetBoolAttr(h.m_fixWidth, v, S_FALSE); }},
        {L"itemSwapEnable", [](H& h, V v, bool) { return SetBoolAttr(h.m_itemSwapEnable, v, S_FALSE); }},
        {L"sortHeader", [](H& h, V v, bool) { return SetBoolAttr(h.m_sortHeader, v, S_FALSE); }},
    };
    // Apply yields a result only for names in the table, and that result is returned unchanged.
    if (auto hr = table.Apply(*this, name, value, loading))
        return *hr;
    return SWindow::SetAttribute(name, value, loading);
}

bool SHeaderCtrl::CreateChildren(pugi::xml_node node)
{
    // Each <item> under <items> is appended in document order, so item indexes follow the XML.
    for (pugi::xml_node item : node.child("items").children("item")) {
        // The "text" attribute wins; without it the element's own text is used.
        std::wstring text =
            S_U82W(item.attribute("text") ? item.attribute("text").as_string() : item.text().as_string());
        SLayoutSize width{50.f, SLayoutSize::px};
        // A missing width or one that fails to parse both end up as the 50 px default.
        if (pugi::xml_attribute w = item.attribute("width"); w && !SLayoutSize::Parse(S_U82W(w.as_string()), width))
            width = SLayoutSize{50.f, SLayoutSize::px};
        // Any sortFlag other than ST_UP or ST_DOWN, including an absent one, is stored as ST_NULL.
        const int sort = item.attribute("sortFlag").as_int(ST_NULL);
        const pugi::xml_attribute data = item.attribute("data") ? item.attribute("data") : item.attribute("userData");
        // Index -1 is out of range, so InsertItem appends.
        InsertItem(-1, ResolveValue(Trim(text)), width, sort == ST_UP || sort == ST_DOWN ? HeaderSort(sort) : ST_NULL,
                   data.as_llong(0));
    }
    return true;
}

int SHeaderCtrl::InsertItem(int index, const std::wstring& text, const SLayoutSize& width, HeaderSort sort, LPARAM data)
{
    // Negative or too-large indexes append instead of failing.
    if (index < 0 || index > GetItemCount())
        index = GetItemCount();
    // Makes room in the order sequence: with orders 0,1,2 and index 1, the old 1 and 2 become 2
    // and 3 and the new item takes 1.
    for (Item& item : m_items)
        if (item.order >= index)
            ++item.order;
    // The new item starts visible, and its shown text is the translation of its raw text.
    m_items.insert(m_items.begin() + index, Item{text, tr(text), width, sort, data, index, true});
    ItemsChanged();
    return index;
}

bool SHeaderCtrl::DeleteItem(int index)
{
    if (!IsValid(index))
        return false;
    const int order = m_items[index].order;
    // After the erase, orders above the removed one shift down so the sequence stays gap-free.
    m_items.erase(m_items.begin() + index);
    for (Item& item : m_items)
        if (item.order > order)
            --item.order;
    // Stored indexes may now point at different items, so all mouse state is dropped.
    m_hover = m_pressed = m_resizing = -1;
    ItemsChanged();
    return true;
}

// Nested counter: each LockUpdate needs a matching UnlockUpdate.
void SHeaderCtrl::LockUpdate() { ++m_frozen; }

void SHeaderCtrl::UnlockUpdate()
{
    // Repaints only on the last unlock, and only if something changed while locked. An unlock with
    // no lock held does nothing.
    if (m_frozen > 0 && --m_frozen == 0 && std::exchange(m_changedWhileFrozen, false))
        Invalidate();
}

void SHeaderCtrl::ItemsChanged()
{
    // While locked, changes are only recorded so that UnlockUpdate can repaint once.
    if (m_frozen > 0)
        m_changedWhileFrozen = true;
    else
        Invalidate();
}

void SHeaderCtrl::DeleteAllItems()
{
    m_items.clear();
    m_hover = m_pressed = m_resizing = -1;
    ItemsChanged();
}

std::wstring SHeaderCtrl::GetItemText(int index) const { return IsValid(index) ? m_items[index].text : std::wstring(); }
bool SHeaderCtrl::SetItemText(int index, const std::wstring& text)
{
    if (!IsValid(index))
        return false;
    m_items[index].text = text;
    m_items[index].shown = tr(text);
    ItemsChanged();
    return true;
}

LPARAM SHeaderCtrl::GetItemData(int index) const { return IsValid(index) ? m_items[index].data : 0; }
HeaderSort SHeaderCtrl::GetItemSort(int index) const { return IsValid(index) ? m_items[index].sort : ST_NULL; }

bool SHeaderCtrl::SetItemSort(int index, HeaderSort sort)
{
    if (!IsValid(index))
        return false;
    m_items[index].sort = sort;
    ItemsChanged();
    return true;
}

int SHeaderCtrl::GetItemWidth(int index) const
{
    // Hidden items report width 0, which lets layout and hit testing treat them as absent without
    // special cases.
    return IsValid(index) && m_items[index].visible ? ScalePx(m_items[index].width) : 0;
}

bool SHeaderCtrl::SetItemWidth(int index, int widthPx)
{
    // A plain pixel count is wrapped as a px layout size, so it is not scaled afterwards.
    return SetItemWidth(index, SLayoutSize{static_cast<float>(widthPx), SLayoutSize::px});
}

SLayoutSize SHeaderCtrl::GetItemLayoutWidth(int index) const
{
    return IsValid(index) ? m_items[index].width : SLayoutSize{0.f, SLayoutSize::px};
}

bool SHeaderCtrl::SetItemWidth(int index, const SLayoutSize& width)
{
    // A negative width is rejected and leaves the item unchanged.
    if (!IsValid(index) || width.value < 0)
        return false;
    m_items[index].width = width;
    ItemsChanged();
    return true;
}

int SHeaderCtrl::GetItemOrder(int index) const { return IsValid(index) ? m_items[index].order : -1; }

bool SHeaderCtrl::IsItemVisible(int index) const { return IsValid(index) && m_items[index].visible; }

bool SHeaderCtrl::SetItemVisible(int index, bool visible)
{
    if (!IsValid(index))
        return false;
    m_items[index].visible = visible;
    ItemsChanged();
    return true;
}

int SHeaderCtrl::GetTotalWidth() const
{
    int total = 0;
    for (int i = 0; i < GetItemCount(); ++i)
        total += GetItemWidth(i);
    return total;
}

// The left edge is the client left plus the widths of all earlier items. An index past the end
// yields a zero-width rect after the last item.
CRect SHeaderCtrl::GetItemRect(int index) const
{
    const CRect client = GetClientRect();
    int left = client.left;
    for (int i = 0; i < index && i < GetItemCount(); ++i)
        left += GetItemWidth(i);
    return CRect(left, client.top, left + GetItemWidth(index), client.bottom);
}

// Returns the item under pt, or -1. onDivider is optional, and divider zones are tested only when
// it is given.
int SHeaderCtrl::HitTest(CPoint pt, bool* onDivider) const
{
    if (onDivider != nullptr)
        *onDivider = false;
    const CRect client = GetClientRect();
    // Points above or below the client area never hit, whatever their x.
    if (pt.y < client.top || pt.y >= client.bottom)
        return -1;
    int left = client.left;
    for (int i = 0; i < GetItemCount(); ++i) {
        if (!m_items[i].visible)
            continue;
        const int right = left + GetItemWidth(i);
        // The edge zone belongs to the item on its left.
        if (onDivider != nullptr && std::abs(pt.x - right) <= kDividerZone) {
            *onDivider = true;
            return i;
        }
        if (pt.x >= left && pt.x < right)
            return i;
        left = right;
    }
    return -1;
}

bool SHeaderCtrl::OnSetCursor(const CPoint& pt, CursorKind& shape)
{
    bool onDivider = false;
    // Keeps the resize cursor during a resize even when the mouse leaves the divider zone.
    if (!m_fixWidth && (m_resizing >= 0 || (HitTest(pt, &onDivider) >= 0 && onDivider))) {
        shape = CursorKind::SizeWE;
        return true;
    }
    return SWindow::OnSetCursor(pt, shape);
}

void SHeaderCtrl::OnLButtonDown(UINT, CPoint pt)
{
    // Capture makes moves and the release arrive here even outside the control, which resizing and
    // dragging rely on.
    SetCapture();
    bool onDivider = false;
    const int hit = HitTest(pt, &onDivider);
    m_pressPoint = pt;
    m_dragging = false;
    if (hit >= 0 && onDivider && !m_fixWidth) {
        // A resize leaves m_pressed unset, so the item is not drawn pressed and the release fires
        // no click.
        m_resizing = hit;
        m_resizeStartWidth = GetItemWidth(hit);
        return;
    }
    // A press on empty space stores -1, and the release then does nothing.
    m_pressed = hit;
    Invalidate();
}

void SHeaderCtrl::OnLButtonUp(UINT, CPoint pt)
{
    ReleaseCapture();
    // Every piece of press state is cleared up front so that each return path below leaves the
    // control idle.
    const int pressed = std::exchange(m_pressed, -1);
    const bool dragging = std::exchange(m_dragging, false);
    if (std::exchange(m_resizing, -1) >= 0)
        return;
    Invalidate();
    if (pressed < 0)
        return;
    // Hidden items and areas outside the control return -1 here.
    const int target = HitTest(pt);
    if (dragging) {
        if (target >= 0 && target != pressed) {
            // The item is taken out and put back at the target index: in [A,B,C], dragging A (0)
            // onto C (2) gives [B,C,A].
            Item moved = m_items[pressed];
            m_items.erase(m_items.begin() + pressed);
            m_items.insert(m_items.begin() + target, std::move(moved));
            EventHeaderItemSwap evt(this);
            evt.iOldIndex = pressed;
            evt.iNewIndex = target;
            FireEvent(evt);
        }
        return;
    }
    // A click counts only if the release lands on the same item as the press.
    if (target != pressed)
        return;
    if (m_sortHeader) {
        // A click sorts by that item: ascending first, then flipping.
        for (int i = 0; i < GetItemCount(); ++i)
            if (i != pressed)
                m_items[i].sort = ST_NULL;
        // ST_NULL and ST_DOWN both become ST_UP, and ST_UP becomes ST_DOWN.
        m_items[pressed].sort = m_items[pressed].sort == ST_UP ? ST_DOWN : ST_UP;
    }
    EventHeaderClick evt(this);
    evt.iItem = pressed;
    FireEvent(evt);
}

bool SHeaderCtrl::ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // Only mouse moves are handled here; every other message goes to the base window.
    if (msg != WM_MOUSEMOVE)
        return SWindow::ProcessSwndMessage(msg, wParam, lParam, result);
    result = 0;
    const CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    if (m_resizing >= 0) {
        // The new width is the width at the press plus the horizontal travel, floored at 0. A
        // start of 80 with the press at x=200 and the mouse now at 170 gives 50.
        const int width = std::max(0, m_resizeStartWidth + static_cast<int>(pt.x - m_pressPoint.x));
        if (width != GetItemWidth(m_resizing)) {
            // The changing event carries the new width and fires before it is applied. It fires
            // only when the width actually differs.
            EventHeaderItemChanging evt(this);
            evt.iItem = m_resizing;
            evt.nWidth = width;
            FireEvent(evt);
            SetItemWidth(m_resizing, width);
        }
        return true;
    }
    // Once the mouse strays more than 4 px sideways from the press, the press is a drag until
    // release.
    if (m_pressed >= 0 && m_itemSwapEnable && std::abs(pt.x - m_pressPoint.x) > kDragThreshold)
        m_dragging = true;
    const int hit = HitTest(pt);
    if (hit != m_hover) {
        m_hover = hit;
        Invalidate();
    }
    return true;
}

void SHeaderCtrl::OnMouseLeave()
{
    SWindow::OnMouseLeave();
    m_hover = -1;
    Invalidate();
}

void SHeaderCtrl::OnLanguageChanged()
{
    // Re-translates every title from its raw text.
    for (Item& item : m_items)
        item.shown = tr(item.text);
    SWindow::OnLanguageChanged();
}

void SHeaderCtrl::OnScaleChanged(int scale)
{
    RescaleSkin(*this, m_itemSkin);
    RescaleSkin(*this, m_sortSkin);
    SWindow::OnScaleChanged(scale);
}

void SHeaderCtrl::DrawItem(SRenderTarget& rt, const CRect& rect, int index, int state)
{
    // The item skin gets state 0, 1 or 2 (normal, hover, pressed), as chosen by OnPaint.
    if (m_itemSkin)
        m_itemSkin->Draw(rt, rect, state);
    else
        rt.DrawLine(CPoint(rect.right - 1, rect.top + 4), CPoint(rect.right - 1, rect.bottom - 4),
                    RGBA(0xc0, 0xc0, 0xc0, 255));
    // The style's padding insets every title (6 px by default), so titles can
    // line up with the text of the cells below.
    CRect inset = GetPadding();
    if (inset.left == 0 && inset.right == 0)
        inset.left = inset.right = 6 * m_scale / 100;
    CRect text = rect;
    text.DeflateRect(inset.left, 0, inset.right, 0);
    const HeaderSort sort = m_items[index].sort;
    if (sort != ST_NULL && m_sortSkin) {
        const CSize size = m_sortSkin->GetSkinSize();
        // The sort mark is centred vertically and sits against the right end of the text area;
        // skin state 0 means up and 1 means down.
        const int top = rect.top + (rect.Height() - size.cy) / 2;
        const CRect mark(text.right - size.cx, top, text.right, top + size.cy);
        m_sortSkin->Draw(rt, mark, sort == ST_UP ? 0 : 1);
        // Text then stops where the mark begins, so the ellipsis never overlaps it.
        text.right = mark.left;
    }
    rt.DrawText(m_items[index].shown, text, m_textAlign | DT_END_ELLIPSIS);
}

void SHeaderCtrl::OnPaint(SRenderTarget& rt)
{
    rt.SelectFont(m_font, m_scale);
    const COLORREF old = rt.SetTextColor(GetTextColor(m_state));
    // Clipping keeps items that run past the control's width from drawing outside it.
    rt.PushClipRect(GetClientRect());
    for (int i = 0; i < GetItemCount(); ++i) {
        if (!m_items[i].visible)
            continue;
        // Pressed wins over hover when both point at the same item.
        const int state = i == m_pressed ? 2 : i == m_hover ? 1 : 0;
        DrawItem(rt, GetItemRect(i), i, state);
    }
    rt.PopClip();
    rt.SetTextColor(old);
}

} // namespace SOUI
