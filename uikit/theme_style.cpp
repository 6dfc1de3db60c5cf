#include "uikit/theme_style.h"

#include <atomic>
#include <mutex>

#include "soui/app.h"

namespace SOUI {

namespace {

struct ThemeName {
    std::mutex lock;
    std::wstring name = L"default";
};

ThemeName& Theme()
{
    static ThemeName theme;
    return theme;
}

std::atomic<IResProvider* (*)()> g_ownResProviderFactory{nullptr};

// The pack's language name; empty when the XML is no pack.
std::wstring PackLanguage(const std::string& xml)
{
    STranslator pack;
    return pack.Load(xml) ? pack.Name() : std::wstring();
}

} // namespace

void SetThemeName(const std::wstring& name)
{
    std::lock_guard guard(Theme().lock);
    Theme().name = name;
}

std::wstring GetThemeName()
{
    std::lock_guard guard(Theme().lock);
    return Theme().name;
}

int ApplyThemeStyle(pugi::xml_node themeStyle, SStylePool* pool)
{
    if (!themeStyle || !themeStyle.first_child())
        return -1;
    const std::string theme = S_W2U8(GetThemeName());
    for (pugi::xml_node group = themeStyle.first_child(); group; group = group.next_sibling()) {
        if (group.type() != pugi::node_element || std::string(group.name()) != "style" ||
            theme != group.attribute("theme").value())
            continue;
        // The pool is the caller's (or the definition's): no reference is taken or dropped.
        SStylePool* target = pool != nullptr ? pool : SApplication::getSingleton().GetUiDef().GetStylePool();
        target->Load(group);
        break;
    }
    return 0;
}

IResProvider* CreateOwnResProvider()
{
    IResProvider* (*factory)() = g_ownResProviderFactory.load();
    return factory != nullptr ? factory() : nullptr;
}

void SetOwnResProviderFactory(IResProvider* (*factory)()) { g_ownResProviderFactory = factory; }

bool LoadLanguage(const std::wstring& name1, const std::wstring& type1, const std::wstring& name2,
                  const std::wstring& type2)
{
    SApplication& app = SApplication::getSingleton();
    STranslatorMgr& translator = app.GetTranslator();
    std::string xml;
    const bool first = app.LoadRawBuffer(type1 + L":" + name1, xml) && translator.InstallTranslator(xml);
    if (first)
        translator.SetLanguage(PackLanguage(xml));
    // The second pack adds its texts to the language in force. It is read
    // with the program's own resources in place, and only for the read.
    const std::wstring language = translator.GetLanguage();
    SAutoRefPtr<IResProvider> own;
    own.Attach(CreateOwnResProvider());
    app.AddResProvider(own);
    const bool second = app.LoadRawBuffer(type2 + L":" + name2, xml) && translator.InstallTranslator(xml);
    app.RemoveResProvider(own);
    if (second && !language.empty())
        translator.SetLanguage(language);
    if (first || second)
        app.NotifyLanguageChanged();
    return first && second;
}

} // namespace SOUI
