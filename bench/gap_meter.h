#pragma once
// The UI thread's stall meter of the benchmarks.

#include <glib.h>

#include <algorithm>
#include <chrono>

// The longest time the UI thread's loop spent between returning from one
// poll and entering the next, per phase: the stretch the desktop would wait
// for a redraw or an input event. Wraps the poll of the thread's GLib context.
class GapMeter {
public:
    using Clock = std::chrono::steady_clock;

    enum Phase { None, Add, Queue, Cancel, Count };

    void Install()
    {
        s_meter = this;
        m_poll = g_main_context_get_poll_func(g_main_context_default());
        g_main_context_set_poll_func(g_main_context_default(), &GapMeter::Poll);
    }
    // The stretch under way when the phase changes belongs to the new phase
    // (which also overrides a Leave in the same stretch).
    void Enter(Phase phase)
    {
        m_phase = phase;
        m_leaving = false;
    }
    // The stretch under way still belongs to the phase that is ending: the
    // next phase begins with the next poll.
    void Leave(Phase next)
    {
        m_next = next;
        m_leaving = true;
    }
    double LongestMs(Phase phase) const { return m_longestMs[phase]; }

private:
    static gint Poll(GPollFD* fds, guint count, gint timeout)
    {
        GapMeter& self = *s_meter;
        const Clock::time_point entered = Clock::now();
        if (self.m_returned != Clock::time_point()) {
            const double ms = std::chrono::duration<double, std::milli>(entered - self.m_returned).count();
            self.m_longestMs[self.m_phase] = std::max(self.m_longestMs[self.m_phase], ms);
        }
        if (self.m_leaving) {
            self.m_phase = self.m_next;
            self.m_leaving = false;
        }
        const gint ready = self.m_poll(fds, count, timeout);
        self.m_returned = Clock::now();
        return ready;
    }

    static inline GapMeter* s_meter = nullptr;
    GPollFunc m_poll = nullptr;
    Phase m_phase = None;
    Phase m_next = None;
    bool m_leaving = false;
    Clock::time_point m_returned;
    double m_longestMs[Count] = {};
};
