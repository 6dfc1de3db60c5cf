/*
 * Shows a vertically scrolling list of shared LBItem rows, each one item-height tall and placed
 * one pitch below the last. m_curSel and m_hover are row indexes that inserts and deletes keep
 * pointing at the same rows, and every count or height change recomputes the scroll view's height.
 * Mouse and keyboard changes to the selection go through NotifySelChange, which fires a cancelable
 * changing event and then a changed event. SetCurSel changes the selection silently. With hotTrack
 * the hovered row is highlighted and the release selects; without it the press selects.
 */
#include "soui/controls/listbox.h"

#include <algorithm>
#include <utility>

#include "soui/controls/basic_controls.h"

namespace SOUI {

SListBox::SListBox()
{
    m_focusable = true;
    // Sets the scroll step and a thin 8 dp scrollbar.
    m_scrollSpeed = 3 * 20;
    m_sbWidth = SLayoutSize{8.f, SLayoutSize::dp};
}

HRESULT SListBox::SetAttribute(const std::wstring& name, const std::wstring& value, bool loading)
{
    using L = SListBox;
    using V = const std::wstring&;
    static const AttrTable<SListBox> table = {
        {L"itemHeight", [](L& l, V v, bool) { return l.SetItemSize(l.m_itemHeight, v); }},
        {L"text-x", [](L& l, V v, bool) { return l.SetItemSize(l.m_textX, v); }},
        {L"text-y", [](L& l, V v, bool) { return l.SetItemSize(l.m_textY, v); }},
        {L"icon-x", [](L& l, V v, bool) { return l.SetItemSize(l.m_iconX, v); }},
        {L"icon-y", [](L& l, V v, bool) { return l.SetItemSize(l.m_iconY, v); }},
        {L"hotTrack", [](L& l, V v, bool) { return SetBoolAttr(l.m_hotTrack, v, S_FALSE); }},
        {L"colorItemBkgnd", [](L& l, V v, bool) { return SetColorAttr(l.m_colorItemBkgnd, v); }},
        {L"colorItemHotBkgnd", [](L& l, V v, bool) { return SetColorAttr(l.m_colorItemHotBkgnd, v); }},
        {L"colorItemSelBkgnd", [](L& l, V v, bool) { return SetColorAttr(l.m_colorItemSelBkgnd, v); }},
        {L"colorItemBkgnd2", [](L& l, V v, bool) { return SetColorAttr(l.m_colorItemBkgnd2, v); }},
        {L"colorSelText", [](L& l, V v, bool) { return SetColorAttr(l.m_colorSelText, v); }},
        {L"itemSkin", [](L& l, V v, bool) { return SetSkinAttr(l, l.m_itemSkin, v); }},
        {L"iconSkin", [](L& l, V v, bool) { return SetSkinAttr(l, l.m_iconSkin, v); }},
        {L"icoSkin", [](L& l, V v, bool) { return SetSkinAttr(l, l.m_iconSkin, v); }},
        {L"curSel",
         [](L& l, V v, bool) {
             return ApplyIntAttr(v, [&l](int sel) {
                 // Items may come after the attribute; applied once they are loaded.
                 l.m_initialSel = sel;
                 l.SetCurSel(sel);
                 return S_OK;
             });
         }},
    };
    if (auto hr = table.Apply(*this, name, value, loading))
        return *hr;
    return SScrollView::SetAttribute(name, value, loading);
}

HRESULT SListBox::SetItemSize(SLayoutSize& member, const std::wstring& value)
{
    const HRESULT hr = SetSizeAttr(member, value);
    // The view height is recomputed only when the size was stored.
    if (hr == S_OK)
        UpdateViewHeight();
    return hr;
}

bool SListBox::InitFromXml(pugi::xml_node node)
{
    // The base init runs first, so attributes such as curSel are parsed before the items exist.
    const bool ok = SScrollView::InitFromXml(node);
    for (pugi::xml_node item : node.child("items").children("item")) {
        const std::wstring text = S_U82W(item.attribute("text").as_string());
        AddString(ResolveValue(text), item.attribute("icon").as_int(0), item.attribute("data").as_llong(0));
    }
    // Applies the remembered curSel now that the items are loaded.
    if (m_initialSel >= 0)
        SetCurSel(m_initialSel);
    return ok;
}

int SListBox::InsertString(int index, const std::wstring& text, int image, LPARAM data)
{
    auto item = std::make_shared<LBItem>();
    item->text = text;
    item->nImage = image;
    item->lParam = data;
    return InsertItem(index, std::move(item));
}

int SListBox::InsertItem(int index, LBItemPtr item)
{
    // A null item is refused with -1; an out-of-range index appends.
    if (!item)
        return -1;
    if (index < 0 || index > GetCount())
        index = GetCount();
    item->shown = tr(item->text);
    m_items.insert(m_items.begin() + index, std::move(item));
    // Rows at or after the insert point move down by one. With m_curSel 3, an insert at 2 or 3
    // makes it 4.
    if (m_curSel >= index)
        ++m_curSel;
    if (m_hover >= index)
        ++m_hover;
    UpdateViewHeight();
    Invalidate();
    return index;
}

bool SListBox::DeleteString(int index)
{
    if (index < 0 || index >= GetCount())
        return false;
    m_items.erase(m_items.begin() + index);
    // Deleting the selected row clears the selection rather than moving it to a neighbour.
    if (m_curSel == index)
        m_curSel = -1;
    else if (m_curSel > index)
        --m_curSel;
    if (m_hover == index)
        m_hover = -1;
    else if (m_hover > index)
        --m_hover;
    UpdateViewHeight();
    Invalidate();
    return true;
}

void SListBox::DeleteAll()
{
    m_items.clear();
    m_curSel = m_hover = -1;
    UpdateViewHeight();
    Invalidate();
}

LBItem* SListBox::GetItem(int index) const { return index >= 0 && index < GetCount() ? m_items[index].get() : nullptr; }

std::wstring SListBox::GetText(int index, bool raw) const
{
    const LBItem* item = GetItem(index);
    // raw picks the stored text; otherwise the translated text is returned.
    return item == nullptr ? std::wstring() : raw ? item->text : item->shown;
}

LPARAM SListBox::GetItemData(int index) const
{
    const LBItem* item = GetItem(index);
    return item != nullptr ? item->lParam : 0;
}

bool SListBox::SetItemData(int index, LPARAM data)
{
    LBItem* item = GetItem(index);
    if (item == nullptr)
        return false;
    item->lParam = data;
    return true;
}

int SListBox::GetItemImage(int index) const
{
    const LBItem* item = GetItem(index);
    return item != nullptr ? item->nImage : -1;
}

void SListBox::RedrawItem(int index)
{
    // Clipped to the list area so that only the visible part is repainted.
    if (GetItem(index) != nullptr)
        InvalidateRect(GetItemRect(index) & ListRect());
}

bool SListBox::SetCurSel(int index)
{
    // -1 is a valid index that clears the selection. This path fires no events.
    if (index < -1 || index >= GetCount())
        return false;
    m_curSel = index;
    if (index >= 0)
        EnsureVisible(index);
    Invalidate();
    return true;
}

// The first row whose top is at or above the scroll origin; the pitch is the distance between row
// tops.
int SListBox::GetTopIndex() const { return GetViewOrigin().y / GetItemPitch(); }

// Never below 1, so pitch-based math keeps a positive row height.
int SListBox::GetItemHeight() const { return std::max(1, ScalePx(m_itemHeight)); }

void SListBox::UpdateViewHeight()
{
    // No gap after the last row.
    const int height = GetCount() > 0 ? GetCount() * GetItemPitch() - (GetItemPitch() - GetItemHeight()) : 0;
    m_viewHeight = SLayoutSize{static_cast<float>(height), SLayoutSize::px};
    UpdateViewSize();
}

// At least 1, so page keys always move.
int SListBox::ItemsPerPage() const { return std::max(1, static_cast<int>(ListRect().Height()) / GetItemPitch()); }

CRect SListBox::GetItemRect(int index) const
{
    const CRect client = ListRect();
    // The row's content offset minus the scroll offset gives its on-screen top.
    const int top = client.top + index * GetItemPitch() - GetViewOrigin().y;
    return CRect(client.left, top, client.right, top + GetItemHeight());
}

int SListBox::HitTest(CPoint pt) const
{
    const CRect client = ListRect();
    if (!client.PtInRect(pt))
        return -1;
    // Converts to content coordinates. With pitch 22 and height 20, y=43 falls in row 1 at offset
    // 21, which is in the gap, so the result is -1.
    const int y = pt.y - client.top + GetViewOrigin().y;
    const int index = y / GetItemPitch();
    if (y - index * GetItemPitch() >= GetItemHeight())
        return -1; // in the gap below a row
    return index < GetCount() ? index : -1;
}

void SListBox::EnsureVisible(int index)
{
    const CRect client = ListRect();
    if (client.Height() <= 0)
        return; // not laid out yet
    const int top = index * GetItemPitch();
    const int bottom = top + GetItemHeight();
    CPoint origin = GetViewOrigin();
    // Scrolls by the least amount: up to the row's top, or down until its bottom touches the
    // list's bottom.
    if (top < origin.y)
        origin.y = top;
    else if (bottom > origin.y + client.Height())
        origin.y = bottom - client.Height();
    SetViewOrigin(origin);
}

bool SListBox::NotifySelChange(int oldSel, int newSel)
{
    // Out-of-range targets fail before any event is fired.
    if (newSel < -1 || newSel >= GetCount())
        return false;
    EventLBSelChanging changing(this);
    changing.nOldSel = oldSel;
    changing.nNewSel = newSel;
    FireEvent(changing);
    // A handler that cancels the changing event leaves the selection untouched and suppresses the
    // changed event.
    if (changing.bCancel)
        return false;
    // The qualified call always runs this class's SetCurSel, which also scrolls the row into view.
    SListBox::SetCurSel(newSel);
    EventLBSelChanged changed(this);
    changed.nOldSel = oldSel;
    changed.nNewSel = newSel;
    FireEvent(changed);
    return true;
}

void SListBox::OnLButtonDown(UINT flags, CPoint pt)
{
    SScrollView::OnLButtonDown(flags, pt);
    // With hot tracking the release chooses; otherwise the press does.
    const int hit = HitTest(pt);
    if (!m_hotTrack && hit >= 0 && hit != m_curSel)
        NotifySelChange(m_curSel, hit);
}

void SListBox::OnLButtonUp(UINT flags, CPoint pt)
{
    // Read before the base handler runs.
    const bool pressed = (m_state & WndState_PushDown) != 0;
    const int hit = HitTest(pt);
    if (pressed && m_hotTrack && hit >= 0) {
        m_hover = hit;
        if (hit != m_curSel)
            NotifySelChange(m_curSel, hit);
    }
    // The window's release fires the command (a combo closes its drop-down on it).
    SScrollView::OnLButtonUp(flags, pt);
}

void SListBox::OnMouseLeave()
{
    SScrollView::OnMouseLeave();
    if (m_hover != -1) {
        m_hover = -1;
        Invalidate();
    }
}

void SListBox::OnSize()
{
    SScrollView::OnSize();
    // A resize can push the selected row out of view.
    if (m_curSel >= 0)
        EnsureVisible(m_curSel);
}

void SListBox::OnLanguageChanged()
{
    for (const LBItemPtr& item : m_items)
        item->shown = tr(item->text);
    SScrollView::OnLanguageChanged();
}

void SListBox::OnScaleChanged(int scale)
{
    RescaleSkin(*this, m_itemSkin);
    RescaleSkin(*this, m_iconSkin);
    SScrollView::OnScaleChanged(scale);
    // After rescaling, item heights give different pixels, so the scrollable height is rebuilt.
    UpdateViewHeight();
}

bool SListBox::ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    result = 0;
    if (msg == WM_MOUSEMOVE) {
        const CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        // The base sees the move first for its scrollbars; over a bar, the hover is cleared.
        const bool onBars = SScrollView::ProcessSwndMessage(msg, wParam, lParam, result);
        const int hit = m_hotTrack && !onBars ? HitTest(pt) : -1;
        if (hit != m_hover) {
            m_hover = hit;
            Invalidate();
        }
        return true;
    }
    if (msg == WM_KEYDOWN) {
        // With no selection (-1), Up and Down both land on row 0.
        int target = m_curSel;
        switch (wParam) {
        case VK_UP:
            target = std::max(0, m_curSel - 1);
            break;
        case VK_DOWN:
            target = std::min(GetCount() - 1, m_curSel + 1);
            break;
        case VK_PRIOR:
            target = std::max(0, m_curSel - ItemsPerPage());
            break;
        case VK_NEXT:
            target = std::min(GetCount() - 1, m_curSel + ItemsPerPage());
            break;
        case VK_HOME:
            target = 0;
            break;
        case VK_END:
            target = GetCount() - 1;
            break;
        // Enter fires the command only when a row is selected; it is handled either way.
        case VK_RETURN:
            if (m_curSel >= 0)
                FireCommand();
            return true;
        default:
            // Unlisted keys are left unhandled.
            return false;
        }
        // An empty list would give targets of -1 or 0, so nothing happens there.
        if (GetCount() > 0 && target != m_curSel)
            NotifySelChange(m_curSel, target);
        return true;
    }
    return SScrollView::ProcessSwndMessage(msg, wParam, lParam, result);
}

