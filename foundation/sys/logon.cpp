/*
 * Ends the user's session, powers off or restarts by calling systemd-logind through login1::Call,
 * and reads or writes autostart values under the registry's Run key. Allowed asks logind whether
 * an action is permitted, OwnSession looks up the caller's session object, and Finish turns a
 * reply into the 1 or 0 that callers get. Each failing logind call leaves the last error as
 * login1::Call set it. The registry functions share only kRunKey and open the key anew on every
 * call.
 */
#include "sys/logon.h"

#include <gio/gio.h>
#include <unistd.h>

#include "sys/login1_bus.h"
#include "win/errors.h"
#include "win/registry.h"

namespace {

constexpr const wchar_t* kRunKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr DWORD kAutoRunBytes = 1024;

// logind's answer to CanPowerOff or CanReboot allows the action, at once
// or once the user has authorised it.
bool Allowed(const char* question)
{
    // CanPowerOff and CanReboot take no arguments and answer one string, hence the null parameters
    // and the "(s)" reply type.
    GVariant* reply = login1::Call(login1::kManagerPath, login1::kManager, question, nullptr, "(s)", false);
    if (reply == nullptr)
        return false;
    const gchar* answer = nullptr;
    g_variant_get(reply, "(&s)", &answer);
    // The "&s" form borrows the string from the reply, so it is copied before the reply is
    // unreferenced.
    const std::string text = answer;
    g_variant_unref(reply);
    if (text == "yes" || text == "challenge")
        return true;
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
}

// The object path of the caller's session; empty (last error set) when the
// process belongs to none.
std::string OwnSession()
{
    // The pid goes in as a floating variant that login1::Call consumes, so nothing here frees it.
    GVariant* reply = login1::Call(login1::kManagerPath, login1::kManager, "GetSessionByPID",
                                   g_variant_new("(u)", static_cast<guint32>(::getpid())), "(o)", false);
    if (reply == nullptr)
        return {};
    const gchar* path = nullptr;
    g_variant_get(reply, "(&o)", &path);
    // Copied for the same reason as in Allowed: "&o" points into the reply.
    std::string session = path;
    g_variant_unref(reply);
    return session;
}

// Turns a logind reply into 1, or a null reply into 0 with Call's last error left untouched.
int Finish(GVariant* reply)
{
    if (reply == nullptr)
        return 0;
    g_variant_unref(reply);
    return 1;
}

} // namespace

// The && short-circuits, so CanReboot is not asked when CanPowerOff is refused, and the last error
// then comes from CanPowerOff.
int EnableShutdownPrivilege() { return Allowed("CanPowerOff") && Allowed("CanReboot") ? 1 : 0; }

int ShutdownSystem(std::uint32_t mode, bool)
{
    // Only modes 0 to 2 are handled; any larger mode returns 0 at once, before logind is asked
    // anything.
    if (mode > SHUTDOWN_RESTART)
        return 0;
    // As on any system: a missing right is asked for by the call itself.
    EnableShutdownPrivilege();
    if (mode == SHUTDOWN_LOG_OFF) {
        const std::string session = OwnSession();
        if (session.empty())
            return 0;
        return Finish(login1::Call(session, login1::kSession, "Terminate", nullptr, "()", false));
    }
    // Mode 1 picks PowerOff; mode 2, the only other value left after the check above, picks
    // Reboot.
    const char* method = mode == SHUTDOWN_POWER_OFF ? "PowerOff" : "Reboot";
    // The TRUE argument and the interactive call both let logind ask the user to authorise, and
    // the call waits for that answer.
    return Finish(login1::Call(login1::kManagerPath, login1::kManager, method, g_variant_new("(b)", TRUE), "()", true));
}

bool HasAutoRunValue(const std::wstring& name)
{
    HKEY key = nullptr;
    // Read access is enough here, because only whether the value exists matters.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    BYTE data[kAutoRunBytes];
    DWORD size = sizeof data;
    // The data read into the buffer is never used; only the status decides the result.
    const LSTATUS result = RegQueryValueExW(key, name.c_str(), nullptr, nullptr, data, &size);
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

bool SetAutoRunValue(bool enable, const std::wstring& name, const std::wstring& commandLine)
{
    if (name.empty())
        return false;
    HKEY key = nullptr;
    // Full access is requested because this path both writes and deletes values.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return false;
    LSTATUS result;
    if (enable) {
        const std::string data = win::RegText(commandLine);
        // The size given is the byte length of the text that RegText produced.
        result = RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.data()),
                                static_cast<DWORD>(data.size()));
    } else {
        result = RegDeleteValueW(key, name.c_str());
        if (result == static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND))
            result = ERROR_SUCCESS;
    }
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}
