#pragma once
// A resource provider over the program's own compiled-in resources: the
// layouts, UI definitions, menus and language packs of resources/res and the
// pictures. Each call makes a new provider; several may read the same
// tables at once.

#include "soui/res_provider.h"

// The caller owns one reference.
SOUI::IResProvider* CreateProgramResProvider();
