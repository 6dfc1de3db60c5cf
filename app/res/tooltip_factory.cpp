/*
 * Makes a tooltip manager for each host window, skipping the tooltip template host found by its
 * title.
 */
#include "res/tooltip_factory.h"

#include "uikit/mgr_tooltip.h"
#include "win/window.h"

SOUI::IToolTip* ToolTipFactory::CreateToolTip(HWND host)
{
    // At most 260 characters, and the terminator.
    wchar_t title[261] = {};
    GetWindowTextW(host, title, 261);
    if (std::wstring(title) == TOOLTIP_TEMPLATE_TITLE)
        return nullptr;
    return new SOUI::SMgrTooltip();
}

// A tip of another type casts to null, and deleting null does nothing.
void ToolTipFactory::DestroyToolTip(SOUI::IToolTip* tip) { delete dynamic_cast<SOUI::SMgrTooltip*>(tip); }
