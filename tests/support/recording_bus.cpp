/*
 * Starts a private test bus and, for a service, a thread running Serve. Serve connects, registers
 * every object's interfaces, claims the name and runs a main loop on a context of its own. The
 * constructor waits on m_changed until Serve sets m_serving or m_failed. Calls arrive on that
 * thread: Handle asks the test's Answer, records the call under m_lock and wakes WaitForCalls. The
 * destructor quits the loop through its context and joins the thread before taking the bus down.
 */
#include "recording_bus.h"

#include <gio/gio.h>

#include "wait.h"

RecordingBus::RecordingBus()
{
    m_bus = g_test_dbus_new(G_TEST_DBUS_NONE);
    g_test_dbus_up(m_bus);
    // Without an address the bus is not ready, and the service constructor starts no thread.
    if (const gchar* address = g_test_dbus_get_bus_address(m_bus)) {
        m_address = address;
        m_ready = true;
    }
}

RecordingBus::RecordingBus(std::string name, std::vector<Object> objects, Answer answer) : RecordingBus()
{
    if (!m_ready)
        return;
    // m_ready stays false until Serve confirms it owns the name.
    m_ready = false;
    m_name = std::move(name);
    m_objects = std::move(objects);
    m_answer = std::move(answer);
    m_context = g_main_context_new();
    m_loop = g_main_loop_new(m_context, FALSE);
    m_thread = std::thread(&RecordingBus::Serve, this);
    std::unique_lock guard(m_lock);
    // A timeout leaves m_ready false even if Serve later succeeds.
    m_ready = m_changed.wait_for(guard, testsupport::kWaitBound, [this] { return m_serving || m_failed; }) && m_serving;
}

RecordingBus::~RecordingBus()
{
    if (m_thread.joinable()) {
        // The quit is queued on m_context, which only the service thread's loop dispatches. If
        // Serve never ran its loop, it has already returned, and the join does not wait.
        g_main_context_invoke(
            m_context,
            [](gpointer loop) {
                g_main_loop_quit(static_cast<GMainLoop*>(loop));
                return G_SOURCE_REMOVE;
            },
            m_loop);
        m_thread.join();
    }
    if (m_loop != nullptr)
        g_main_loop_unref(m_loop);
    if (m_context != nullptr)
        g_main_context_unref(m_context);
    g_test_dbus_down(m_bus);
    g_object_unref(m_bus);
}

std::string RecordingBus::Handle(Call call)
{
    // The test's Answer runs without m_lock held, so it may read Calls itself.
    const std::string answer = m_answer(call);
    {
        std::lock_guard guard(m_lock);
        // The call is recorded before its reply is sent, so a test woken by WaitForCalls may see a
        // call whose caller has no answer yet.
        m_calls.push_back(std::move(call));
    }
    m_changed.notify_all();
    return answer;
}

void RecordingBus::Serve()
{
    // Registrations made while m_context is this thread's default dispatch their method calls in
    // it, and only this thread's loop runs it.
    g_main_context_push_thread_default(m_context);
    // As a message-bus connection it says Hello on connecting, so it has a unique name before
    // RequestName.
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
        m_address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    // One table serves every instance; the RecordingBus comes as the user data, and properties are
    // not served.
    static const GDBusInterfaceVTable vtable = {
        [](GDBusConnection*, const gchar*, const gchar* path, const gchar* interface, const gchar* method,
           GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
            gchar* printed = g_variant_print(parameters, FALSE);
            const bool interactive = (g_dbus_message_get_flags(g_dbus_method_invocation_get_message(invocation)) &
                                      G_DBUS_MESSAGE_FLAGS_ALLOW_INTERACTIVE_AUTHORIZATION) != 0;
            const std::string answer =
                static_cast<RecordingBus*>(self)->Handle({path, interface, method, printed, interactive});
            g_free(printed);
            // A leading "!" fails the call with the rest of the text as the D-Bus error name.
            if (!answer.empty() && answer[0] == '!') {
                g_dbus_method_invocation_return_dbus_error(invocation, answer.c_str() + 1, "refused by the test");
                return;
            }
            GVariant* reply = g_variant_parse(nullptr, answer.c_str(), nullptr, nullptr, nullptr);
            if (reply == nullptr)
                g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.Failed",
                                                           "the test's answer does not parse");
            else
                g_dbus_method_invocation_return_value(invocation, reply);
        },
        nullptr,
        nullptr,
        {}};
    std::vector<GDBusNodeInfo*> nodes;
    bool serving = connection != nullptr;
    // A node that does not parse makes serving false but is skipped. Once serving is false, no
    // further interfaces are registered.
    for (const Object& object : m_objects) {
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(object.introspection.c_str(), nullptr);
        serving = serving && node != nullptr;
        if (node == nullptr)
            continue;
        nodes.push_back(node);
        for (GDBusInterfaceInfo** info = node->interfaces; serving && *info != nullptr; ++info)
            serving = g_dbus_connection_register_object(connection, object.path.c_str(), *info, &vtable, this, nullptr,
                                                        nullptr) != 0;
    }
    if (serving) {
        GVariant* reply = g_dbus_connection_call_sync(
            connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
            g_variant_new("(su)", m_name.c_str(), 4u /* do not queue */), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE,
            -1, nullptr, nullptr);
        // No reply leaves owner at 0, so serving turns false.
        guint32 owner = 0;
        if (reply != nullptr) {
            g_variant_get(reply, "(u)", &owner);
            g_variant_unref(reply);
        }
        serving = owner == 1; // the primary owner
    }
    {
        // Both flags change under the lock, so the constructor's wait sees exactly one of them
        // set.
        std::lock_guard guard(m_lock);
        m_serving = serving;
        m_failed = !serving;
    }
    m_changed.notify_all();
    if (serving)
        g_main_loop_run(m_loop);
    // Node infos and the connection are released only after the loop has ended, since the
    // registrations point into them.
    for (GDBusNodeInfo* node : nodes)
        g_dbus_node_info_unref(node);
    if (connection != nullptr) {
        g_dbus_connection_close_sync(connection, nullptr, nullptr);
        g_object_unref(connection);
    }
    g_main_context_pop_thread_default(m_context);
}

bool RecordingBus::WaitForCalls(std::size_t count)
{
    std::unique_lock guard(m_lock);
    // count is the total since the service started, not since the last wait.
    return m_changed.wait_for(guard, testsupport::kWaitBound, [&] { return m_calls.size() >= count; });
}

std::vector<RecordingBus::Call> RecordingBus::Calls()
{
    std::lock_guard guard(m_lock);
    // Returns a copy, so the test can read it while the service thread goes on recording.
    return m_calls;
}
