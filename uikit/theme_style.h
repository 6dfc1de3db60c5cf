#pragma once
// Themes and language packs. A theme is a named group of style classes; the
// process-wide theme name picks, in every "themeStyle" element, the group
// that applies:
//
//   <themeStyle>
//     <style theme="default"><class name="gts_mask_bkgnd" colorBkgnd="#33333388"/></style>
//     <style theme="dark"> ... </style>
//   </themeStyle>

#include <string>

#include <pugixml.hpp>

#include "soui/res_provider.h"
#include "soui/uidef.h"

namespace SOUI {

// "default" unless set.
void SetThemeName(const std::wstring& name);
std::wstring GetThemeName();

// Loads the first "style" group of `themeStyle` whose "theme" is the theme
// name into `pool` (null: the UI definition's own pool). -1 when the element
// is missing or empty, else 0 (also when no group matches). The caller's
// reference to the pool is left alone.
int ApplyThemeStyle(pugi::xml_node themeStyle, SStylePool* pool);

// The program's own compiled-in resources, as a provider the caller owns one
// reference of; null until the program has named where they come from.
IResProvider* CreateOwnResProvider();
// Names the maker of those providers (the program does, once, at start-up).
void SetOwnResProviderFactory(IResProvider* (*factory)());

// Installs two language packs given as (name, type) resources: the first
// sets the current language, the second only adds its texts; the packs' font
// entries apply to the font pool. The second is read with the program's own
// resources added to the application's for the read and taken away again
// afterwards. True only when both loaded.
bool LoadLanguage(const std::wstring& name1, const std::wstring& type1, const std::wstring& name2,
                  const std::wstring& type2);

} // namespace SOUI
