/*
 * In self-drag mode the caption handles the left button itself: a press captures the mouse, each
 * move shifts its own rectangle by the offset from the last point, and release ends the drag. Any
 * other mode goes to SCaption.
 */
#include "uikit/caption_ex.h"

namespace SOUI {

bool SCaptionEx::ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (m_mode != SelfDrag)
        return SCaption::ProcessSwndMessage(msg, wParam, lParam, result);
    const CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    result = 0;
    switch (msg) {
    case WM_LBUTTONDOWN:
        m_last = pt;
        m_dragging = true;
        SetCapture();
        return true;
    case WM_MOUSEMOVE:
        if (m_dragging) {
            CRect r = GetWindowRect();
            r.OffsetRect(pt.x - m_last.x, pt.y - m_last.y);
            Move(r);
            m_last = pt;
        }
        return true;
    case WM_LBUTTONUP:
        m_dragging = false;
        ReleaseCapture();
        return true;
    // In self-drag mode double clicks are swallowed and never reach SCaption.
    case WM_LBUTTONDBLCLK:
        return true;
    default:
        return SCaption::ProcessSwndMessage(msg, wParam, lParam, result);
    }
}

} // namespace SOUI
