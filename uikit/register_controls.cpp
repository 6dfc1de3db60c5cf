#include "uikit/register_controls.h"

#include "uikit/ctrl_part.h"

namespace SOUI {

void RegisterUikitControls(SObjectFactoryMgr& factory)
{
    factory.RegisterWindowClass<SCtrlPart>();
    factory.RegisterWindowClass<SCaptionEx>();
}

} // namespace SOUI
