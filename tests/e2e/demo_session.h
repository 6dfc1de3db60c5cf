#pragma once
// The demo program as the test drives it: started on the test's display,
// with its event lines collected as they come.

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "screenshot.h"

class DemoSession {
public:
    // Starts the demo with its window's top-left corner at (x, y).
    DemoSession(const std::string& program, int x, int y);

    bool Started() const { return m_process.Started(); }
    // Waits for the "ready" line and the control places after it; the ready
    // line, or nullopt when it did not come in time.
    std::optional<std::string> WaitReady(std::chrono::milliseconds timeout);
    // A control's rectangle on screen as the demo reported it.
    Box Place(const std::string& name) const;
    // Reads event lines until one starts with `prefix`; that line, or nullopt
    // when none came within `timeout`.
    std::optional<std::string> WaitFor(const std::string& prefix, std::chrono::milliseconds timeout);
    bool Send(const std::string& line) { return m_process.WriteLine(line); }
    // Waits at most `timeout` for the program to end and collects what it
    // still wrote; its exit status, nullopt while it runs.
    std::optional<int> WaitExit(std::chrono::milliseconds timeout);
    // Every line seen so far, in order.
    const std::vector<std::string>& Lines() const { return m_lines; }
    // How many of them start with `prefix`.
    int Count(const std::string& prefix) const;
    // The last of them that starts with `prefix`, empty when none does.
    std::string Last(const std::string& prefix) const;

private:
    ChildProcess m_process;
    std::vector<std::string> m_lines;
    std::map<std::string, Box> m_places;
};
