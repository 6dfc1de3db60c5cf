// The menu level's window and the sizes of its items.
#include "soui/menu_ex_wnd.h"

#include <cwctype>

#include "soui/app.h"

namespace SOUI {

namespace {

HRESULT SetSize(SLayoutSize& member, const std::wstring& value)
{
    // Unparsable values and special sizes are refused with E_INVALIDARG, and the member keeps its
    // previous value.
    SLayoutSize size;
    if (!SLayoutSize::Parse(value, size) || size.isSpecial())
        return E_INVALIDARG;
    member = size;
    return S_OK;
}

HRESULT SetSkinName(std::wstring& member, const std::wstring& value)
{
    // Only the name is stored; SkinOr looks it up at draw time, and an empty name falls back to
    // the system skin.
    member = value;
    return S_OK;
}

} // namespace

// Splits "&"-marked text into shown text and key: "Save &As" gives "Save As", keyPos 5 and key
// 'a'; "A&&B" gives "A&B" with no key; a lone trailing "&" stays as a literal character.
SMenuLabel ParseMenuLabel(const std::wstring& text)
{
    SMenuLabel label;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'&' && i + 1 < text.size()) {
            ++i;
            // Only the first undoubled marker sets the key; later markers still lose their "&" but
            // set nothing.
            if (text[i] != L'&' && label.keyPos < 0) {
                label.keyPos = static_cast<int>(label.shown.size());
                // Lower-cased so that ItemFromMnemonic, which lower-cases the typed character,
                // matches either case.
                label.key = static_cast<wchar_t>(std::towlower(text[i]));
            }
        }
        label.shown.push_back(text[i]);
    }
    return label;
}

std::wstring StripMnemonic(const std::wstring& text, wchar_t* mnemonic)
{
    SMenuLabel label = ParseMenuLabel(text);
    if (mnemonic != nullptr)
        *mnemonic = label.key;
    // The shown text is moved out of the local label instead of copied.
    return std::move(label.shown);
}

HRESULT SMenuExPanel::SetAttribute(const std::wstring& name, const std::wstring& rawValue, bool loading)
{
    using P = SMenuExPanel;
    using V = const std::wstring&;
    static const AttrTable<SMenuExPanel> table = {
        {L"itemHeight", [](P& p, V v, bool) { return SetSize(p.m_itemHeight, v); }},
        {L"sepHeight", [](P& p, V v, bool) { return SetSize(p.m_sepHeight, v); }},
        {L"minWidth", [](P& p, V v, bool) { return SetSize(p.m_minWidth, v); }},
        {L"textOffset", [](P& p, V v, bool) { return SetSize(p.m_textOffset, v); }},
        {L"subMenuOffset", [](P& p, V v, bool) { return SetSize(p.m_subMenuOffset, v); }},
        // The window's own (see SMenuExWnd), not the panel's.
        {L"translucent", [](P&, V, bool) { return S_FALSE; }},
        // Kept for help lookups; the kit has no help system.
        {L"contextHelpId", [](P& p, V v, bool) { return SetIntAttr(p.m_contextHelpId, v, S_FALSE); }},
        {L"iconSkin", [](P& p, V v, bool) { return SetSkinName(p.m_iconSkin, v); }},
        {L"checkSkin", [](P& p, V v, bool) { return SetSkinName(p.m_checkSkin, v); }},
        {L"sepSkin", [](P& p, V v, bool) { return SetSkinName(p.m_sepSkin, v); }},
        {L"arrowSkin", [](P& p, V v, bool) { return SetSkinName(p.m_arrowSkin, v); }},
        {L"itemSkin", [](P& p, V v, bool) { return SetSkinName(p.m_itemSkin, v); }},
        {L"colorItemHover", [](P& p, V v, bool) { return SetColorAttr(p.m_colorHover, v); }},
        {L"colorSep", [](P& p, V v, bool) { return SetColorAttr(p.m_colorSep, v); }},
    };
    // Values are resolved before the table sees them, and names the table does not know go on to
    // SWindow.
    const std::wstring value = ResolveValue(rawValue);
    if (auto applied = table.Apply(*this, name, value, loading))
        return *applied;
    return SWindow::SetAttribute(name, value, loading);
}

ISkinObj* SMenuExPanel::SkinOr(const std::wstring& own, const wchar_t* system) const
{
    // The menu's own skin wins when named and found; an unknown name falls through to the system
    // skin, and with no system name the result is null.
    if (!own.empty())
        if (ISkinObj* skin = GetSkinByName(own))
            return skin;
    return system != nullptr ? GetSkinByName(system) : nullptr;
}

int SMenuExPanel::ItemHeight(const SMenuItemData& item) const
{
    // At least 1 pixel, so a zero or negative size cannot collapse rows that ItemRect, SetScroll
    // and MeasureMenu add up.
    if (!item.separator)
        return std::max(1, ScalePx(m_itemHeight));
    return std::max(1, ScalePx(m_sepHeight));
}

