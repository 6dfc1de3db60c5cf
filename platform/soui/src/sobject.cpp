/*
 * Applies XML attributes to objects in a fixed order of precedence, so a later source overrides an
 * earlier one. The order is the tag's defaults (its most basic base tag first), then "layout",
 * then the styles listed in "class", then the element's own attributes. Each value has its "@"
 * references resolved before SetAttribute sees it. The small Set*Attr helpers parse a value into a
 * member and return the caller's chosen result, which lets a caller decide whether the change
 * needs a repaint.
 */
#include "soui/sobject.h"

#include "soui/app.h"

namespace SOUI {

namespace {

void ApplyAttributes(SObject& obj, pugi::xml_node node, bool skipClassAndLayout)
{
    // With skipClassAndLayout false, as for the tag defaults, "class" and "layout" reach
    // SetAttribute like any other name.
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        const std::wstring name = S_U82W(a.name());
        const std::wstring key = ToLower(name);
        if (skipClassAndLayout && (key == L"class" || key == L"layout"))
            continue;
        // References ("@string/x", ...) resolve here, whatever class takes the value.
        const HRESULT hr = obj.SetAttribute(name, SObject::ResolveValue(S_U82W(a.value())), true);
        // E_FAIL, the base SObject result, marks a name no class took; any other failure marks a
        // bad value.
        if (FAILED(hr))
            OutputDebugStringW((L"soui: <" + std::wstring(obj.GetObjectClass()) + L"> attribute " + name + L"=\"" +
                                S_U82W(a.value()) + L"\" " + (hr == E_FAIL ? L"unknown\n" : L"invalid\n"))
                                   .c_str());
    }
}

} // namespace

// The root of every SetAttribute chain: E_FAIL here means no class recognised the name.
HRESULT SObject::SetAttribute(const std::wstring&, const std::wstring&, bool) { return E_FAIL; }

bool SObject::InitFromXml(pugi::xml_node node)
{
    if (!node)
        return false;
    SUiDef& uidef = SApplication::getSingleton().GetUiDef();
    // Defaults of the tag and its base tags, most basic first.
    std::vector<std::wstring> chain;
    auto& factory = SApplication::getSingleton().GetFactory();
    // The chain is capped at 16 tags. It stops when the factory gives no base or names the tag
    // itself as its own base, so a base cycle cannot loop forever.
    for (std::wstring tag = ToLower(S_U82W(node.name())); !tag.empty() && chain.size() < 16;) {
        chain.insert(chain.begin(), tag);
        std::wstring base = factory.BaseTag(tag, ObjectKind::Window);
        if (base.empty() || ToLower(base) == tag)
            break;
        tag = ToLower(base);
    }
    for (const auto& tag : chain)
        ApplyAttributes(*this, uidef.GetObjDefAttr(tag), false);
    if (pugi::xml_attribute layout = node.attribute("layout"))
        SetAttribute(L"layout", S_U82W(layout.value()), true);
    // Styles named by "class" (several may be listed, separated by commas).
    if (pugi::xml_attribute cls = node.attribute("class"))
        for (const auto& name : SplitText(S_U82W(cls.value()), L','))
            ApplyAttributes(*this, FindStyle(Trim(name)), true);
    ApplyAttributes(*this, node, true);
    return true;
}

pugi::xml_node SObject::FindStyle(const std::wstring& name) const
{
    return SApplication::getSingleton().GetUiDef().GetStyle(name);
}

std::wstring SObject::ResolveValue(const std::wstring& value)
{
    // Only values starting with '@' are references; with no application object they pass through
    // unchanged.
    if (value.empty() || value[0] != L'@')
        return value;
    SApplication* app = SApplication::getSingletonPtr();
    return app == nullptr ? value : app->GetUiDef().Resolve(value);
}

HRESULT SetIntAttr(int& member, const std::wstring& value, HRESULT onChange)
{
    int v = 0;
    // On a parse failure the member keeps its old value.
    if (!ParseInt(value, v))
        return E_INVALIDARG;
    member = v;
    return onChange;
}

HRESULT SetBoolAttr(bool& member, const std::wstring& value, HRESULT onChange)
{
    // A boolean never fails to parse here, so this always returns onChange.
    member = ParseBool(value);
    return onChange;
}

HRESULT SetColorAttr(COLORREF& member, const std::wstring& value, HRESULT onChange)
{
    COLORREF c = 0;
    if (!ParseColor(value, c))
        return E_INVALIDARG;
    member = c;
    return onChange;
}

} // namespace SOUI
