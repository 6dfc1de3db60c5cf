/*
 * Registers the library's thirteen control classes with the application's factory, each through
 * its type as the template argument, one after another in the listed order.
 */
#include "uikit/register_controls.h"

#include "uikit/combo_box_ex.h"
#include "uikit/combo_search.h"
#include "uikit/ctrl_edit_ex.h"
#include "uikit/ctrl_header_ctrl.h"
#include "uikit/ctrl_icon_ex.h"
#include "uikit/ctrl_part.h"
#include "uikit/header_ctrl_ex.h"
#include "uikit/image_wnd_ex.h"
#include "uikit/list_box_ex.h"
#include "uikit/list_search.h"
#include "uikit/mclistview_ex.h"
#include "uikit/search_edit.h"

namespace SOUI {

void RegisterUikitControls(SObjectFactoryMgr& factory)
{
    // The calls run in a fixed order; a new control needs its header included above and a line in
    // this list.
    factory.RegisterWindowClass<SMCListViewEx>();
    factory.RegisterWindowClass<SHeaderCtrlEx>();
    factory.RegisterWindowClass<SCtrlPart>();
    factory.RegisterWindowClass<SCaptionEx>();
    factory.RegisterWindowClass<SCtrlEditEx>();
    factory.RegisterWindowClass<SListBoxEx>();
    factory.RegisterWindowClass<SComboBoxEx>();
    factory.RegisterWindowClass<SListSearch>();
    factory.RegisterWindowClass<SSearchEdit>();
    factory.RegisterWindowClass<SComboSearch>();
    factory.RegisterWindowClass<SCtrlHeaderCtrl>();
    factory.RegisterWindowClass<SImageWndEx>();
    factory.RegisterWindowClass<SCtrlIConEx>();
}

} // namespace SOUI
