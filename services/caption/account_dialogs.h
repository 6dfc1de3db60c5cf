#pragma once
// The dialogs the title bar shows for the account: the web page dialogs
// (login, user centre, about) and the tip for a login error. Each runs
// modally over the modal stack's top window; the one open is recorded in the
// pointer given while its loop runs, as messages reach the title bar from
// inside that loop.

#include "win/types.h"

class SDlgWke;

namespace SOUI {
class SDlgTipChina;
} // namespace SOUI

namespace account_dialogs {

// A web page dialog of the kind; its end code.
INT_PTR RunWebDialog(int pageKind);
// The login page of the kind, recorded in `open` while it runs (the outer
// one, if any, is the open one again afterwards); the user's login state is
// reset first. Its end code.
INT_PTR RunLoginDialog(int pageKind, SDlgWke*& open);
// The text of a login error code with "log in again" and "cancel", recorded
// in `open` while it runs; true when the user chose to log in again. False
// at once for a code without a text.
bool AskLoginAgain(int code, SOUI::SDlgTipChina*& open);

} // namespace account_dialogs
