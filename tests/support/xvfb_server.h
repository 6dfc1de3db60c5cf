#pragma once
// A private X server (Xvfb) for the test, on the first free display number.

#include <chrono>
#include <memory>
#include <string>

#include "child_process.h"

class XvfbServer {
public:
    // Starts Xvfb with one screen of `geometry` ("1024x768x24") and a black
    // root window, waiting at most `wait` for it to accept clients.
    explicit XvfbServer(const std::string& geometry, std::chrono::milliseconds wait = std::chrono::seconds(10));
    // ":N", empty when the server did not start.
    const std::string& Display() const { return m_display; }
    // Makes this server the display of this process and of every program it
    // starts, with nothing of the desktop session the test may run in.
    void UseForEverything() const;

private:
    std::unique_ptr<ChildProcess> m_server;
    std::string m_display;
};
