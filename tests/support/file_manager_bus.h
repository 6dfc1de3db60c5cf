#pragma once
// A private session bus for one test (GIO's test bus: its own dbus-daemon,
// DBUS_SESSION_BUS_ADDRESS pointing at it while the object lives), with, if
// asked, a file manager on it that records every ShowItems request
// (org.freedesktop.FileManager1) and answers it.

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

typedef struct _GTestDBus GTestDBus;
typedef struct _GMainContext GMainContext;
typedef struct _GMainLoop GMainLoop;

class FileManagerBus {
public:
    struct Request {
        std::vector<std::string> uris;
        std::string startupId;
    };

    // Starts the bus and, with `withFileManager`, the recording file manager.
    explicit FileManagerBus(bool withFileManager = true);
    ~FileManagerBus();
    FileManagerBus(const FileManagerBus&) = delete;
    FileManagerBus& operator=(const FileManagerBus&) = delete;

    // True once the bus runs and the file manager (if asked for) owns its name.
    bool Ready() const { return m_ready; }
    // Waits until `count` requests have come; false when they did not.
    bool WaitForRequests(std::size_t count);
    std::vector<Request> Requests();

private:
    void Serve(std::string address);

    GTestDBus* m_bus = nullptr;
    GMainContext* m_context = nullptr;
    GMainLoop* m_loop = nullptr;
    std::thread m_thread;
    bool m_ready = false;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_serving = false;
    bool m_failed = false;
    std::vector<Request> m_requests;
};
