/*
 * Registers constructors for windows and skins under a key made from the kind and the lowercased
 * tag, and creates objects by tag. Window and skin tags with the same name never collide, and a
 * base tag can be stored with each entry.
 */
#include "soui/factory.h"

#include "soui/skin.h"
#include "soui/swnd.h"

namespace SOUI {

std::wstring SObjectFactoryMgr::Key(const std::wstring& tag, ObjectKind kind)
{
    // For example, the window tag "Button" becomes "w:button", and the same tag as a skin becomes
    // "s:button".
    return (kind == ObjectKind::Window ? L"w:" : L"s:") + ToLower(tag);
}

bool SObjectFactoryMgr::Register(const std::wstring& tag, ObjectKind kind, std::function<SObject*()> create,
                                 const std::wstring& baseTag, bool replace)
{
    const std::wstring key = Key(tag, kind);
    // An existing key is kept unless replace is set.
    if (!replace && m_entries.count(key) != 0)
        return false;
    m_entries[key] = Entry{std::move(create), baseTag, kind};
    return true;
}

bool SObjectFactoryMgr::RegisterFactory(const IObjectFactory& factory, bool replace)
{
    // The clone is shared with the stored creator, so the caller's factory object need not outlive
    // the registration.
    std::shared_ptr<const IObjectFactory> copy = factory.Clone();
    return Register(
        copy->GetTag(), copy->GetKind(), [copy] { return copy->NewObject(); }, copy->GetBaseTag(), replace);
}

bool SObjectFactoryMgr::Unregister(const std::wstring& tag, ObjectKind kind)
{
    return m_entries.erase(Key(tag, kind)) != 0;
}

bool SObjectFactoryMgr::HasClass(const std::wstring& tag, ObjectKind kind) const
{
    return m_entries.count(Key(tag, kind)) != 0;
}

std::wstring SObjectFactoryMgr::BaseTag(const std::wstring& tag, ObjectKind kind) const
{
    auto it = m_entries.find(Key(tag, kind));
    // An unknown tag gives an empty base tag.
    return it == m_entries.end() ? std::wstring() : it->second.baseTag;
}

SWindow* SObjectFactoryMgr::CreateWindowByTag(const std::wstring& tag) const
{
    auto it = m_entries.find(Key(tag, ObjectKind::Window));
    // The result is cast to the type its kind implies. An unknown tag gives nullptr.
    return it == m_entries.end() ? nullptr : static_cast<SWindow*>(it->second.create());
}

ISkinObj* SObjectFactoryMgr::CreateSkinByTag(const std::wstring& tag) const
{
    auto it = m_entries.find(Key(tag, ObjectKind::Skin));
    return it == m_entries.end() ? nullptr : static_cast<ISkinObj*>(it->second.create());
}

} // namespace SOUI
