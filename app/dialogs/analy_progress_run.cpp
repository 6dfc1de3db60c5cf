#include "dialogs/run_dialogs.h"
#include "ui/engine_ui.h"

int RunAnalyProgressDialog(HWND, IAnalyInterface&) { return TIP_END_STACK; }
