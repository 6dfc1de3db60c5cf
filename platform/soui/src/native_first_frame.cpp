// The work that waits for the first frame on the screen: it runs from the
// UI thread's loop (GLib's default main context) at idle priority, after
// the frame's own drawing.

#include <glib.h>

#include <utility>

#include "soui/native_backend.h"

namespace SOUI {

SNativeBackend::~SNativeBackend()
{
    if (m_afterFrameSource != 0)
        g_source_remove(m_afterFrameSource);
}

void SNativeBackend::CallAfterFirstFrame(std::function<void()> task)
{
    m_afterFirstFrame.push_back(std::move(task));
    if (m_frameShown)
        ScheduleAfterFirstFrame();
}

void SNativeBackend::NoteFrameShown()
{
    if (m_frameShown)
        return;
    m_frameShown = true;
    if (!m_afterFirstFrame.empty())
        ScheduleAfterFirstFrame();
}

void SNativeBackend::ScheduleAfterFirstFrame()
{
    if (m_afterFrameSource == 0)
        m_afterFrameSource = g_idle_add_full(G_PRIORITY_LOW, &SNativeBackend::RunAfterFirstFrame, this, nullptr);
}

// One task a turn, so that the input and drawing that come meanwhile are
// served between them.
int SNativeBackend::RunAfterFirstFrame(void* self)
{
    auto* backend = static_cast<SNativeBackend*>(self);
    backend->FlushFrames();
    std::function<void()> task = std::move(backend->m_afterFirstFrame.front());
    backend->m_afterFirstFrame.pop_front();
    // A task that asks for more after the last one schedules a turn of its own.
    const bool more = !backend->m_afterFirstFrame.empty();
    if (!more)
        backend->m_afterFrameSource = 0;
    task();
    return more ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

} // namespace SOUI
