// How a menu level paints: skins where the menu or the system gives them,
// plain colours otherwise.
#include "soui/menu_ex_wnd.h"

namespace SOUI {

namespace {

// Last fallback for disabled text, used when neither the item nor the panel gives a colour for
// state 3.
constexpr COLORREF kDisabledText = RGBA(0xa0, 0xa0, 0xa0, 255);

CRect CenteredIn(const CRect& box, CSize size)
{
    const CPoint c = box.CenterPoint();
    // A rectangle of the given size around the box's centre: box 0..24 and size 16 give 4..20 on
    // that axis.
    return CRect(CPoint(c.x - size.cx / 2, c.y - size.cy / 2), size);
}

} // namespace

void SMenuExPanel::OnPaint(SRenderTarget& rt)
{
    // Columns follow the items, which code may change between showings.
    MeasureColumns();
    // One font selection serves every item drawn below.
    rt.SelectFont(m_font, m_scale);
    // Scrolled items stop at the padding.
    rt.PushClipRect(ItemArea());
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        const CRect rect = ItemRect(i);
        CRect visible;
        // ItemRect already includes the scroll offset, so items scrolled out of the clip box are
        // skipped without drawing.
        if (!visible.IntersectRect(rt.GetClipBox(), rect))
            continue;
        if (m_items[i].separator)
            DrawSeparator(rt, rect);
        else
            DrawItem(rt, m_items[i], rect, i == m_hot);
    }
    rt.PopClip();
}

// Colour precedence: a disabled item uses its own state-3 colour, then the panel's, then grey,
// even when hot; otherwise a hot item prefers its own state-1 colour, then its state-0 colour,
// then the panel's hover or normal colour.
COLORREF SMenuExPanel::ItemTextColor(const SMenuItemData& item, bool hot) const
{
    if (!item.enabled) {
        if (item.colorText[3] != CR_INVALID)
            return item.colorText[3];
        return m_textColors[3] != CR_INVALID ? m_textColors[3] : kDisabledText;
    }
    if (hot && item.colorText[1] != CR_INVALID)
        return item.colorText[1];
    if (item.colorText[0] != CR_INVALID)
        return item.colorText[0];
    return GetTextColor(hot ? WndState_Hover : WndState_Normal);
}

