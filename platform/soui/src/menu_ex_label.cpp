// Drawing an item's text with its key letter underlined, as desktop menus do.
#include <pango/pangocairo.h>

#include <cwctype>

#include "soui/font_pool.h"
#include "soui/menu_ex_wnd.h"

namespace SOUI {

namespace {

// Pango attribute indices are byte offsets into the UTF-8 text, so callers pass byte positions,
// not character counts.
PangoAttribute* Underline(std::size_t start, std::size_t end)
{
    PangoAttribute* attr = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
    attr->start_index = static_cast<guint>(start);
    attr->end_index = static_cast<guint>(end);
    return attr;
}

} // namespace

void DrawMenuLabel(SRenderTarget& rt, const SFontDesc& font, int scale, const SMenuLabel& label, const CRect& rect,
                   UINT align)
{
    // With an empty rectangle there is nowhere to draw, and a zero layout width would leave Pango
    // nothing to ellipsize against.
    if (rect.IsRectEmpty())
        return;
    std::wstring shown = label.shown;
    // Each line break is swapped for exactly one space, so the string keeps its length and
    // label.keyPos still points at the same character.
    for (wchar_t& c : shown)
        if (c == L'\n' || c == L'\r')
            c = L' ';
    const std::string utf8 = S_W2U8(shown);

    cairo_t* cr = rt.Cairo();
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* desc = SFontPool::Instance().CreateDescription(font, scale);
    pango_layout_set_font_description(layout, desc);
    // pango_layout_set_font_description keeps its own copy, so the description can be freed here.
    pango_font_description_free(desc);
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));

    PangoAttrList* attrs = pango_attr_list_new();
    if (font.underline)
        pango_attr_list_insert(attrs, Underline(0, utf8.size()));
    // A blank key letter cannot be typed, so it is not marked either.
    if (label.keyPos >= 0 && label.keyPos < static_cast<int>(shown.size()) && !std::iswspace(shown[label.keyPos])) {
        // The key letter's byte range is the UTF-8 length of the text before it, up to that plus
        // its own length: in "Öffnen" with keyPos 1, "Ö" takes 2 bytes, so bytes 2 to 3 are
        // underlined.
        const std::size_t start = S_W2U8(shown.substr(0, label.keyPos)).size();
        pango_attr_list_insert(attrs, Underline(start, start + S_W2U8(shown.substr(label.keyPos, 1)).size()));
    }
    pango_layout_set_attributes(layout, attrs);
    // The layout holds its own reference to the list, so only ours is dropped.
    pango_attr_list_unref(attrs);

    // Pango widths are in Pango units; with end ellipsizing, text wider than the rectangle ends in
    // an ellipsis instead of wrapping or overflowing.
    pango_layout_set_width(layout, rect.Width() * PANGO_SCALE);
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    pango_layout_set_alignment(layout, (align & DT_CENTER)  ? PANGO_ALIGN_CENTER
                                       : (align & DT_RIGHT) ? PANGO_ALIGN_RIGHT
                                                            : PANGO_ALIGN_LEFT);
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);

    const COLORREF color = rt.GetTextColor();
    cairo_save(cr);
    cairo_rectangle(cr, rect.left, rect.top, rect.Width(), rect.Height());
    cairo_clip(cr);
    cairo_set_source_rgba(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0,
                          GetAValue(color) / 255.0);
    // Vertically centred by pixel height: a 24-pixel rectangle and 16-pixel text start 4 pixels
    // below the top.
    cairo_move_to(cr, rect.left, rect.top + (rect.Height() - height) / 2);
    pango_cairo_show_layout(cr, layout);
    // Undoes the clip and source colour so later drawing on the same context is not affected.
    cairo_restore(cr);
    g_object_unref(layout);
}

} // namespace SOUI
