/*
 * Each runner builds its dialog on the stack and returns its modal end code; the settings dialog's
 * thread choice is sized by the machine's hardware thread count.
 */
#include "dialogs/dlg_cmn_set.h"
#include "dialogs/dlg_error_file.h"
#include "dialogs/dlg_success.h"
#include "dialogs/run_dialogs.h"
#include "params/img_param.h"

int RunErrorFileDialog(HWND owner, CAdtrError& errors)
{
    SDlgErrorFile dlg(errors, owner);
    return static_cast<int>(dlg.DoModal(owner));
}

int RunSuccessDialog(HWND owner)
{
    SDlgSuccess dlg;
    return static_cast<int>(dlg.DoModal(owner));
}

int RunSettingsDialog(HWND owner, CImgParam& param)
{
    SDlgCmnSet dlg(param, CImgParam::HardwareThreads());
    return static_cast<int>(dlg.DoModal(owner));
}
