/*
 * Only builds the overlay from its layout; its behaviour comes from the base.
 */
#include "main_wnd/dlg_modal.h"

#include "res/resource_names.h"

SDlgMoDal::SDlgMoDal() : SOUI::SDlgBaseWnd(R::layout::XML_MODALDLG) {}
