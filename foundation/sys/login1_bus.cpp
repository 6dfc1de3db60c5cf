/*
 * Calls a method of the login1 service on the system bus through CallOwnBus. A failure returns
 * null, with the GError turned into a Windows-style code by SetLastError.
 */
#include "sys/login1_bus.h"

#include <gio/gio.h>

#include "sys/own_bus.h"

#include "win/errors.h"

namespace login1 {

namespace {

constexpr char kName[] = "org.freedesktop.login1";

DWORD ErrorOf(const GError* error)
{
    // A null reply without a GError gets the generic code.
    if (error == nullptr)
        return ERROR_INVALID_FUNCTION;
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_CONNECTED))
        return ERROR_NOT_SUPPORTED; // no bus to ask
    // Refused access maps to ERROR_ACCESS_DENIED; a missing service, name, method or object maps
    // to ERROR_NOT_SUPPORTED.
    if (error->domain == G_DBUS_ERROR) {
        switch (error->code) {
        case G_DBUS_ERROR_ACCESS_DENIED:
        case G_DBUS_ERROR_AUTH_FAILED:
            return ERROR_ACCESS_DENIED;
        case G_DBUS_ERROR_SERVICE_UNKNOWN:
        case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
        case G_DBUS_ERROR_UNKNOWN_METHOD:
        case G_DBUS_ERROR_UNKNOWN_OBJECT:
            return ERROR_NOT_SUPPORTED;
        default:
            break;
        }
    }
    // polkit's and logind's own refusals come as named remote errors.
    if (gchar* remote = g_dbus_error_get_remote_error(error)) {
        const std::string name = remote;
        g_free(remote);
        if (name.find("NotAuthorized") != std::string::npos || name.find("AccessDenied") != std::string::npos ||
            name.find("InteractiveAuthorizationRequired") != std::string::npos)
            return ERROR_ACCESS_DENIED;
    }
    return ERROR_INVALID_FUNCTION;
}

} // namespace

GVariant* Call(const std::string& path, const char* interface, const char* method, GVariant* parameters,
               const char* replyType, bool interactive)
{
    GError* error = nullptr;
    GVariant* reply =
        CallOwnBus({G_BUS_TYPE_SYSTEM, kName, path.c_str(), interface, method, parameters, G_VARIANT_TYPE(replyType),
                    interactive ? G_DBUS_CALL_FLAGS_ALLOW_INTERACTIVE_AUTHORIZATION : G_DBUS_CALL_FLAGS_NONE,
                    interactive ? G_MAXINT : -1},
                   &error);
    if (reply == nullptr)
        SetLastError(ErrorOf(error));
    g_clear_error(&error);
    return reply;
}

} // namespace login1