// Defaults to a 4 px inset scaled by m_scale.
int SListBox::TextX() const { return HasTextX() ? ScalePx(m_textX) : 4 * m_scale / 100; }
int SListBox::IconX() const { return HasIconX() ? ScalePx(m_iconX) : 4 * m_scale / 100; }

void SListBox::DrawItem(SRenderTarget& rt, const CRect& rect, int index)
{
    const LBItem* item = GetItem(index);
    if (item == nullptr)
        return;
    const bool selected = index == m_curSel;
    const bool hot = m_hotTrack && index == m_hover;
    if (m_itemSkin) {
        // Skin states are 2 for selected, 1 for hot and 0 otherwise.
        m_itemSkin->Draw(rt, rect, selected ? 2 : hot ? 1 : 0);
    } else {
        // Odd rows use the second background when one is set. The selected colour then overrides
        // hot, which overrides the row colour.
        COLORREF back = (index & 1) && m_colorItemBkgnd2 != CR_INVALID ? m_colorItemBkgnd2 : m_colorItemBkgnd;
        if (selected && m_colorItemSelBkgnd != CR_INVALID)
            back = m_colorItemSelBkgnd;
        else if (hot && m_colorItemHotBkgnd != CR_INVALID)
            back = m_colorItemHotBkgnd;
        if (back != CR_INVALID)
            rt.FillSolidRect(rect, back);
    }
    int textLeft = rect.left + TextX();
    if (m_iconSkin && item->nImage >= 0) {
        const CSize size = m_iconSkin->GetSkinSize();
        const int x = rect.left + IconX();
        // The icon is placed at icon-y when set, and centred vertically otherwise.
        const int y = HasIconY() ? rect.top + ScalePx(m_iconY) : rect.top + (rect.Height() - size.cy) / 2;
        m_iconSkin->Draw(rt, CRect(x, y, x + size.cx, y + size.cy), item->nImage);
        // Without text-x, text starts after the icon plus the default gap: left 4 and an icon 16
        // wide give text at 24 at 100% scale.
        if (!HasTextX())
            textLeft = x + size.cx + TextX();
    }
    const COLORREF old =
        rt.SetTextColor(selected && m_colorSelText != CR_INVALID ? m_colorSelText : GetTextColor(m_state));
    CRect text(textLeft, rect.top + (HasTextY() ? ScalePx(m_textY) : 0), rect.right, rect.bottom);
    const UINT valign = HasTextY() ? DT_TOP : DT_VCENTER;
    // Only horizontal alignment is taken from the style; vertical alignment depends on whether
    // text-y is set.
    const UINT halign = m_textAlign & (DT_CENTER | DT_RIGHT);
    rt.DrawText(item->shown, text, halign | valign | DT_SINGLELINE | DT_END_ELLIPSIS);
    rt.SetTextColor(old);
}

void SListBox::OnPaint(SRenderTarget& rt)
{
    const CRect client = ListRect();
    rt.PushClipRect(client);
    rt.SelectFont(m_font, m_scale);
    const int first = GetTopIndex();
    // Painting starts at the top visible row and stops at the first row that begins below the
    // list.
    for (int i = first; i < GetCount(); ++i) {
        const CRect rect = GetItemRect(i);
        if (rect.top >= client.bottom)
            break;
        DrawItem(rt, rect, i);
    }
    rt.PopClip();
    SScrollView::OnPaint(rt);
}

} // namespace SOUI
