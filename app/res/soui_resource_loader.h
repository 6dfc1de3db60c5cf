#pragma once
// SSouiResourceLoader: loads one kind of shared UI definition ("TYPE:name",
// e.g. "UIDEFGLOBAL:global_skin") from the program's resources into the
// application: the document's root holds one element of the loader's kind,
// which goes to the matching pool of the application's UI definition.

#include <string>

#include "soui/ref.h"
#include "soui/res_provider.h"
#include "win/module.h"

enum SouiResKind {
    SOUI_RES_STYLE = 0,       // "style": style classes
    SOUI_RES_THEME_STYLE = 1, // "themeStyle": the current theme's group of style classes
    SOUI_RES_SKIN = 2,        // "skin"
    SOUI_RES_COLOR = 3,       // "color": named colours
    SOUI_RES_STRING = 4,      // "string": named strings
};

class SSouiResourceLoader {
public:
    explicit SSouiResourceLoader(int kind) : m_kind(kind) {}
    // Takes the loader's provider out of the application's providers.
    ~SSouiResourceLoader();
    SSouiResourceLoader(const SSouiResourceLoader&) = delete;
    SSouiResourceLoader& operator=(const SSouiResourceLoader&) = delete;

    // 1 when the resource was read and its element handed over; 0 when the
    // name is not "TYPE:name", the resource is missing or unreadable, or it
    // has no element of the loader's kind. `instance` is the program's
    // module, whose resources the loader's provider reads.
    int Load(HINSTANCE instance, const std::wstring& name);

    int GetKind() const { return m_kind; }
    SOUI::IResProvider* GetProvider() const { return m_provider; }

private:
    int m_kind;
    SOUI::SAutoRefPtr<SOUI::IResProvider> m_provider;
};
