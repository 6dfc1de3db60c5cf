/*
 * Forwards translation to whichever UI implementation EngineUi currently returns.
 */
#include "ui/tr_text.h"

#include "ui/engine_ui.h"

std::wstring TrText(const std::wstring& source) { return EngineUi().Translate(source); }
