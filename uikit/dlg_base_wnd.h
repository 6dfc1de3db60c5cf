#pragma once
// SDlgBaseWnd: the base of the product's non-modal top-level windows (the
// main window, the tip windows, the mask over a dialog's owner). On the kit
// host it adds what SHostBase gives, the UI-thread records and DPI scaling.

#include "uikit/dpi_handler.h"
#include "uikit/host_base.h"

namespace SOUI {

class SDlgBaseWnd : public SHostBase<SHostWnd>, public SDpiHandler<SDlgBaseWnd> {
public:
    // `layoutResId` is "TYPE:name".
    explicit SDlgBaseWnd(const std::wstring& layoutResId);
    ~SDlgBaseWnd() override;
    // The DPI rescale; the kit host's own scale hook stays its own.
    using SDpiHandler<SDlgBaseWnd>::OnScaleChanged;

    // In order: UI-thread flush on WM_INITDIALOG, tooltip swap on WM_CREATE and
    // WM_DESTROY, minimum size on WM_DISPLAYCHANGE, the relay to the parts,
    // UI-thread records, the kit host's map, then the DPI handling.
    bool ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};

} // namespace SOUI
