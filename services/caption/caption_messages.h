#pragma once
// The title bar's window messages. The first two go to the main window and
// come back to the title bar through the relay to the parts; the account
// module sends the other three to the main window it was given at start-up.

#include "win/messages.h"
#include "win/types.h"

// Runs the second half of the start-up once the message loop runs.
inline constexpr UINT WM_CAPTION_STARTUP = WM_USER + 130; // 1154
// The updater has been started (nothing in the program acts on it).
inline constexpr UINT WM_UPDATE_LAUNCHED = WM_USER + 141; // 1165
// The signed-in user changed: wParam 1 for a sign-in, otherwise lParam
// carries a login error code (0 for a plain sign-out).
inline constexpr UINT WM_ACCOUNT_USER_CHANGED = 31024;
// The account module asks for the "pc_login" page tag to be noted.
inline constexpr UINT WM_ACCOUNT_PAGE_LOGIN = 31025;
// The account module signed the user out; lParam a login error code.
inline constexpr UINT WM_ACCOUNT_SIGNED_OUT = 31028;

static_assert(WM_CAPTION_STARTUP == 1154 && WM_UPDATE_LAUNCHED == 1165);
