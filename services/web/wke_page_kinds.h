#pragma once
// The account web pages the web page dialog shows, by page kind: where the
// page's address comes from, the page functions bound for it (besides
// "jsCopyTextData" and "jsCommonTipDlg", bound for every page) and the page's
// size before scaling, from which a refresh starts.

#include <array>

#include "soui/types.h"

enum class WkePageAddress {
    Login,      // the account bridge's login page
    UserCenter, // its user centre
    About,      // its about page
    Register,   // built by the dialog from the registration path
    None,       // no address: the page opens on the error panel
};

struct WkePageKind {
    int kind;
    WkePageAddress address;
    std::array<const char*, 2> functions; // unused entries are null
    int width;
    int height;
};

// The entry of `kind`; null for a kind the dialog does not know (it keeps
// its previous address and binds nothing more).
const WkePageKind* FindWkePageKind(int kind);

// The window's size for a refresh of `kind` at `scale` (percent): each side
// of the kind's size scaled to floor(scale × side / 100 + 0.5); 400 × 400,
// not scaled, for a kind without an entry.
SOUI::CSize WkePageRefreshSize(int kind, int scale);
