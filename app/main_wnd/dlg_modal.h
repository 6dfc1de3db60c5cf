#pragma once
// SDlgMoDal: the translucent "please wait" overlay laid over the main window
// while a stop or a deferred close is under way. It takes no input of its own.

#include "uikit/dlg_base_wnd.h"

class SDlgMoDal : public SOUI::SDlgBaseWnd {
public:
    SDlgMoDal();
    ~SDlgMoDal() override = default;
};
