/*
 * Connects a non-blocking local stream socket and reads line-feed-ended lines from it, keeping
 * bytes that came after the last full line in m_pending between calls. The constructor stores the
 * reason for a failed connection in m_error and leaves m_fd at -1. Connected and ReadLine both
 * treat that -1 as a closed connection.
 */
#include "line_socket_client.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "wait.h"
#include "win/local_socket.h"

LineSocketClient::LineSocketClient(const std::string& socketPath)
{
    sockaddr_un address;
    if (!win::LocalSocketAddress(socketPath, address)) {
        // LocalSocketAddress refuses a name that sockaddr_un cannot hold, and this is reported
        // like a refused connect.
        m_error = ENAMETOOLONG;
        return;
    }
    // Non-blocking: a server whose queue is full refuses (EAGAIN) instead of
    // keeping the test waiting.
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_fd < 0) {
        m_error = errno;
        return;
    }
    if (::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        m_error = errno;
        // Close puts m_fd back to -1, so Connected reports false and the destructor closes nothing
        // twice.
        Close();
    }
}

LineSocketClient::~LineSocketClient() { Close(); }

void LineSocketClient::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

std::optional<std::string> LineSocketClient::ReadLine()
{
    // One deadline bounds the whole call, however many polls and partial reads it takes.
    const auto end = std::chrono::steady_clock::now() + testsupport::kWaitBound;
    for (;;) {
        // Buffered lines are handed out before the socket is checked, so lines the server sent
        // just before leaving still arrive.
        const std::size_t feed = m_pending.find('\n');
        if (feed != std::string::npos) {
            std::string line = m_pending.substr(0, feed);
            m_pending.erase(0, feed + 1);
            return line;
        }
        if (m_fd < 0)
            return std::nullopt;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        pollfd p{m_fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return std::nullopt;
        char buffer[512];
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        // An interrupted read, or a wake-up with nothing to read on the non-blocking socket, goes
        // back to polling.
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        // End of stream or an error closes the socket; the next pass returns nullopt unless a full
        // line is still buffered.
        if (n <= 0) {
            Close();
            continue; // a last line without its feed is no line
        }
        m_pending.append(buffer, static_cast<std::size_t>(n));
    }
}
