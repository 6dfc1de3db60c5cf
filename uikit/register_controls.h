#pragma once
// Registers the library's control classes with the application's factory,
// under their tags, in the order start-up relies on.

#include "soui/factory.h"

namespace SOUI {

void RegisterUikitControls(SObjectFactoryMgr& factory);

} // namespace SOUI
