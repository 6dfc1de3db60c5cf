#pragma once
// A window manager (openbox) on the test's X server, so that what a desktop
// does with windows (stacking owned dialogs above their window, maximising
// to the work area) happens as on a real desktop.

#include <memory>
#include <string>

#include "child_process.h"

class WindowManager {
public:
    // Starts openbox on `display` and waits until it manages the screen.
    explicit WindowManager(const std::string& display);
    // True once the window manager runs.
    bool Running() const { return m_running; }

private:
    std::unique_ptr<ChildProcess> m_process;
    bool m_running = false;
};
