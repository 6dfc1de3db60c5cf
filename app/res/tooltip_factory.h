#pragma once
// ToolTipFactory: gives each host window the product's tooltip manager,
// except the template window of the tooltip window itself, which must not
// get a tooltip of its own.

#include "soui/app.h"

// The title of the tooltip window's template host.
inline constexpr const wchar_t* TOOLTIP_TEMPLATE_TITLE = L"template_stooltipcmn";

class ToolTipFactory : public SOUI::IToolTipFactory {
public:
    // A new SOUI::SMgrTooltip, or null for the tooltip template window.
    SOUI::IToolTip* CreateToolTip(HWND host) override;
    // Deletes a tooltip manager this factory made; leaves anything else alone.
    void DestroyToolTip(SOUI::IToolTip* tip) override;
};
