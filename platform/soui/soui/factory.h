#pragma once
// Creates controls and skins by XML tag (case-insensitive).

#include <functional>
#include <map>
#include <string>

#include "soui/sobject.h"

namespace SOUI {

class SWindow;
class ISkinObj;

enum class ObjectKind { Window, Skin };

class SObjectFactoryMgr {
public:
    struct Entry {
        std::function<SObject*()> create;
        std::wstring baseTag;
        ObjectKind kind;
    };

    // Registers a creator; with replace false an existing tag is kept.
    // Returns whether the creator is now the one registered.
    bool Register(const std::wstring& tag, ObjectKind kind, std::function<SObject*()> create,
                  const std::wstring& baseTag, bool replace);
    bool Unregister(const std::wstring& tag, ObjectKind kind);
    bool HasClass(const std::wstring& tag, ObjectKind kind) const;
    std::wstring BaseTag(const std::wstring& tag, ObjectKind kind) const;

    SWindow* CreateWindowByTag(const std::wstring& tag) const;
    ISkinObj* CreateSkinByTag(const std::wstring& tag) const;

    template <class T>
    bool RegisterWindowClass(bool replace = false)
    {
        return Register(
            T::GetClassName(), ObjectKind::Window, [] { return static_cast<SObject*>(new T); }, BaseTagOf<T>(),
            replace);
    }
    template <class T>
    bool RegisterSkinClass(bool replace = false)
    {
        return Register(
            T::GetClassName(), ObjectKind::Skin, [] { return static_cast<SObject*>(new T); }, BaseTagOf<T>(L"skin"),
            replace);
    }

private:
    template <class T>
    static std::wstring BaseTagOf(const wchar_t* fallback = L"window")
    {
        if constexpr (requires { typename T::BaseClass; })
            return T::BaseClass::GetClassName();
        else
            return fallback;
    }
    static std::wstring Key(const std::wstring& tag, ObjectKind kind);
    std::map<std::wstring, Entry> m_entries;
};

} // namespace SOUI
