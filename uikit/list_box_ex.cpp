/*
 * Extends the list box with its own attributes, drawing, sizing and mouse rules. OnPaint clips to
 * the list rectangle, rounded when m_round is set, and draws only the rows in view, each inset by
 * the item padding. DrawItem paints the background, the state skin, the image skin and then the
 * text. GetWantedSize feeds GetDesiredSize for the dimensions that wrap content. The mouse
 * handlers skip SListBox for presses off the items, and a release reports the choice through
 * NotifySelChange.
 */
#include "uikit/list_box_ex.h"

#include <algorithm>

#include "soui/controls/basic_controls.h"

namespace SOUI {

HRESULT SListBoxEx::SetAttribute(const std::wstring& name, const std::wstring& value, bool loading)
{
    using L = SListBoxEx;
    using V = const std::wstring&;
    static const AttrTable<SListBoxEx> table = {
        {L"imageType",
         [](L& l, V v, bool) {
             // Written exactly so: "Icon" or "checkbox" are refused.
             static const std::pair<const wchar_t*, int> kTypes[] = {
                 {L"icon", kImageIcon}, {L"check", kImageCheck}, {L"radio", kImageRadio}};
             for (const auto& [text, type] : kTypes)
                 if (v == text) {
                     l.m_imageType = type;
                     return S_OK;
                 }
             return E_FAIL;
         }},
        {L"checkSkin", [](L& l, V v, bool) { return SetSkinAttr(l, l.m_checkSkin, v); }},
        {L"radioSkin", [](L& l, V v, bool) { return SetSkinAttr(l, l.m_radioSkin, v); }},
        {L"itemPadding",
         [](L& l, V v, bool) {
             // For example "2,4,2,4"; a value without exactly four parts is refused.
             const std::vector<std::wstring> parts = SplitText(v, L',');
             if (parts.size() != 4)
                 return E_INVALIDARG;
             SLayoutSize sizes[4];
             for (int i = 0; i < 4; ++i)
                 if (!SLayoutSize::Parse(Trim(parts[i]), sizes[i]) || sizes[i].isSpecial())
                     return E_INVALIDARG;
             // Copying happens only after all four sizes parse and none is special, so a bad value
             // leaves the old padding.
             std::copy(std::begin(sizes), std::end(sizes), l.m_itemPadding);
             return S_OK;
         }},
        {L"interval",
         [](L& l, V v, bool) {
             const HRESULT hr = SetSizeAttr(l.m_interval, v);
             // The view height is recomputed only on S_OK, since the gap adds to every row's
             // pitch.
             if (hr == S_OK)
                 l.UpdateViewHeight();
             return hr;
         }},
    };
    if (auto hr = table.Apply(*this, name, value, loading))
        return *hr;
    return SListBox::SetAttribute(name, value, loading);
}

ISkinObj* SListBoxEx::GetImageSkin(int type) const
{
    switch (type) {
    case kImageIcon:
        return m_iconSkin;
    case kImageCheck:
        return m_checkSkin;
    case kImageRadio:
        return m_radioSkin;
    default:
        // An unknown image type has no skin, so nothing is drawn before the text.
        return nullptr;
    }
}

int SListBoxEx::GetItemImageIndex(int index) const
{
    const LBItem* item = GetItem(index);
    return item != nullptr ? item->nImage : 0;
}

CRect SListBoxEx::GetItemPaddingPx() const
{
    return CRect(ScalePx(m_itemPadding[0]), ScalePx(m_itemPadding[1]), ScalePx(m_itemPadding[2]),
                 ScalePx(m_itemPadding[3]));
}

CSize SListBoxEx::GetDesiredSize(int widthHint, int heightHint)
{
    // Fixed and parent-matching sizes stay the layout's; the wanted size fills in the rest.
    CSize size = SListBox::GetDesiredSize(widthHint, heightHint);
    const CSize wanted = GetWantedSize();
    if (m_layoutParam.width.isWrapContent())
        size.cx = wanted.cx;
    if (m_layoutParam.height.isWrapContent())
        size.cy = wanted.cy;
    return size;
}

CSize SListBoxEx::GetWantedSize() const
{
    const CRect margin = GetMargin();
    const CRect padding = GetPadding();
    int width = 0;
    // The image skin's width counts even when some items have nImage -1.
    if (ISkinObj* skin = GetImageSkin(m_imageType))
        width += skin->GetSkinSize().cx;
    // Negative offsets count as zero.
    if (HasIconX())
        width += std::max(0, ScalePx(m_iconX));
    if (HasTextX())
        width += std::max(0, ScalePx(m_textX));
    // The widest text, not the one with most characters: widths differ per letter.
    int widest = 0;
    for (const LBItemPtr& item : m_items)
        widest = std::max(widest, static_cast<int>(MeasureTextExtent(item->shown, m_font, m_scale).cx));
    width += widest + margin.left + margin.right;
    int height = margin.top + margin.bottom + padding.top + padding.bottom;
    // For example, 3 rows of height 20 with interval 4 give 60 + 8 = 68 plus margins and padding;
    // with no items, only margins and padding count.
    if (GetCount() > 0)
        height += GetCount() * GetItemHeight() + (GetCount() - 1) * GetItemInterval();
    return CSize(width, height);
}

void SListBoxEx::RedrawItem(int)
{
    // The index is ignored and the whole list is invalidated.
    if (IsVisible(true))
        Invalidate();
}

void SListBoxEx::OnScaleChanged(int scale)
{
    RescaleSkin(*this, m_checkSkin);
    RescaleSkin(*this, m_radioSkin);
    // The kit's list rescales the item and icon skins, then the panel.
    SListBox::OnScaleChanged(scale);
}

void SListBoxEx::OnLButtonDown(UINT flags, CPoint pt)
{
    // A negative hit means no item is under the point; SListBox's press handling, which could
    // change the selection, is skipped.
    if (HitTest(pt) < 0) {
        SScrollView::OnLButtonDown(flags, pt); // capture only; the selection stays
        return;
    }
    SListBox::OnLButtonDown(flags, pt);
}

void SListBoxEx::OnLButtonUp(UINT flags, CPoint pt)
{
    // A release counts only when the press started here, hot tracking is on and the release lands
    // on an item.
    const bool pressed = (m_state & WndState_PushDown) != 0;
    const int hit = HitTest(pt);
    if (pressed && m_hotTrack && hit >= 0) {
        m_hover = hit;
        // Also for the selected item: choosing it again is a choice.
        NotifySelChange(m_curSel, hit);
    }
    // Goes to SScrollView directly, skipping SListBox's release handling.
    SScrollView::OnLButtonUp(flags, pt);
}

bool SListBoxEx::ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (msg != WM_MOUSEMOVE)
        return SListBox::ProcessSwndMessage(msg, wParam, lParam, result);
    // The tooltip changes only when the hovered item changes; leaving all items keeps the previous
    // text, since GetItem returns null.
    const int before = m_hover;
    const bool handled = SListBox::ProcessSwndMessage(msg, wParam, lParam, result);
    // The full text of the item under the cursor, set once per item.
    if (m_hover != before && GetItem(m_hover) != nullptr)
        SetToolTipText(GetItem(m_hover)->shown);
    return handled;
}

