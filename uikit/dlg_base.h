#pragma once
// SDlgBase: the base of the product's modal dialogs. On the kit's modal
// dialog it adds what SHostBase gives and DPI scaling, and:
//  - registers the running dialog with the modal stack, so that the
//    application's windows are disabled while it runs and ending it closes
//    the dialogs opened after it (each of those ends with 100);
//  - lays a translucent mask over its owner for as long as it runs, and keeps
//    the mask on the owner as the owner moves (checked every 500 ms).

#include <memory>

#include "uikit/dlg_base_wnd.h"
#include "uikit/dlg_recall.h"
#include "uikit/dpi_handler.h"
#include "uikit/host_base.h"

namespace SOUI {

// Asks a dialog's owner how the mask over it should look: wParam points to a
// bool "no inflation", lParam to a DlgMaskQuery. No answer keeps the defaults.
inline constexpr UINT WM_DLG_MASK_QUERY = WM_USER + 151;
inline constexpr UINT_PTR TIMER_DLG_MASK_FOLLOW = 2022072717;
inline constexpr UINT DLG_MASK_FOLLOW_MS = 500;
// How far the mask reaches beyond an owner that draws no shadow of its own.
inline constexpr int DLG_MASK_INFLATE = 7;

struct DlgMaskQuery {
    int radiusX = -1;
    int radiusY = -1;
    bool hasMargins = false;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The mask's screen rectangle over `owner` and its corner radii (-1: none).
CRect QueryDlgMask(HWND owner, CPoint& radius);

class SDlgBase : public SHostBase<SHostDialog>, public IDlgRecall, public SDpiHandler<SDlgBase> {
public:
    // `layoutResId` is "TYPE:name".
    explicit SDlgBase(const std::wstring& layoutResId);
    ~SDlgBase() override;
    using SDpiHandler<SDlgBase>::OnScaleChanged;

    // Runs the dialog over `owner` (null or the desktop: no owner, no mask);
    // returns the code given to EndDialog, 0 when the window cannot be made.
    INT_PTR DoModal(HWND owner = nullptr) override;
    // DoModal over the modal stack's top window (the last registered window
    // when nothing is shown).
    virtual INT_PTR DoModalTop();
    // Ends the dialogs opened after this one first (with 100), then this one.
    void EndDialog(INT_PTR code) override;

    void SetUseMask(bool use) { m_useMask = use; }
    // The mask while the dialog runs over an owner, else null.
    SDlgBaseWnd* GetMask() const { return m_mask.get(); }

    // IDlgRecall
    int CloseDlg() override;
    HWND GetHwnd() override { return m_hWnd; }

    // In order: tooltip swap on WM_CREATE and WM_DESTROY, the mask-follow
    // timer on WM_INITDIALOG, minimum size on WM_DISPLAYCHANGE, the relay of
    // commands, copy-data, timers and user messages to the parts, the kit
    // dialog's map, then the DPI handling.
    bool ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    // Makes and shows the mask over `owner`; the window the dialog is then
    // owned by (the mask, or the owner when no mask could be made).
    HWND MakeMask(HWND owner);
    void DropMask(HWND owner, bool ownerHadFocus);
    void FollowOwner();

    std::shared_ptr<SDlgBaseWnd> m_mask;
    bool m_useMask = true;
    // The window the mask covers; null without a mask.
    HWND m_owner = nullptr;
};

} // namespace SOUI
