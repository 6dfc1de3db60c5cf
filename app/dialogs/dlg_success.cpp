/*
 * Runs the batch-success dialog. Before the base handles WM_INITDIALOG, the OK button is widened
 * to fit its text. The OK and close buttons each end the dialog with their own code, and every
 * other event goes to the base.
 */
#include "dialogs/dlg_success.h"

#include "dialogs/text_button_width.h"
#include "res/names.h"
#include "res/resource_names.h"
#include "soui/events.h"
#include "ui/engine_ui.h"

using namespace SOUI;

SDlgSuccess::SDlgSuccess() : SDlgBase(R::layout::XML_SUCCESS) {}

bool SDlgSuccess::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // The button's text is longer in English than the layout's width allows.
    if (msg == WM_INITDIALOG)
        FitButtonToText(FindChildByName(R::name::btn_ok), 176);
    // The resize runs before the base sees WM_INITDIALOG, and every message still reaches the
    // base.
    return SDlgBase::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
}

bool SDlgSuccess::OnEvent(EventArgs& evt)
{
    if (evt.id == EventCmd::EventID) {
        if (evt.nameFrom == R::name::btn_close) {
            EndDialog(TIP_END_CLOSE);
            return true;
        }
        if (evt.nameFrom == R::name::btn_ok) {
            EndDialog(TIP_END_OK);
            return true;
        }
    }
    return SDlgBase::OnEvent(evt);
}
