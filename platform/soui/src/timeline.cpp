/*
 * Keeps a list of frame handlers for a host window and calls each of them on every tick of a
 * per-window timer. SHostWnd starts the timer when the first handler registers and kills it when
 * the last one leaves, while containers without a timeline refuse every registration.
 */
#include "soui/timeline.h"

#include <algorithm>

#include "soui/host_wnd.h"

namespace SOUI {

bool STimelineHandlers::Register(ITimelineHandler* handler)
{
    if (handler == nullptr || IsRegistered(handler))
        return false;
    m_handlers.push_back(handler);
    return true;
}

bool STimelineHandlers::Unregister(ITimelineHandler* handler) { return std::erase(m_handlers, handler) != 0; }

bool STimelineHandlers::IsRegistered(ITimelineHandler* handler) const
{
    return std::find(m_handlers.begin(), m_handlers.end(), handler) != m_handlers.end();
}

void STimelineHandlers::OnNextFrame()
{
    // Iterating a copy lets handlers register or unregister during the frame; the IsRegistered
    // check skips any removed earlier in this same frame, and new ones wait for the next frame.
    const std::vector<ITimelineHandler*> frame = m_handlers;
    for (ITimelineHandler* handler : frame)
        if (IsRegistered(handler))
            handler->OnNextFrame();
}

bool ISwndContainer::RegisterTimelineHandler(ITimelineHandler*) { return false; }

bool ISwndContainer::UnregisterTimelineHandler(ITimelineHandler*) { return false; }

bool SHostWnd::RegisterTimelineHandler(ITimelineHandler* handler)
{
    // Read before Register, because the timer is started only on the change from no handlers to
    // one.
    const bool first = m_timeline.IsEmpty();
    if (!m_timeline.Register(handler))
        return false;
    if (first)
        StartTimeline();
    return true;
}

bool SHostWnd::UnregisterTimelineHandler(ITimelineHandler* handler)
{
    if (!m_timeline.Unregister(handler))
        return false;
    if (m_timeline.IsEmpty() && IsWindow(m_hWnd))
        ::KillTimer(m_hWnd, kTimelineTimerId);
    return true;
}

void SHostWnd::StartTimeline()
{
    // Handlers that came before the window wait for it (see OnCreate).
    if (!m_timeline.IsEmpty() && IsWindow(m_hWnd))
        ::SetTimer(m_hWnd, kTimelineTimerId, kTimelineFrameMs, &SHostWnd::TimelineTimerProc);
}

void SHostWnd::TimelineTimerProc(HWND hwnd, UINT, UINT_PTR, DWORD)
{
    if (SHostWnd* host = FromHwnd(hwnd))
        host->m_timeline.OnNextFrame();
}

} // namespace SOUI
