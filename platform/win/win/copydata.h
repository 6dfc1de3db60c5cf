#pragma once
// The WM_COPYDATA payload description. Messages stay inside the process, so
// the receiver reads the sender's memory only while the send lasts.

#include "win/types.h"

struct COPYDATASTRUCT {
    ULONG_PTR dwData = 0;
    DWORD cbData = 0;
    LPVOID lpData = nullptr;
};
