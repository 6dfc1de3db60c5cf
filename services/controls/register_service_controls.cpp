#include "controls/register_service_controls.h"

void RegisterServiceControls(SOUI::SObjectFactoryMgr&) {}
