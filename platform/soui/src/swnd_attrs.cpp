// The attributes every control understands.
#include "soui/app.h"
#include "soui/swnd.h"

namespace SOUI {

namespace {

HRESULT SetLayoutSize(SWindow& w, SLayoutSize& member, const std::wstring& value)
{
    SLayoutSize size;
    // The member changes only when the value parses.
    if (!SLayoutSize::Parse(value, size))
        return E_INVALIDARG;
    member = size;
    w.RequestRelayout();
    return S_OK;
}

HRESULT SetFour(SWindow& w, SLayoutSize (&member)[4], const std::wstring& value)
{
    if (!ParseLayoutRect(value, member))
        return E_INVALIDARG;
    w.RequestRelayout();
    return S_OK;
}

UINT AlignFlags(const std::wstring& value, UINT current, bool horizontal)
{
    const std::wstring v = ToLower(value);
    if (horizontal) {
        // The horizontal bits are cleared first; an unknown value leaves the text left-aligned,
        // e.g. "right" on DT_CENTER|DT_WORDBREAK gives DT_RIGHT|DT_WORDBREAK.
        current &= ~(DT_CENTER | DT_RIGHT);
        return current | (v == L"center" ? DT_CENTER : v == L"right" ? DT_RIGHT : DT_LEFT);
    }
    current &= ~(DT_VCENTER | DT_BOTTOM);
    // An unknown vertical value gives DT_VCENTER; "top" only clears the other bits.
    return current | (v == L"top" ? DT_TOP : v == L"bottom" ? DT_BOTTOM : DT_VCENTER);
}

} // namespace

HRESULT SWindow::SetAttribute(const std::wstring& name, const std::wstring& rawValue, bool loading)
{
    using W = SWindow;
    using V = const std::wstring&;
    static const AttrTable<SWindow> table = {
        {L"name",
         [](W& w, V v, bool) {
             w.m_name = v;
             // S_FALSE accepts the value without a repaint; only S_OK repaints at run time.
             return S_FALSE;
         }},
        // Style classes named at run time apply their attributes now (a
        // layout's own "class" is applied by InitFromXml, before the rest).
        {L"class",
         [](W& w, V v, bool loading) {
             for (const std::wstring& cls : SplitText(v, L','))
                 for (pugi::xml_attribute a = w.FindStyle(Trim(cls)).first_attribute(); a; a = a.next_attribute()) {
                     const std::wstring key = S_U82W(a.name());
                     // "class" and "layout" inside a style are skipped, so a style cannot pull
                     // itself in again.
                     if (ToLower(key) != L"class" && ToLower(key) != L"layout")
                         w.SetAttribute(key, S_U82W(a.value()), loading);
                 }
             // A style name that is not found contributes nothing and is not an error.
             return S_OK;
         }},
        {L"id",
         [](W& w, V v, bool) {
             int id = 0;
             if (ParseInt(v, id)) {
                 w.m_id = id;
                 return S_FALSE;
             }
             // A name from the named-id table.
             const int named = SApplication::getSingleton().GetUiDef().GetNamedId(v);
             // 0 means the name is not in the table, so a named id is never 0.
             if (named == 0)
                 return E_INVALIDARG;
             w.m_id = named;
             return S_FALSE;
         }},
        {L"cursor",
         [](W& w, V v, bool) {
             static const std::pair<const wchar_t*, CursorKind> kShapes[] = {
                 {L"arrow", CursorKind::Arrow},   {L"hand", CursorKind::Hand},     {L"ibeam", CursorKind::IBeam},
                 {L"sizewe", CursorKind::SizeWE}, {L"sizens", CursorKind::SizeNS}, {L"sizeall", CursorKind::SizeAll},
                 {L"wait", CursorKind::Wait}};
             for (const auto& [name, shape] : kShapes)
                 if (ToLower(v) == name) {
                     w.m_cursor = shape;
                     w.m_hasCursor = true;
                     return S_FALSE;
                 }
             return E_INVALIDARG;
         }},
        {L"data",
         [](W& w, V v, bool) {
             int data = 0;
             if (!ParseInt(v, data))
                 return E_INVALIDARG;
             // The value is sign-extended to pointer width, so -1 sets every bit.
             w.m_userData = static_cast<ULONG_PTR>(static_cast<LONG_PTR>(data));
             return S_FALSE;
         }},
        {L"pos",
         [](W& w, V v, bool) {
             std::vector<SPosItem> pos;
             if (!SLayoutParam::ParsePos(v, pos))
                 return E_INVALIDARG;
             w.m_layoutParam.pos = pos;
             w.RequestRelayout();
             if (w.m_parent != nullptr)
                 w.m_parent->RequestRelayout();
             return S_OK;
         }},
        {L"size",
         [](W& w, V v, bool) {
             auto parts = SplitText(v, L',');
             SLayoutSize cx, cy;
             // The value must have exactly two comma-separated parts, and neither field changes
             // unless both parse.
             if (parts.size() != 2 || !SLayoutSize::Parse(parts[0], cx) || !SLayoutSize::Parse(parts[1], cy))
                 return E_INVALIDARG;
             w.m_layoutParam.width = cx;
             w.m_layoutParam.height = cy;
             w.RequestRelayout();
             return S_OK;
         }},
        {L"width", [](W& w, V v, bool) { return SetLayoutSize(w, w.m_layoutParam.width, v); }},
        {L"height", [](W& w, V v, bool) { return SetLayoutSize(w, w.m_layoutParam.height, v); }},
        {L"extend", [](W& w, V v, bool) { return SetFour(w, w.m_layoutParam.extend, v); }},
        {L"padding", [](W& w, V v, bool) { return SetFour(w, w.m_padding, v); }},
        {L"margin", [](W& w, V v, bool) { return SetFour(w, w.m_margin, v); }},
        {L"weight",
         [](W& w, V v, bool) {
             wchar_t* end = nullptr;
             const float f = std::wcstof(v.c_str(), &end);
             // A value with no number, or a negative one, is rejected; text after the number is
             // ignored.
             if (end == v.c_str() || f < 0)
                 return E_INVALIDARG;
             w.m_layoutParam.weight = f;
             w.RequestRelayout();
             return S_OK;
         }},
        {L"layout_gravity",
         [](W& w, V v, bool) { return SLayoutParam::ParseGravity(v, w.m_layoutParam.gravity) ? S_OK : E_INVALIDARG; }},
        {L"layout",
         [](W& w, V v, bool) {
             auto layout = CreateLayout(v);
             // An unknown layout name keeps the current layout.
             if (!layout)
                 return E_INVALIDARG;
             w.SetLayout(std::move(layout));
             return S_OK;
         }},
        {L"visible",
         [](W& w, V v, bool) {
             w.SetVisible(ParseBool(v));
             return S_OK;
         }},
        {L"show",
         [](W& w, V v, bool) {
             w.SetVisible(ParseBool(v));
             return S_OK;
         }},
        {L"enable",
         [](W& w, V v, bool) {
             w.EnableWindow(ParseBool(v));
             return S_OK;
         }},
        {L"disable",
         [](W& w, V v, bool) {
             // The inverse of "enable": a true value disables the control and its subtree.
             w.EnableWindow(!ParseBool(v));
             return S_OK;
         }},
        {L"focusable", [](W& w, V v, bool) { return SetBoolAttr(w.m_focusable, v, S_FALSE); }},
        {L"msgtransparent", [](W& w, V v, bool) { return SetBoolAttr(w.m_msgTransparent, v, S_FALSE); }},
        {L"check",
         [](W& w, V v, bool) {
             w.SetCheck(ParseBool(v));
             return S_OK;
         }},
        {L"text",
         [](W& w, V v, bool) {
             w.SetWindowText(v);
             return S_OK;
         }},
        {L"tip",
         [](W& w, V v, bool) {
             w.SetToolTipText(v);
             // A tooltip change needs no repaint of the control.
             return S_FALSE;
         }},
        {L"trctx",
         [](W& w, V v, bool) {
             w.m_trContext = v;
             return S_FALSE;
         }},
        {L"font",
         [](W& w, V v, bool) {
             if (!SFontDesc::Parse(v, w.m_font))
                 return E_INVALIDARG;
             // The font changes the text's measured size, so the layout is redone.
             w.RequestRelayout();
             return S_OK;
         }},
        {L"colortext", [](W& w, V v, bool) { return SetColorAttr(w.m_textColors[0], v); }},
        {L"colortexthover", [](W& w, V v, bool) { return SetColorAttr(w.m_textColors[1], v); }},
        {L"colortextpush", [](W& w, V v, bool) { return SetColorAttr(w.m_textColors[2], v); }},
        {L"colortextdisable", [](W& w, V v, bool) { return SetColorAttr(w.m_textColors[3], v); }},
        {L"align",
         [](W& w, V v, bool) {
             w.m_textAlign = AlignFlags(v, w.m_textAlign, true);
             return S_OK;
         }},
        {L"valign",
         [](W& w, V v, bool) {
             w.m_textAlign = AlignFlags(v, w.m_textAlign, false);
             return S_OK;
         }},
        {L"dotted",
         [](W& w, V v, bool) {
             // "path" shortens in the middle, keeping a path's start and file name.
             w.m_textAlign &= ~(DT_END_ELLIPSIS | DT_PATH_ELLIPSIS);
             if (ToLower(Trim(v)) == L"path")
                 w.m_textAlign |= DT_PATH_ELLIPSIS;
             else if (ParseBool(v))
                 w.m_textAlign |= DT_END_ELLIPSIS;
             return S_OK;
         }},
        {L"multilines",
         [](W& w, V v, bool) {
             // Word break and single line are kept mutually exclusive.
             if (ParseBool(v))
                 w.m_textAlign = (w.m_textAlign & ~DT_SINGLELINE) | DT_WORDBREAK;
             else
                 w.m_textAlign = (w.m_textAlign | DT_SINGLELINE) & ~DT_WORDBREAK;
             w.RequestRelayout();
             return S_OK;
         }},
        {L"skin",
         [](W& w, V v, bool) {
             ISkinObj* skin = w.GetSkinByName(v);
             if (skin == nullptr)
                 return E_INVALIDARG;
             // The name is kept so OnScaleChanged can look the skin up again at a new scale; an
             // unknown name keeps the current skin.
             w.m_skinName = v;
             w.SetSkin(skin);
             return S_OK;
         }},
        {L"colorbkgnd", [](W& w, V v, bool) { return SetColorAttr(w.m_colorBkgnd, v); }},
        {L"colorborder", [](W& w, V v, bool) { return SetColorAttr(w.m_colorBorder, v); }},
        {L"round", [](W& w, V v, bool) { return SetIntAttr(w.m_round, v); }},
        {L"alpha",
         [](W& w, V v, bool) {
             int a = 0;
             // Only 0 to 255 fits the BYTE.
             if (!ParseInt(v, a) || a < 0 || a > 255)
                 return E_INVALIDARG;
             w.m_alpha = static_cast<BYTE>(a);
             return S_OK;
         }},
        {L"accel",
         [](W& w, V v, bool) {
             DWORD accel = 0;
             if (!ParseAccelerator(v, accel))
                 return E_INVALIDARG;
             // Each "accel" attribute adds one more accelerator; it reaches the container only if
             // one is set at that moment.
             w.m_accels.push_back(accel);
             w.RegisterAccel(accel);
             return S_FALSE;
         }},
        {L"scale",
         [](W& w, V v, bool) {
             int s = 0;
             if (!ParseInt(v, s) || s <= 0)
                 return E_INVALIDARG;
             // The new scale is broadcast to the whole subtree.
             w.SetScale(s);
             return S_OK;
         }},
    };
    // The value is resolved once here, so every handler below sees the referenced text.
    const std::wstring value = ResolveValue(rawValue);
    HRESULT hr = E_FAIL;
    // Names go first to this table, then to the layout, whose E_FAIL means the name is not its
    // own, and last to the base class.
    if (auto applied = table.Apply(*this, name, value, loading)) {
        hr = *applied;
    } else if (m_layout && (hr = m_layout->SetAttribute(name, value)) != E_FAIL) {
        // An attribute of the container's layout ("gravity", "interval").
        if (SUCCEEDED(hr))
            RequestRelayout();
    } else {
        // E_FAIL from here reports the name as unknown to the XML loader.
        hr = SObject::SetAttribute(name, value, loading);
    }
    // S_OK means the change shows: repaint when set at run time.
    if (hr == S_OK && !loading)
        Invalidate();
    return hr;
}

} // namespace SOUI
