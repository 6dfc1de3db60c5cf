/*
 * Runs a thread's message loop that calls idle handlers whenever the queue is empty, lets
 * registered filters claim each message before it is translated and dispatched, and stops on Quit
 * or on WM_QUIT. A thread-local depth counts the nested Run calls, so a WM_QUIT taken by an inner
 * loop is posted again for the outer ones.
 */
#include "soui/msg_loop.h"

#include <algorithm>

namespace SOUI {

namespace {
// Wakes the innermost loop so that it sees a Quit made from a nested one.
constexpr UINT kWakeMessage = WM_NULL;
// Number of Run calls active on this thread; a value above 1 means the running loop is nested.
thread_local int t_depth = 0;
} // namespace

int SMessageLoop::Run()
{
    m_running = true;
    m_quit = false;
    ++t_depth;
    while (!m_quit) {
        MSG msg;
        // Idle handlers run only when the queue is empty, before GetMessageW blocks; a handler may
        // call Quit, which the check below catches.
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE))
            for (const auto& idle : m_idle)
                idle();
        if (m_quit)
            break;
        // GetMessageW returns zero for WM_QUIT, whose wParam becomes the exit code and replaces
        // any code that Quit stored.
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            m_code = static_cast<int>(msg.wParam);
            // The quit belongs to the outermost loop: leave it for the loops outside.
            if (t_depth > 1)
                PostQuitMessage(m_code);
            break;
        }
        if (msg.message == kWakeMessage && msg.hwnd == nullptr)
            continue;
        if (!PreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    m_running = false;
    --t_depth;
    return m_code;
}

void SMessageLoop::Quit(int code)
{
    m_code = code;
    m_quit = true;
    // Run may be blocked in GetMessageW on an empty queue; this message makes it return, so the
    // loop checks m_quit again.
    PostThreadMessageW(GetCurrentThreadId(), kWakeMessage, 0, 0);
}

void SMessageLoop::AddMessageFilter(IMsgFilter* filter)
{
    // Null filters and filters already registered are ignored, so each filter appears at most
    // once.
    if (filter != nullptr && std::find(m_filters.begin(), m_filters.end(), filter) == m_filters.end())
        m_filters.push_back(filter);
}

void SMessageLoop::RemoveMessageFilter(IMsgFilter* filter) { std::erase(m_filters, filter); }

bool SMessageLoop::HasMessageFilter(const IMsgFilter* filter) const
{
    return std::find(m_filters.begin(), m_filters.end(), filter) != m_filters.end();
}

bool SMessageLoop::PreTranslateMessage(MSG* msg)
{
    // Iterating over a copy lets a filter add or remove filters during its call; the most recently
    // added filter sees the message first.
    const std::vector<IMsgFilter*> filters = m_filters;
    for (auto it = filters.rbegin(); it != filters.rend(); ++it)
        if ((*it)->PreTranslateMessage(msg))
            return true;
    return false;
}

} // namespace SOUI