void SListBoxEx::OnPaint(SRenderTarget& rt)
{
    const CRect content = ListRect();
    // m_round is scaled by the percent scale: 4 at scale 150 gives a radius of 6.
    const int radius = m_round * m_scale / 100;
    if (radius > 0)
        rt.PushClipRoundRect(content, CPoint(radius, radius));
    else
        rt.PushClipRect(content);
    rt.SelectFont(m_font, m_scale);
    const CRect inset = GetItemPaddingPx();
    // For example, height 100 and pitch 24 give (99+24)/24 = 5, plus 1 makes 6, which covers
    // partly shown rows at the top and bottom.
    const int rows = (content.Height() - 1 + GetItemPitch()) / GetItemPitch() + 1;
    const int first = GetTopIndex();
    for (int i = first; i < GetCount() && i < first + rows; ++i) {
        CRect rect = GetItemRect(i);
        rect.DeflateRect(inset.left, inset.top, inset.right, inset.bottom);
        DrawItem(rt, rect, i);
    }
    rt.PopClip();
    SScrollView::OnPaint(rt);
}

void SListBoxEx::DrawItem(SRenderTarget& rt, const CRect& rect, int index)
{
    const LBItem* item = GetItem(index);
    if (item == nullptr)
        return;
    // Odd rows use the second background colour when one is set.
    COLORREF back = (index & 1) && m_colorItemBkgnd2 != CR_INVALID ? m_colorItemBkgnd2 : m_colorItemBkgnd;
    COLORREF text = GetTextColor(m_state);
    int state = 0;
    // The state is 2 for selected, 1 for hovered and 0 otherwise; it serves as the item skin's
    // state and as the check or radio skin's index.
    if (index == m_curSel) {
        state = 2;
        // With an item skin, the selected and hot background colours are not used, and the skin
        // shows the state.
        if (!m_itemSkin && m_colorItemSelBkgnd != CR_INVALID)
            back = m_colorItemSelBkgnd;
        if (m_colorSelText != CR_INVALID)
            text = m_colorSelText;
    } else if (m_hotTrack && index == m_hover) {
        state = 1;
        if (!m_itemSkin && m_colorItemHotBkgnd != CR_INVALID)
            back = m_colorItemHotBkgnd;
        if (m_colorSelText != CR_INVALID)
            text = m_colorSelText;
    }
    if (back != CR_INVALID)
        rt.FillSolidRect(rect, back);
    if (m_itemSkin)
        m_itemSkin->Draw(rt, rect, state);
    // The previous text colour is saved only when a colour is set, and it is restored at the end.
    const COLORREF oldText = text != CR_INVALID ? rt.SetTextColor(text) : CR_INVALID;

    CRect image(rect.left, rect.top, rect.left, rect.top);
    ISkinObj* skin = GetImageSkin(m_imageType);
    // nImage -1 means no image; the icon type draws the item's own image index, while check and
    // radio draw the row state, so the mark follows selection.
    if (item->nImage != -1 && skin != nullptr) {
        const CSize size = skin->GetSkinSize();
        const int left = rect.left + (HasIconX() ? ScalePx(m_iconX) : 0);
        const int top =
            rect.top + (HasIconY() ? ScalePx(m_iconY) : std::max(0, (GetItemHeight() - static_cast<int>(size.cy)) / 2));
        image = CRect(left, top, left + size.cx, top + size.cy);
        skin->Draw(rt, image, m_imageType == kImageIcon ? item->nImage : state);
    }
    CRect textRect = rect;
    // Without textX, the text starts at the image's right edge, which is rect.left when no image
    // was drawn.
    textRect.left = HasTextX() ? rect.left + ScalePx(m_textX) : image.right;
    if (HasTextY())
        textRect.top = rect.top + ScalePx(m_textY);
    // Only the centre, right and end-ellipsis bits of m_textAlign are used.
    UINT format = DT_SINGLELINE | (HasTextY() ? DT_TOP : DT_VCENTER) | (m_textAlign & (DT_CENTER | DT_RIGHT)) |
                  (m_textAlign & DT_END_ELLIPSIS);
    rt.DrawText(item->shown, textRect, format);
    if (oldText != CR_INVALID)
        rt.SetTextColor(oldText);
}

} // namespace SOUI
