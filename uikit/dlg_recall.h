#pragma once
// How the modal stack sees a running dialog: it can close it from outside
// and ask for its window.

#include "win/types.h"

// The end code of a dialog that the modal stack closed.
inline constexpr int DLG_CODE_RECALL_CLOSED = 100;

class IDlgRecall {
public:
    virtual ~IDlgRecall() = default;
    // Ends the dialog from outside; returns DLG_CODE_RECALL_CLOSED.
    virtual int CloseDlg() = 0;
    virtual HWND GetHwnd() = 0;
};
