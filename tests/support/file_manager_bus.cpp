#include "file_manager_bus.h"

#include <gio/gio.h>

#include "wait.h"

namespace {

constexpr const char* kIntrospection = R"(<node>
  <interface name="org.freedesktop.FileManager1">
    <method name="ShowItems">
      <arg type="as" name="uris" direction="in"/>
      <arg type="s" name="startup_id" direction="in"/>
    </method>
  </interface>
</node>)";

} // namespace

FileManagerBus::FileManagerBus(bool withFileManager)
{
    m_bus = g_test_dbus_new(G_TEST_DBUS_NONE);
    g_test_dbus_up(m_bus);
    const gchar* address = g_test_dbus_get_bus_address(m_bus);
    if (address == nullptr)
        return;
    if (!withFileManager) {
        m_ready = true;
        return;
    }
    m_context = g_main_context_new();
    m_loop = g_main_loop_new(m_context, FALSE);
    m_thread = std::thread(&FileManagerBus::Serve, this, std::string(address));
    std::unique_lock guard(m_lock);
    m_ready = m_changed.wait_for(guard, testsupport::kWaitBound, [this] { return m_serving || m_failed; }) && m_serving;
}

FileManagerBus::~FileManagerBus()
{
    if (m_thread.joinable()) {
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

void FileManagerBus::Serve(std::string address)
{
    g_main_context_push_thread_default(m_context);
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    static const GDBusInterfaceVTable vtable = {[](GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                                   const gchar*, GVariant* parameters,
                                                   GDBusMethodInvocation* invocation, gpointer self) {
                                                    Request request;
                                                    GVariantIter* uris = nullptr;
                                                    const gchar* startupId = nullptr;
                                                    g_variant_get(parameters, "(as&s)", &uris, &startupId);
                                                    const gchar* uri = nullptr;
                                                    while (g_variant_iter_next(uris, "&s", &uri))
                                                        request.uris.emplace_back(uri);
                                                    g_variant_iter_free(uris);
                                                    request.startupId = startupId;
                                                    auto* bus = static_cast<FileManagerBus*>(self);
                                                    {
                                                        std::lock_guard guard(bus->m_lock);
                                                        bus->m_requests.push_back(std::move(request));
                                                    }
                                                    bus->m_changed.notify_all();
                                                    g_dbus_method_invocation_return_value(invocation, nullptr);
                                                },
                                                nullptr,
                                                nullptr,
                                                {}};
    bool serving = false;
    if (connection != nullptr && node != nullptr &&
        g_dbus_connection_register_object(connection, "/org/freedesktop/FileManager1", node->interfaces[0], &vtable,
                                          this, nullptr, nullptr) != 0) {
        GVariant* reply = g_dbus_connection_call_sync(
            connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
            g_variant_new("(su)", "org.freedesktop.FileManager1", 4u /* do not queue */), G_VARIANT_TYPE("(u)"),
            G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
        if (reply != nullptr) {
            guint32 answer = 0;
            g_variant_get(reply, "(u)", &answer);
            serving = answer == 1; // the primary owner
            g_variant_unref(reply);
        }
    }
    {
        std::lock_guard guard(m_lock);
        m_serving = serving;
        m_failed = !serving;
    }
    m_changed.notify_all();
    if (serving)
        g_main_loop_run(m_loop);
    if (node != nullptr)
        g_dbus_node_info_unref(node);
    if (connection != nullptr) {
        g_dbus_connection_close_sync(connection, nullptr, nullptr);
        g_object_unref(connection);
    }
    g_main_context_pop_thread_default(m_context);
}

bool FileManagerBus::WaitForRequests(std::size_t count)
{
    std::unique_lock guard(m_lock);
    return m_changed.wait_for(guard, testsupport::kWaitBound, [&] { return m_requests.size() >= count; });
}

std::vector<FileManagerBus::Request> FileManagerBus::Requests()
{
    std::lock_guard guard(m_lock);
    return m_requests;
}
