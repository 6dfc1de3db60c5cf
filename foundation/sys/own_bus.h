#pragma once
// A D-Bus connection of our own to the session or system bus, for one
// request and then closed (g_dbus_connection_close_sync, g_object_unref):
// no process-wide connection outlives a change of bus, and the address
// follows DBUS_SESSION_BUS_ADDRESS or DBUS_SYSTEM_BUS_ADDRESS as they are at
// the time (tests point them at a private bus). Null when none can be made.

#include <gio/gio.h>

GDBusConnection* ConnectOwnBus(GBusType type);
