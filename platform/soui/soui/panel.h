#pragma once
// SPanel ("div"): a container with a vertical and a horizontal scroll bar.
// Each direction keeps a scroll state (minimum, maximum, page, position) and
// whether its bar is shown; the client area is the window less its margin
// and the shown bars. A plain panel shows no bar until code gives it a range
// larger than its page; scroll views and lists derive from it and follow the
// positions in OnScroll.
//
// Bars work with the mouse (drag the thumb, press beside it to page, press an
// arrow for a line; holding repeats), the wheel ("scrollSpeed" pixels a
// notch) and, when the panel has the focus, the arrow and paging keys.
//
// Attributes: "sbWid" (bar width), "sbArrowSize" (arrow buttons at the ends;
// 0, the default, draws none), "sbSkin" (a "scrollbar" skin; plain colours
// without), "sbEnable" (bars allowed: 0 none, 1 horizontal, 2 vertical,
// 3 both), "sbLeft"/"sbRight" (insets of the horizontal bar's ends),
// "sbTop"/"sbBottom" (insets of the vertical bar's ends), "scrollSpeed"
// (also "wheelStep").

#include "soui/swnd.h"

namespace SOUI {

// Bar selectors of ShowScrollBar and "sbEnable".
inline constexpr int SSB_NULL = 0;
inline constexpr int SSB_HORZ = 1;
inline constexpr int SSB_VERT = 2;
inline constexpr int SSB_BOTH = SSB_HORZ | SSB_VERT;

class SPanel : public SWindow {
    SOUI_CLASS_NAME(SWindow, L"div")
public:
    using BaseClass = SWindow;
    SPanel();
    ~SPanel() override;

    // --- scroll state ---
    // Applies the fields named by si.fMask; with a range or page the bar is
    // shown exactly when the range exceeds the page (and the bar is allowed).
    // The position is kept within [nMin, nMax - nPage + 1].
    bool SetScrollInfo(const SCROLLINFO& si, bool vertical, bool redraw = true);
    bool GetScrollInfo(SCROLLINFO& si, bool vertical) const;
    // Clamped; true when the position changed.
    bool SetScrollPos(bool vertical, int pos, bool redraw);
    int GetScrollPos(bool vertical) const { return Info(vertical).nPos; }
    bool SetScrollRange(bool vertical, int minPos, int maxPos, bool redraw);
    bool GetScrollRange(bool vertical, int* minPos, int* maxPos) const;
    // The largest position the page allows.
    int GetScrollMaxPos(bool vertical) const;
    bool HasScrollBar(bool vertical) const;
    // Shows or hides bars (SSB_*) and recalculates the client area.
    void ShowScrollBar(int which, bool show);
    // Which bars may show (SSB_*); a bar not allowed is hidden.
    void EnableScrollBar(int which);
    int GetScrollBarEnable() const { return m_barEnable; }

    // --- geometry (host coordinates) ---
    // The window less margin and shown bars.
    CRect GetClientRect() const override;
    // A shown bar with its arrows; empty when hidden.
    CRect GetScrollBarRect(bool vertical) const;
    // One part of a shown bar: SB_LINEUP / SB_LINEDOWN (arrows), SB_PAGEUP /
    // SB_PAGEDOWN (the rail before and after the thumb), SB_THUMBTRACK.
    CRect GetSbPartRect(bool vertical, UINT part) const;
    int GetSbWidth() const { return std::max(0, ScalePx(m_sbWidth)); }

    // The step of SB_LINEUP / SB_LINEDOWN.
    virtual int GetScrollLineSize(bool vertical);
    // Moves the position for a scroll action (pos is used by SB_THUMBTRACK and
    // SB_THUMBPOSITION); true when it changed. Derived panels follow the new
    // position after calling this.
    virtual bool OnScroll(bool vertical, UINT code, int pos);
    // Repaints after a scroll now rather than with the next change.
    void ScrollUpdate() { Invalidate(); }

    HRESULT SetAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;

protected:
    bool ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnNcPaint(SRenderTarget& rt) override;
    void OnScaleChanged(int scale) override;
    void OnMouseLeave() override;
    // The client area changed because bars came or went: lay out again.
    virtual void OnNcCalcSize();
    // Mouse input on the bars; true when a bar took it.
    bool OnScrollBarMouse(UINT msg, WPARAM wParam, CPoint pt);
    // Wheel and keys; true when a shown bar took them.
    bool OnScrollWheel(UINT msg, WPARAM wParam);
    bool OnScrollKey(UINT vk);

    SCROLLINFO& Info(bool vertical) { return vertical ? m_siVer : m_siHoz; }
    const SCROLLINFO& Info(bool vertical) const { return vertical ? m_siVer : m_siHoz; }
    static int BarBit(bool vertical) { return vertical ? SSB_VERT : SSB_HORZ; }

    SCROLLINFO m_siVer;
    SCROLLINFO m_siHoz;
    int m_barVisible = SSB_NULL;
    int m_barEnable = SSB_BOTH;
    SLayoutSize m_sbWidth{0.f, SLayoutSize::dp};
    SLayoutSize m_sbArrowSize{0.f, SLayoutSize::dp};
    // Insets: left and right of the horizontal bar, top and bottom of the vertical.
    SLayoutSize m_sbLeft, m_sbRight, m_sbTop, m_sbBottom;
    SAutoRefPtr<ISkinObj> m_sbSkin;
    std::wstring m_sbSkinName;
    int m_scrollSpeed = 40;

private:
    // A bar along its axis: arrows at both ends, the rail between, the thumb on it.
    struct BarGeometry {
        CRect bar;
        int start = 0, length = 0, arrow = 0, railStart = 0, railLength = 0, thumbStart = 0, thumbLength = 0;
    };
    BarGeometry Geometry(bool vertical) const;
    struct BarHit {
        bool vertical = true;
        int part = -1; // an SB_* part, -1 for none
        bool operator==(const BarHit&) const = default;
    };
    BarHit HitTestBar(CPoint pt) const;
    // Runs the action of a pressed arrow or rail part once.
    void RepeatPress();
    void InvalidateBar(bool vertical);
    void DrawBar(SRenderTarget& rt, bool vertical);

    BarHit m_hover;
    BarHit m_pressed;
    CPoint m_lastMouse;
    CPoint m_dragStart;
    int m_dragStartPos = 0;
    bool m_repeatFast = false;
};

} // namespace SOUI
