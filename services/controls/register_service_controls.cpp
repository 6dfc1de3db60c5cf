#include "controls/register_service_controls.h"

#include "web/wke_webkit.h"

void RegisterServiceControls(SOUI::SObjectFactoryMgr& factory) { factory.RegisterWindowClass<SOUI::SWkeWebkit>(); }
