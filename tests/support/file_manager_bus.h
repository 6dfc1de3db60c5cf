#pragma once
// A private session bus for one test with, if asked, a file manager on it
// that records every ShowItems request (org.freedesktop.FileManager1) and
// answers it.

#include <memory>
#include <string>
#include <vector>

#include "recording_bus.h"

class FileManagerBus {
public:
    struct Request {
        std::vector<std::string> uris;
        std::string startupId;
    };

    // Starts the bus and, with `withFileManager`, the recording file manager.
    explicit FileManagerBus(bool withFileManager = true);

    // True once the bus runs and the file manager (if asked for) owns its name.
    bool Ready() const { return m_bus->Ready(); }
    // Waits until `count` requests have come; false when they did not.
    bool WaitForRequests(std::size_t count) { return m_bus->WaitForCalls(count); }
    std::vector<Request> Requests();

private:
    std::unique_ptr<RecordingBus> m_bus;
};