void SMenuExPanel::MeasureColumns()
{
    const int height = ScalePx(m_itemHeight);
    // Columns are recomputed from scratch, so items changed since the last pass do not leave stale
    // widths behind.
    m_iconColumn = m_hotkeyColumn = m_arrowColumn = 0;
    for (const SMenuItemData& item : m_items) {
        if (item.separator)
            continue;
        // Any item with an icon, check or radio mark gives every row a square icon column as wide
        // as an item is tall.
        if (item.icon >= 0 || item.checked || item.radio)
            m_iconColumn = height;
        if (item.HasSubMenu())
            m_arrowColumn = std::max(height / 2, 8);
        if (!item.hotkey.empty())
            m_hotkeyColumn = std::max<int>(m_hotkeyColumn, MeasureTextExtent(item.hotkey, m_font, m_scale).cx +
                                                               ScalePx(m_textOffset) * 2);
    }
}

CSize SMenuExPanel::MeasureMenu()
{
    MeasureColumns();
    const CRect pad = GetPadding();
    int textWidth = 0;
    int height = 0;
    for (const SMenuItemData& item : m_items) {
        height += ItemHeight(item);
        if (!item.separator)
            textWidth = std::max<int>(textWidth, MeasureTextExtent(StripMnemonic(tr(item.text)), m_font, m_scale).cx);
    }
    // Padding, columns, the text offset on both sides of the widest label, and the hotkey and
    // arrow columns add up; minWidth raises the result but never shrinks it.
    const int width =
        pad.left + pad.right + m_iconColumn + ScalePx(m_textOffset) * 2 + textWidth + m_hotkeyColumn + m_arrowColumn;
    return CSize(std::max(width, ScalePx(m_minWidth)), pad.top + pad.bottom + height);
}

int SMenuExPanel::ItemFromMnemonic(wchar_t ch) const
{
    const wchar_t wanted = static_cast<wchar_t>(std::towlower(ch));
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        wchar_t key = 0;
        // The comma expression fills key first and then compares it; separators are skipped, but
        // disabled items can match, so callers check selectability.
        if (!m_items[i].separator && (StripMnemonic(tr(m_items[i].text), &key), key == wanted))
            return i;
    }
    return -1;
}

void SMenuExPanel::SetHot(int index)
{
    if (index == m_hot)
        return;
    // Both the old and the new row are repainted; ItemRect gives an empty rectangle for -1.
    InvalidateRect(ItemRect(m_hot));
    m_hot = index;
    InvalidateRect(ItemRect(m_hot));
}

SMenuExWnd::SMenuExWnd(pugi::xml_node style, const std::vector<SMenuItemData>& items, int scale)
    : m_panel(new SMenuExPanel(items)), m_scale(scale)
{
    // The kit's defaults first, so that the menu's styles and attributes win.
    m_panel->SetScale(scale);
    // System border skin when the kit defines one, otherwise a white panel with a grey border.
    if (SApplication::getSingleton().GetUiDef().GetSkin(kSysMenuSkinBorder) != nullptr) {
        m_panel->SetAttribute(L"skin", kSysMenuSkinBorder, true);
    } else {
        m_panel->SetAttribute(L"colorBkgnd", L"#ffffff", true);
        m_panel->SetAttribute(L"colorBorder", L"#c4c4c4", true);
    }
    m_panel->SetAttribute(L"padding", L"2", true);
    pugi::xml_document doc;
    // The style is copied so that forcing "pos" to fill the window leaves the caller's node
    // unchanged.
    pugi::xml_node node = doc.append_copy(style);
    node.remove_attribute("pos");
    node.append_attribute("pos") = "0,0,-0,-0";
    m_panel->InitFromXml(node);
    // Measured once here; the pop-up's size comes from this value.
    m_menuSize = m_panel->MeasureMenu();
    // "translucent" on the root or its class makes the pop-up see-through
    // outside what its skin draws (a rounded panel in a soft shadow), as
    // drop-down lists are.
    const auto attrs = StyledAttributes(style);
    if (const auto it = attrs.find(L"translucent"); it != attrs.end())
        m_translucent = ParseBool(it->second);
}

SMenuExWnd::~SMenuExWnd()
{
    // Until Open inserts the panel into the window's tree, this object destroys it; afterwards it
    // is left to the tree.
    if (!m_panelInTree)
        m_panel->DestroyWindow();
}

bool SMenuExWnd::Open(HWND owner, const CRect& rect)
{
    // If creation fails the panel stays out of the tree and Open returns false.
    if (CreateEx(owner, NWF_POPUP | NWF_NOACTIVATE | NWF_TOPMOST | NWF_TOOLWINDOW, rect.left, rect.top, rect.Width(),
                 rect.Height()) == nullptr)
        return false;
    m_root.SetScale(m_scale);
    m_root.InsertChild(m_panel);
    // Set only after insertion, so the destructor knows the panel is no longer its own to destroy.
    m_panelInTree = true;
    // Placed now: input may come before the first paint lays the window out.
    m_panel->Move(GetClientRect());
    m_root.RequestRelayout();
    ShowWindow(SW_SHOWNOACTIVATE);
    return true;
}

} // namespace SOUI
