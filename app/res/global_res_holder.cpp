/*
 * Builds the four shared resource loaders and drops them again. The string loader is never created
 * here, so Release resets it while it is empty.
 */
#include "res/global_res_holder.h"

#include "res/resource_names.h"

void SGlobalResHolder::Load(HINSTANCE instance)
{
    // Each make_shared replaces a loader from an earlier Load; the old one goes when its last
    // owner lets go.
    m_skin = std::make_shared<SSouiResourceLoader>(SOUI_RES_SKIN);
    m_style = std::make_shared<SSouiResourceLoader>(SOUI_RES_STYLE);
    m_color = std::make_shared<SSouiResourceLoader>(SOUI_RES_COLOR);
    m_themeStyle = std::make_shared<SSouiResourceLoader>(SOUI_RES_THEME_STYLE);
    // Skins first: the styles and theme styles name them.
    m_skin->Load(instance, R::uidefglobal::global_skin);
    m_style->Load(instance, R::uidefglobal::global_style);
    m_color->Load(instance, R::uidefglobal::global_color);
    m_themeStyle->Load(instance, R::uidefglobal::global_theme_style);
}

void SGlobalResHolder::Release()
{
    m_skin.reset();
    m_style.reset();
    m_string.reset();
    m_color.reset();
    m_themeStyle.reset();
}
