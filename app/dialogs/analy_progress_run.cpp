/*
 * Runs the analysis dialog modally over `owner` and returns its end code.
 */
#include "analysis/analyze_task.h"
#include "dialogs/analy_progress_dlg.h"
#include "dialogs/run_dialogs.h"

int RunAnalyProgressDialog(HWND owner, IAnalyInterface& analysis)
{
    SDlgAnalyProgress dlg(analysis);
    return static_cast<int>(dlg.DoModal(owner));
}
