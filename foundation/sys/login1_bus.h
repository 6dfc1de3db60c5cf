#pragma once
// Calls to systemd-logind (org.freedesktop.login1) on the system bus, each
// over a connection of its own (ConnectOwnBus).

#include <string>

typedef struct _GVariant GVariant;

namespace login1 {

inline constexpr char kManagerPath[] = "/org/freedesktop/login1";
inline constexpr char kManager[] = "org.freedesktop.login1.Manager";
inline constexpr char kSession[] = "org.freedesktop.login1.Session";

// The method's reply (the caller unrefs it), or null with the last error set
// (ERROR_ACCESS_DENIED when logind or the user refused, ERROR_NOT_SUPPORTED
// when no logind answers, ERROR_INVALID_FUNCTION otherwise). `parameters`
// is consumed when floating. An interactive call lets logind ask the user to
// authorise, and waits for the answer as long as it takes.
GVariant* Call(const std::string& path, const char* interface, const char* method, GVariant* parameters,
               const char* replyType, bool interactive);

} // namespace login1
