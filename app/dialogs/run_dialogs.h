#pragma once
// The program's modal dialogs as the rest of the program starts them. Each
// runs modally over `owner` and returns its end code.

#include "win/types.h"

class CAdtrError;
class CImgParam;
class IAnalyInterface;

// The import's progress: starts the analysis, 1 when it finished.
int RunAnalyProgressDialog(HWND owner, IAnalyInterface& analysis);
// The files that could not be added or converted; closing it empties the list.
int RunErrorFileDialog(HWND owner, CAdtrError& errors);
// The batch is done: 1 for OK, 8 for the close button.
int RunSuccessDialog(HWND owner);
// The preferences: 1 when the user saved them.
int RunSettingsDialog(HWND owner, CImgParam& param);
