#pragma once
// Registers the service modules' own controls (the web view, the star
// rating) with the application's factory, after the library's controls.

#include "soui/factory.h"

void RegisterServiceControls(SOUI::SObjectFactoryMgr& factory);
