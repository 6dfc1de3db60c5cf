#pragma once
// The address of a local (Unix-domain) socket named by a file path.

#include <sys/un.h>

#include <string>

namespace win {

// Fills `address` for `path`; false (nothing usable) when the path is
// empty, holds a NUL or is too long for a socket address.
bool LocalSocketAddress(const std::string& path, sockaddr_un& address);

} // namespace win
