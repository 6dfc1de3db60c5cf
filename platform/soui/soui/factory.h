#pragma once
// Creates controls and skins by XML tag (case-insensitive).

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "soui/sobject.h"

namespace SOUI {

class SWindow;
class ISkinObj;

enum class ObjectKind { Window, Skin };

// What the manager keeps of one class: its tag and kind, the tag of the
// class it derives from, and how to make a new one.
class IObjectFactory {
public:
    virtual ~IObjectFactory() = default;
    virtual std::wstring GetTag() const = 0;
    virtual ObjectKind GetKind() const = 0;
    virtual std::wstring GetBaseTag() const = 0;
    virtual SObject* NewObject() const = 0;
    virtual std::unique_ptr<IObjectFactory> Clone() const = 0;
};

// The factory of class T: T's own tag, and the tag of T::BaseClass when T
// names one (else "window" for a window, "skin" for a skin).
template <class T, ObjectKind KIND>
class TplSObjectFactory : public IObjectFactory {
public:
    std::wstring GetTag() const override { return T::GetClassName(); }
    ObjectKind GetKind() const override { return KIND; }
    std::wstring GetBaseTag() const override
    {
        if constexpr (requires { typename T::BaseClass; })
            return T::BaseClass::GetClassName();
        else
            return KIND == ObjectKind::Window ? L"window" : L"skin";
    }
    SObject* NewObject() const override { return new T; }
    std::unique_ptr<IObjectFactory> Clone() const override { return std::make_unique<TplSObjectFactory>(*this); }
};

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

    // Registers a copy of the factory, as Register does.
    bool RegisterFactory(const IObjectFactory& factory, bool replace);

    template <class T>
    bool RegisterWindowClass(bool replace = false)
    {
        return RegisterFactory(TplSObjectFactory<T, ObjectKind::Window>(), replace);
    }
    template <class T>
    bool RegisterSkinClass(bool replace = false)
    {
        return RegisterFactory(TplSObjectFactory<T, ObjectKind::Skin>(), replace);
    }

private:
    static std::wstring Key(const std::wstring& tag, ObjectKind kind);
    std::map<std::wstring, Entry> m_entries;
};

} // namespace SOUI
