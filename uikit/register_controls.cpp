#include "uikit/register_controls.h"

#include "uikit/ctrl_icon_ex.h"
#include "uikit/ctrl_part.h"
#include "uikit/image_wnd_ex.h"

namespace SOUI {

void RegisterUikitControls(SObjectFactoryMgr& factory)
{
    factory.RegisterWindowClass<SCtrlPart>();
    factory.RegisterWindowClass<SCaptionEx>();
    factory.RegisterWindowClass<SImageWndEx>();
    factory.RegisterWindowClass<SCtrlIConEx>();
}

} // namespace SOUI
