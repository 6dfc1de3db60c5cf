#pragma once
// The program's start-up as the title bar runs it: the start-up animation's
// progress and texts, the account module's start and the main window shown
// at the end. The title bar calls the steps at their moments (its part's
// initialisation, then the message it posts itself).

#include "win/types.h"

class CStartupAnimPipe;

namespace SOUI {
class SHostWnd;
} // namespace SOUI

namespace startup_sequence {

// The animation's channel (the program's one unless replaced; null restores it).
void SetPipe(CStartupAnimPipe* pipe);
CStartupAnimPipe& Pipe();

// The first half: the account module starts for `host` and signs in the
// last user. True when the module asks for the second half (the update
// check included); otherwise the animation has ended and the window shows.
bool Begin(SOUI::SHostWnd* host, HWND hwnd);
// The second half's progress, before the update check.
void Continue();
// The end: progress 100, the animation's exit, the window shown.
void End(SOUI::SHostWnd* host);

} // namespace startup_sequence
