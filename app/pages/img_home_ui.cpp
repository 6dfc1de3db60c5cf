/*
 * Finds the start page's three controls by name; one missing from the layout stays null.
 */
#include "pages/img_home_ui.h"

#include "res/names.h"

void CImgHomeUI::FindControls()
{
    m_btnAddFile = FindChildByName(R::name::btn_add_file);
    m_btnAddDir = FindChildByName(R::name::btn_add_dir);
    m_btnDropAddFile = FindChildByName(R::name::btn_Drop_add_file);
}
