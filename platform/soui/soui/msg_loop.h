#pragma once
// A message loop of the UI thread: the main loop and every modal dialog's
// nested loop are of this kind. Each pass serves messages sent from other
// threads, offers the message to the filters (newest first; one answering
// true consumes it), then dispatches it.

#include <functional>
#include <vector>

#include "soui/types.h"

namespace SOUI {

class IMsgFilter {
public:
    virtual ~IMsgFilter() = default;
    virtual bool PreTranslateMessage(MSG* msg) = 0;
};

class SMessageLoop {
public:
    virtual ~SMessageLoop() = default;

    // Runs until Quit; returns the code given to Quit. WM_QUIT seen by a nested
    // loop ends it and is put back for the loops outside.
    virtual int Run();
    // Ends the loop once control returns to it (immediately when it is the
    // innermost one).
    void Quit(int code = 0);
    bool IsRunning() const { return m_running; }
    bool IsQuitRequested() const { return m_quit; }

    void AddMessageFilter(IMsgFilter* filter);
    void RemoveMessageFilter(IMsgFilter* filter);
    bool HasMessageFilter(const IMsgFilter* filter) const;
    // Called when the queue has run empty.
    void AddIdleHandler(std::function<void()> idle) { m_idle.push_back(std::move(idle)); }

    virtual bool PreTranslateMessage(MSG* msg);

private:
    std::vector<IMsgFilter*> m_filters;
    std::vector<std::function<void()>> m_idle;
    bool m_running = false;
    bool m_quit = false;
    int m_code = 0;
};

} // namespace SOUI
