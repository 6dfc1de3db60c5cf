#pragma once
// The layouts of the library's own windows (the tip windows), compiled in.

#include "soui/app.h"

namespace SOUI {

void AddUikitResources(SApplication& app);

} // namespace SOUI
