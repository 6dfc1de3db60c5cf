#pragma once
// A private D-Bus bus for one test (GIO's test bus: its own dbus-daemon,
// DBUS_SESSION_BUS_ADDRESS pointing at it while the object lives), with, if
// asked, a stand-in service on it: it owns a name, serves objects described
// by introspection XML on a thread of its own, records every call and
// answers it as the test says.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

typedef struct _GTestDBus GTestDBus;
typedef struct _GMainContext GMainContext;
typedef struct _GMainLoop GMainLoop;

class RecordingBus {
public:
    struct Object {
        std::string path;
        std::string introspection; // a <node> whose interfaces the object has
    };
    struct Call {
        std::string path, interface, method;
        std::string parameters;   // the arguments as GVariant text, "(true,)"
        bool interactive = false; // the caller allows interactive authorisation
    };
    // The reply to a call as GVariant text ("('yes',)", "()"), or "!" and a
    // D-Bus error name to fail it ("!org.freedesktop.DBus.Error.AccessDenied").
    using Answer = std::function<std::string(const Call&)>;

    // Only the bus, no service.
    RecordingBus();
    RecordingBus(std::string name, std::vector<Object> objects, Answer answer);
    ~RecordingBus();
    RecordingBus(const RecordingBus&) = delete;
    RecordingBus& operator=(const RecordingBus&) = delete;

    // True once the bus runs and the service (if any) owns its name.
    bool Ready() const { return m_ready; }
    const std::string& Address() const { return m_address; }
    // Waits until `count` calls have come; false when they did not.
    bool WaitForCalls(std::size_t count);
    std::vector<Call> Calls();

private:
    void Serve();
    std::string Handle(Call call);

    GTestDBus* m_bus = nullptr;
    std::string m_address;
    std::string m_name;
    std::vector<Object> m_objects;
    Answer m_answer;
    GMainContext* m_context = nullptr;
    GMainLoop* m_loop = nullptr;
    std::thread m_thread;
    bool m_ready = false;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_serving = false;
    bool m_failed = false;
    std::vector<Call> m_calls;
};
