#pragma once
// A D-Bus connection of our own to the session or system bus, for one
// request and then closed (g_dbus_connection_close_sync, g_object_unref):
// no process-wide connection outlives a change of bus, and the address
// follows DBUS_SESSION_BUS_ADDRESS or DBUS_SYSTEM_BUS_ADDRESS as they are at
// the time (tests point them at a private bus). Null when none can be made.

#include <gio/gio.h>

GDBusConnection* ConnectOwnBus(GBusType type);

// One method call, each part as g_dbus_connection_call_sync takes it.
struct OwnBusCall {
    GBusType bus;
    const char* name;
    const char* path;
    const char* interface;
    const char* method;
    GVariant* parameters = nullptr;          // consumed when floating
    const GVariantType* replyType = nullptr; // null: any reply
    GDBusCallFlags flags = G_DBUS_CALL_FLAGS_NONE;
    int timeoutMs = -1; // -1: the bus's default
};

// Makes the call over a connection of its own, closed again after the
// answer. The reply (the caller unrefs it), or null with `error` set when
// it is given (the caller frees it): G_IO_ERROR_NOT_CONNECTED when no
// connection could be made, else the bus's or the peer's error.
// `parameters` is consumed when floating, also when no call was made.
GVariant* CallOwnBus(const OwnBusCall& call, GError** error);
