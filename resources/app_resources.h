#pragma once
// The program's own resources, compiled in at build time.

#include <cstddef>

#include "soui/res_provider.h"

// Layouts, UI definitions, menus and language packs (resources/res).
const SOUI::EmbeddedResource* AppResources(std::size_t* count);
// The pictures (resources/images), at 100 %.
const SOUI::EmbeddedResource* AppImageResources(std::size_t* count);

namespace SOUI {
class SApplication;
}

// Adds both tables to the application's resources.
void AddAppResources(SOUI::SApplication& app);
