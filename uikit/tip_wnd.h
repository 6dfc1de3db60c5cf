#pragma once
// STipWnd: what the two tip windows share. A tip window is a small hidden
// tool window on the window base; it follows the mouse messages of the host
// whose control it serves, shows after a delay and hides after a display
// time, on any click, or when the mouse leaves the control.
//
//   hidden --move over the tool, text set--> waiting (TIMER_TIP_SHOW)
//   waiting --show delay--> shown (TIMER_TIP_HIDE) --display time--> hidden
//   any state --click, leaving the tool, ClearTip--> hidden
//
// A tip window made with new deletes itself once its window is gone.

#include "soui/tooltip.h"
#include "uikit/dlg_base_wnd.h"

namespace SOUI {

inline constexpr UINT_PTR TIMER_TIP_SHOW = 1;
inline constexpr UINT_PTR TIMER_TIP_HIDE = 2;
inline constexpr UINT TIP_DISPLAY_MS = 5000;

class STipWnd : public IToolTip, public SDlgBaseWnd {
public:
    ~STipWnd() override;

    // Creates the hidden topmost tool window; false when the layout is missing.
    bool CreateTipWindow();

    bool PreTranslateMessage(MSG* msg) override;
    void UpdateTip(const TIPID& id, const CRect& rect, const std::wstring& text, int scale) override;
    void ClearTip() override;
    void RelayEvent(const MSG* msg) override;

    bool ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    const std::wstring& GetText() const { return m_text; }
    UINT GetShowDelay() const { return m_showDelay; }
    UINT GetDisplayTime() const { return m_displayTime; }

protected:
    STipWnd(const std::wstring& layoutResId, UINT showDelay, UINT displayTime = TIP_DISPLAY_MS);

    // The text as the tip shows it.
    virtual std::wstring PrepareText(const std::wstring& text) const { return text; }
    // Where the hidden window waits, given the mouse in the owner's client coordinates.
    virtual CPoint WaitingPlace(CPoint mouse) const = 0;
    // Where the shown window goes, at its new size.
    virtual CPoint ShownPlace(CSize size) const = 0;

    // A point of the owner's client area on the screen.
    CPoint OwnerToScreen(CPoint pt) const;

    void OnFinalMessage(HWND hwnd) override;

    std::wstring m_text;
    CRect m_toolRect;
    TIPID m_id;
    // The host of the control whose tip is shown: the only window whose mouse
    // messages count, as their coordinates are its own.
    HWND m_owner = nullptr;

private:
    void OnMouse(const MSG& msg);
    void Show();
    void Hide();

    UINT m_showDelay;
    UINT m_displayTime;
    SWindow* m_textCtrl = nullptr;
    bool m_deleteOnFinal = true;
};

} // namespace SOUI
