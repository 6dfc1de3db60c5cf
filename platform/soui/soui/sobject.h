#pragma once
// The base of everything built from XML: a class name with its chain of base
// classes, and one attribute protocol.
//
// SetAttribute answers S_OK when the object must repaint, S_FALSE when it need
// not, E_INVALIDARG for a value it cannot read and E_FAIL for a name no class
// of the chain knows. Names compare without regard to case.

#include <initializer_list>
#include <optional>
#include <unordered_map>

#include <pugixml.hpp>

#include "soui/types.h"
#include "soui/values.h"

namespace SOUI {

class SObject {
public:
    virtual ~SObject() = default;

    static const wchar_t* GetClassName() { return L"object"; }
    virtual const wchar_t* GetObjectClass() const { return GetClassName(); }
    // True for the object's own class name and those of its bases.
    virtual bool IsClass(const std::wstring& name) const { return ToLower(name) == L"object"; }

    virtual HRESULT SetAttribute(const std::wstring& name, const std::wstring& value, bool loading);
    // Applies the default attributes of the tag, then the styles named by the
    // node's "class" attribute, then the node's own attributes.
    virtual bool InitFromXml(pugi::xml_node node);
    virtual void OnInitFinished(pugi::xml_node) {}
    // The style class `name` as this object sees it (an empty node when unknown).
    virtual pugi::xml_node FindStyle(const std::wstring& name) const;

    // Reads an attribute value, resolving references such as "@string/name".
    static std::wstring ResolveValue(const std::wstring& value);
};

// Declares a class's name and its place in the chain.
#define SOUI_CLASS_NAME(Base, Name)                                                                                    \
public:                                                                                                                \
    static const wchar_t* GetClassName() { return Name; }                                                              \
    const wchar_t* GetObjectClass() const override { return Name; }                                                    \
    bool IsClass(const std::wstring& n) const override                                                                 \
    {                                                                                                                  \
        return ToLower(n) == ToLower(std::wstring(Name)) || Base::IsClass(n);                                          \
    }

// One table of attribute setters per class, chained to the base class by the
// class's SetAttribute.
template <class T>
class AttrTable {
public:
    using Setter = HRESULT (*)(T&, const std::wstring&, bool);
    AttrTable(std::initializer_list<std::pair<const wchar_t*, Setter>> entries)
    {
        for (const auto& [name, fn] : entries)
            m_setters.emplace(ToLower(name), fn);
    }
    std::optional<HRESULT> Apply(T& obj, const std::wstring& name, const std::wstring& value, bool loading) const
    {
        auto it = m_setters.find(ToLower(name));
        if (it == m_setters.end())
            return std::nullopt;
        return it->second(obj, value, loading);
    }
    bool Contains(const std::wstring& name) const { return m_setters.contains(ToLower(name)); }

private:
    std::unordered_map<std::wstring, Setter> m_setters;
};

// Helpers for setters: parse into a member and answer the protocol's code.
HRESULT SetIntAttr(int& member, const std::wstring& value, HRESULT onChange = S_OK);
HRESULT SetBoolAttr(bool& member, const std::wstring& value, HRESULT onChange = S_OK);
HRESULT SetColorAttr(COLORREF& member, const std::wstring& value, HRESULT onChange = S_OK);
// Parses a whole number and answers what `apply` answers for it (it may
// still refuse the number); E_INVALIDARG when the value is no number.
template <class Apply>
HRESULT ApplyIntAttr(const std::wstring& value, Apply apply)
{
    int n = 0;
    if (!ParseInt(value, n))
        return E_INVALIDARG;
    return apply(n);
}

} // namespace SOUI
