#pragma once
// SGlobalResHolder: the shared skins, styles, colours and theme styles of
// every window ("UIDEFGLOBAL:*"), loaded once at start-up before the first
// window and released at shutdown before the application goes.

#include <memory>

#include "res/soui_resource_loader.h"

class SGlobalResHolder {
public:
    // Creates the skin, style, colour and theme-style loaders (replacing any
    // held) and loads the four shared definitions with them; a definition
    // that does not load is left out.
    void Load(HINSTANCE instance);
    // Drops the loaders (skin, style, string, colour, theme style); each one
    // destroyed takes its provider out of the application.
    void Release();

    const std::shared_ptr<SSouiResourceLoader>& GetSkinLoader() const { return m_skin; }
    const std::shared_ptr<SSouiResourceLoader>& GetStyleLoader() const { return m_style; }
    const std::shared_ptr<SSouiResourceLoader>& GetThemeStyleLoader() const { return m_themeStyle; }
    const std::shared_ptr<SSouiResourceLoader>& GetStringLoader() const { return m_string; }
    const std::shared_ptr<SSouiResourceLoader>& GetColorLoader() const { return m_color; }

private:
    std::shared_ptr<SSouiResourceLoader> m_skin;
    std::shared_ptr<SSouiResourceLoader> m_style;
    std::shared_ptr<SSouiResourceLoader> m_themeStyle;
    std::shared_ptr<SSouiResourceLoader> m_string; // not loaded: the strings come with "uidef:xml_init"
    std::shared_ptr<SSouiResourceLoader> m_color;
};