void SMenuExPanel::DrawItem(SRenderTarget& rt, const SMenuItemData& item, const CRect& rect, bool hot)
{
    // A disabled item under the pointer is drawn unhighlighted.
    const bool highlight = hot && item.enabled;
    // Skin state 1 is the highlight and 0 normal; without any skin only a highlighted item gets a
    // fill.
    if (ISkinObj* skin = SkinOr(m_itemSkin, kSysMenuSkinItem))
        skin->Draw(rt, rect, highlight ? 1 : 0);
    else if (highlight)
        rt.FillSolidRect(rect, m_colorHover);
    const COLORREF color = ItemTextColor(item, hot);
    // m_iconColumn is zero when no item has an icon, check or radio mark, and then the text starts
    // right after the offset.
    const CRect iconBox(rect.left, rect.top, rect.left + m_iconColumn, rect.bottom);
    if (m_iconColumn > 0) {
        // A checked item shows its check or radio mark in place of its icon.
        if (item.checked)
            DrawCheck(rt, item, iconBox, color);
        else if (item.icon >= 0)
            if (ISkinObj* icons = SkinOr(m_iconSkin, nullptr))
                icons->Draw(rt, CenteredIn(iconBox, icons->GetSkinSize()), item.icon);
    }
    const int offset = ScalePx(m_textOffset);
    // The text stops short of the hotkey and arrow columns, which MeasureColumns sizes the same
    // for every item.
    CRect text(iconBox.right + offset, rect.top, rect.right - offset - m_hotkeyColumn - m_arrowColumn, rect.bottom);
    // The previous colour is put back below so that this item's colour does not carry over into
    // later drawing.
    const COLORREF old = rt.SetTextColor(color);
    DrawMenuLabel(rt, m_font, m_scale, ParseMenuLabel(tr(item.text)), text, item.align);
    if (!item.hotkey.empty()) {
        // The hotkey sits right-aligned between the label's end and the arrow column.
        CRect keys(text.right + offset, rect.top, rect.right - m_arrowColumn - offset, rect.bottom);
        rt.DrawText(item.hotkey, keys, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    }
    rt.SetTextColor(old);
    if (item.HasSubMenu())
        DrawArrow(rt, CRect(rect.right - m_arrowColumn, rect.top, rect.right, rect.bottom), color);
}

void SMenuExPanel::DrawSeparator(SRenderTarget& rt, const CRect& rect)
{
    if (ISkinObj* skin = SkinOr(m_sepSkin, kSysMenuSkinSep)) {
        // The skin's height, at least 1 and at most the row's, centred on the row: a 2-pixel skin
        // in an 8-pixel row covers the centre line minus 1 to plus 1.
        const int h = std::min<int>(rect.Height(), std::max<int>(1, skin->GetSkinSize().cy));
        skin->Draw(rt, CRect(rect.left, rect.CenterPoint().y - h / 2, rect.right, rect.CenterPoint().y - h / 2 + h), 0);
        return;
    }
    const int y = rect.CenterPoint().y;
    // Without a skin the line starts after the icon column, so it lines up with the item text.
    rt.DrawLine(CPoint(rect.left + m_iconColumn + 2, y), CPoint(rect.right - 2, y), m_colorSep);
}

void SMenuExPanel::DrawCheck(SRenderTarget& rt, const SMenuItemData& item, const CRect& box, COLORREF color)
{
    // The check skin's states: 0 a check mark, 1 a radio dot.
    if (ISkinObj* skin = SkinOr(m_checkSkin, kSysMenuSkinCheck)) {
        skin->Draw(rt, CenteredIn(box, skin->GetSkinSize()), item.radio ? 1 : 0);
        return;
    }
    // Marks scale with the row: a 24-pixel box gives unit 3; the minimum of 2 keeps them visible
    // in short rows.
    const int unit = std::max(2, box.Height() / 8);
    const CPoint c = box.CenterPoint();
    if (item.radio) {
        // A radio dot: a square of side 2*unit with corner radius unit, so a circle, 6 pixels
        // across at unit 3.
        rt.FillRoundRect(CRect(c.x - unit, c.y - unit, c.x + unit, c.y + unit), CPoint(unit, unit), color);
        return;
    }
    cairo_t* cr = rt.Cairo();
    cairo_save(cr);
    cairo_set_source_rgba(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0, 1.0);
    // The stroke is 0.6 unit wide but never under 1.5 pixels.
    cairo_set_line_width(cr, std::max(1.5, unit * 0.6));
    cairo_move_to(cr, c.x - unit * 1.5, c.y);
    cairo_line_to(cr, c.x - unit * 0.4, c.y + unit * 1.1);
    cairo_line_to(cr, c.x + unit * 1.6, c.y - unit * 1.2);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void SMenuExPanel::DrawArrow(SRenderTarget& rt, const CRect& box, COLORREF color)
{
    if (ISkinObj* skin = SkinOr(m_arrowSkin, kSysMenuSkinArrow)) {
        skin->Draw(rt, CenteredIn(box, skin->GetSkinSize()), 0);
        return;
    }
    const int unit = std::max(2, box.Height() / 8);
    const CPoint c = box.CenterPoint();
    cairo_t* cr = rt.Cairo();
    cairo_save(cr);
    cairo_set_source_rgba(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0, 1.0);
    // A filled triangle pointing right, one unit wide and two tall, about the box centre.
    cairo_move_to(cr, c.x - unit / 2.0, c.y - unit);
    cairo_line_to(cr, c.x + unit / 2.0 + 1, c.y);
    cairo_line_to(cr, c.x - unit / 2.0, c.y + unit);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
}

} // namespace SOUI
