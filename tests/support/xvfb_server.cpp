#include "xvfb_server.h"

#include <cctype>
#include <cstdlib>

XvfbServer::XvfbServer(const std::string& geometry, std::chrono::milliseconds wait)
{
    // -displayfd makes the server take the first display number that is not
    // in use (trying the next one while a number is taken) and write it once
    // it is ready for clients. -noreset: by default the server resets when
    // its last client leaves and refuses connections meanwhile, so a program
    // started just after a screenshot tool quit could not open the display.
    m_server = std::make_unique<ChildProcess>(std::vector<std::string>{"Xvfb", "-displayfd", "1", "-screen", "0",
                                                                       geometry, "-br", "-nolisten", "tcp", "-noreset"},
                                              /*quiet=*/true);
    const std::optional<std::string> number = m_server->ReadLine(wait);
    if (number && !number->empty() && std::isdigit(static_cast<unsigned char>(number->front())))
        m_display = ":" + *number;
    else
        m_server.reset();
}

void XvfbServer::UseForEverything() const
{
    setenv("DISPLAY", m_display.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    setenv("GSETTINGS_BACKEND", "memory", 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    setenv("GDK_SCALE", "1", 1);
}
