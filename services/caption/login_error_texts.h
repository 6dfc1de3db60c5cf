#pragma once
// The texts the title bar shows for the account module's login error codes.

#include <string>

// The source text (translated when shown) of a login error code; null when
// the code has no text.
const wchar_t* LoginErrorText(int code);
