/*
 * Builds a zeroed AF_UNIX address from a path.
 */
#include "win/local_socket.h"

#include <sys/socket.h>

#include <cstring>

namespace win {

bool LocalSocketAddress(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // Rejects empty paths, embedded NULs, and paths leaving no room for the terminating NUL that
    // the zeroing supplies.
    if (path.empty() || path.size() >= sizeof address.sun_path || path.find('\0') != std::string::npos)
        return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    return true;
}

} // namespace win
