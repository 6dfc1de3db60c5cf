#include "dialogs/run_dialogs.h"
#include "ui/engine_ui.h"

int RunErrorFileDialog(HWND, CAdtrError&) { return TIP_END_STACK; }
int RunSuccessDialog(HWND) { return TIP_END_STACK; }
int RunSettingsDialog(HWND, CImgParam&) { return TIP_END_STACK; }
