/*
 * Opens a fresh D-Bus connection for each request and closes it after one method call.
 * ConnectOwnBus resolves the bus address at the moment of the call, and CallOwnBus builds on it.
 */
#include "sys/own_bus.h"

GDBusConnection* ConnectOwnBus(GBusType type)
{
    gchar* address = g_dbus_address_get_for_bus_sync(type, nullptr, nullptr);
    if (address == nullptr)
        return nullptr;
    // The flags authenticate as a client and register with the message bus, which lets the
    // connection address named services.
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    g_free(address);
    return bus;
}

GVariant* CallOwnBus(const OwnBusCall& call, GError** error)
{
    GDBusConnection* bus = ConnectOwnBus(call.bus);
    if (bus == nullptr) {
        // Sinking and then dropping a floating variant frees it; a variant that was not floating
        // gains a reference and loses it again, so the caller's reference remains.
        if (call.parameters != nullptr)
            g_variant_unref(g_variant_ref_sink(call.parameters));
        g_set_error_literal(error, G_IO_ERROR, G_IO_ERROR_NOT_CONNECTED, "no connection to the bus");
        return nullptr;
    }
    GVariant* reply =
        g_dbus_connection_call_sync(bus, call.name, call.path, call.interface, call.method, call.parameters,
                                    call.replyType, call.flags, call.timeoutMs, nullptr, error);
    // The connection is closed whether the call succeeded or failed.
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    return reply;
}
