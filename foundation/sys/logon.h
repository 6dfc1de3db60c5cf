#pragma once
// Logging off, shutting down and the user's autostart value.
//
// The session and the machine belong to systemd-logind: the calls ask it
// over the system bus (org.freedesktop.login1), and it asks the user to
// authorise what policy does not allow outright. The autostart value is
// kept in the registry's Run key like any other value.

#include <cstdint>
#include <string>

inline constexpr std::uint32_t SHUTDOWN_LOG_OFF = 0;
inline constexpr std::uint32_t SHUTDOWN_POWER_OFF = 1;
inline constexpr std::uint32_t SHUTDOWN_RESTART = 2;

// 1 when logind lets this user power off and restart the machine, at once or
// after authorising ("yes" or "challenge" to CanPowerOff and CanReboot);
// otherwise 0 with the last error set.
int EnableShutdownPrivilege();
// Ends the caller's session (log off: the session's Terminate), powers off or
// restarts (PowerOff, Reboot, the user asked to authorise where policy wants
// it). 1 when logind accepted the request; 0 with the last error set when it
// refused, when no logind answers, and at once for a mode above 2. logind
// has no forced form: programs that hold an inhibitor lock are heard either
// way, so `force` changes nothing.
int ShutdownSystem(std::uint32_t mode, bool force);
bool HasAutoRunValue(const std::wstring& name);
// Writes (enable) or deletes the value; true when that succeeded (deleting a
// value that is not there counts). False for an empty name.
bool SetAutoRunValue(bool enable, const std::wstring& name, const std::wstring& commandLine);
