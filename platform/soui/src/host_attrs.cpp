// The host window's own attributes of a layout root. They are read before the
// window exists; the root control takes the others.
#include "soui/host_wnd.h"

#include "soui/app.h"

namespace SOUI {

namespace {

// Accepts exactly two integers, which are stored as pixels with no scaling. For example, "400,300"
// sets member to 400x300. Input such as "400" or "1,2,3" returns E_INVALIDARG and leaves member as
// it was.
HRESULT SetSizePair(CSize& member, const std::wstring& value)
{
    std::vector<int> v;
    if (!ParseIntList(value, v) || v.size() != 2)
        return E_INVALIDARG;
    member = CSize(v[0], v[1]);
    return S_OK;
}

// Only the one bit changes. The call never fails, so any text that ParseBool reads as false clears
// the bit.
HRESULT SetFlag(DWORD& flags, DWORD bit, const std::wstring& value)
{
    flags = ParseBool(value) ? (flags | bit) : (flags & ~bit);
    return S_OK;
}

// "ICON_LOGO:32": an icon resource and its size; "TYPE:name:32" names the
// resource in full.
template <class Source>
HRESULT SetIconSource(Source& icon, const std::wstring& value)
{
    // The last colon separates the size, so "TYPE:name:32" splits into "TYPE:name" and "32". Text
    // with no colon, or text starting with one such as ":32", leaves no resource and is rejected.
    const std::size_t colon = value.rfind(L':');
    if (colon == std::wstring::npos || colon == 0)
        return E_INVALIDARG;
    int size = 0;
    // The size must parse and be positive, so "ICON_LOGO:0" is rejected. icon is written only
    // after every check has passed, so a bad value leaves it as it was.
    if (!ParseInt(Trim(value.substr(colon + 1)), size) || size <= 0)
        return E_INVALIDARG;
    const std::wstring res = value.substr(0, colon);
    // A bare name gets the ICON type. For example, "ICON_LOGO:32" gives resId "ICON:ICON_LOGO"
    // with size 32, while "PNG:logo:32" keeps "PNG:logo".
    icon.resId = res.find(L':') == std::wstring::npos ? L"ICON:" + res : res;
    icon.size = size;
    return S_OK;
}

} // namespace

const AttrTable<SHostWnd>& SHostWnd::WindowAttributes()
{
    using H = SHostWnd;
    using V = const std::wstring&;
    // Wrap and match-parent mean nothing for a window: such a side keeps its size.
    static const auto side = [](H& h, LONG& member, V v) {
        SLayoutSize len;
        // The length is turned into pixels at the root's current scale, so m_size holds pixels
        // rather than layout units.
        if (!SLayoutSize::Parse(v, len) || len.isSpecial())
            return E_INVALIDARG;
        member = len.toPixel(h.m_root.GetScale());
        return S_OK;
    };
    static const AttrTable<SHostWnd> table = {
        {L"width", [](H& h, V v, bool) { return side(h, h.m_size.cx, v); }},
        {L"height", [](H& h, V v, bool) { return side(h, h.m_size.cy, v); }},
        {L"size", [](H& h, V v, bool) { return SetSizePair(h.m_size, v); }},
        {L"minsize",
         [](H& h, V v, bool) {
             // In layout units, so that the minimum follows the window's scale.
             const std::vector<std::wstring> parts = SplitText(v, L',');
             // Both halves must parse and be plain lengths, as in "200,150". If either fails,
             // neither half of m_minSize is written.
             SLayoutSize pair[2];
             if (parts.size() != 2 || !SLayoutSize::Parse(Trim(parts[0]), pair[0]) ||
                 !SLayoutSize::Parse(Trim(parts[1]), pair[1]) || pair[0].isSpecial() || pair[1].isSpecial())
                 return E_INVALIDARG;
             h.m_minSize[0] = pair[0];
             h.m_minSize[1] = pair[1];
             return S_OK;
         }},
        {L"bigIcon", [](H& h, V v, bool) { return SetIconSource(h.m_icons[0], v); }},
        {L"smallIcon", [](H& h, V v, bool) { return SetIconSource(h.m_icons[1], v); }},
        {L"translucent", [](H& h, V v, bool) { return SetBoolAttr(h.m_translucent, v); }},
        {L"resizable", [](H& h, V v, bool) { return SetFlag(h.m_flags, NWF_RESIZABLE, v); }},
        {L"toolwindow", [](H& h, V v, bool) { return SetFlag(h.m_flags, NWF_TOOLWINDOW, v); }},
        {L"title",
         [](H& h, V v, bool) {
             h.m_title = h.m_root.tr(v);
             return S_OK;
         }},
        // The layout's name, not the root's.
        {L"name", [](H&, V, bool) { return S_FALSE; }},
    };
    return table;
}

// The pixel size is recomputed from the stored layout units on every call, so the same minimum
// gives larger pixels at a larger scale.
CSize SHostWnd::GetMinSize(int scale) const { return CSize(m_minSize[0].toPixel(scale), m_minSize[1].toPixel(scale)); }

void SHostWnd::ApplyIcons()
{
    // Entries with an empty resId are skipped, and icons that fail to load are logged and left
    // out. SetIcons runs only when at least one icon loaded, so a window whose icons all fail
    // keeps the ones it had.
    std::vector<SAutoRefPtr<SBitmap>> icons;
    for (const IconSource& source : m_icons) {
        if (source.resId.empty())
            continue;
        std::string data;
        SAutoRefPtr<SBitmap> icon;
        if (SApplication::getSingleton().LoadRawBuffer(source.resId, data))
            icon.Attach(SBitmap::LoadIcon(data, source.size));
        if (icon)
            icons.push_back(icon);
        else
            OutputDebugStringW((L"soui: cannot load icon " + source.resId + L"\n").c_str());
    }
    if (!icons.empty())
        Backend().SetIcons(m_hWnd, icons);
}

// InitFromXml uses this check to keep the window's own attributes off the root control.
bool SHostWnd::IsWindowAttribute(const std::wstring& name) { return WindowAttributes().Contains(name); }

// Each value goes through SObject::ResolveValue before the table applies it. This runs in CreateEx
// before the native window exists.
void SHostWnd::ReadWindowAttributes(pugi::xml_node xml)
{
    for (pugi::xml_attribute a = xml.first_attribute(); a; a = a.next_attribute())
        WindowAttributes().Apply(*this, S_U82W(a.name()), SObject::ResolveValue(S_U82W(a.value())), true);
}

} // namespace SOUI
