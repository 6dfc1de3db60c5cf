#include "startup/startup_anim_pipe.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "win/debug_output.h"
#include "win/local_socket.h"
#include "win/sync.h"

namespace {

constexpr char kSocketName[] = "BVHEICConverter.sock";

// True when the name is a socket file of ours that no one listens on: what
// a run that ended without closing its channel leaves behind.
bool IsAbandonedSocket(const std::string& path, const sockaddr_un& address)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != ::getuid())
        return false;
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (probe < 0)
        return false;
    const bool refused =
        ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 && errno == ECONNREFUSED;
    ::close(probe);
    return refused;
}

} // namespace

CStartupAnimPipe& CStartupAnimPipe::GetInstance()
{
    static CStartupAnimPipe pipe(DefaultSocketPath());
    return pipe;
}

std::string CStartupAnimPipe::DefaultSocketPath()
{
    const std::string folder = win::RuntimeFolder();
    return folder.empty() ? std::string() : folder + "/" + kSocketName;
}

CStartupAnimPipe::CStartupAnimPipe(const std::string& socketPath)
{
    if (!Listen(socketPath) && m_listener >= 0) {
        ::close(m_listener);
        m_listener = -1;
    }
}

CStartupAnimPipe::~CStartupAnimPipe()
{
    if (m_client >= 0)
        ::close(m_client);
    if (m_listener >= 0)
        ::close(m_listener);
    // Another run may have reclaimed the name since: its file stays.
    struct stat st {};
    if (!m_path.empty() && ::lstat(m_path.c_str(), &st) == 0 && st.st_dev == m_device && st.st_ino == m_inode)
        ::unlink(m_path.c_str());
}

bool CStartupAnimPipe::Listen(const std::string& path)
{
    sockaddr_un address;
    if (!win::LocalSocketAddress(path, address))
        return false;
    m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_listener < 0)
        return false;
    const auto bindName = [&] {
        return ::bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    };
    bool bound = bindName();
    if (!bound && errno == EADDRINUSE && IsAbandonedSocket(path, address)) {
        ::unlink(path.c_str());
        bound = bindName();
    }
    if (!bound)
        return false;
    // The runtime folder admits only us, so the file is never reachable
    // with wider rights before this.
    struct stat st {};
    if (::chmod(path.c_str(), 0600) != 0 || ::lstat(path.c_str(), &st) != 0) {
        ::unlink(path.c_str());
        return false;
    }
    m_path = path;
    m_device = st.st_dev;
    m_inode = st.st_ino;
    return ::listen(m_listener, 1) == 0;
}

void CStartupAnimPipe::AcceptClient()
{
    if (m_client >= 0 || m_listener < 0)
        return;
    m_client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (m_client < 0)
        return;
    // One client only: later ones are refused, and any that were already
    // waiting are dropped.
    ::close(m_listener);
    m_listener = -1;
}

void CStartupAnimPipe::Write(const std::string& message)
{
    AcceptClient();
    if (m_client < 0)
        return;
    // Never blocks, and a client that has gone raises no SIGPIPE.
    ssize_t n;
    do {
        n = ::send(m_client, message.data(), message.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    if (n < 0 && (errno == EPIPE || errno == ECONNRESET)) {
        ::close(m_client);
        m_client = -1;
    }
}

void CStartupAnimPipe::WriteState(const std::string& text) { Write("state:" + text + "\n"); }

void CStartupAnimPipe::WriteProgress(int n) { Write("progress:" + std::to_string(std::max(n, 0)) + "\n"); }

void CStartupAnimPipe::Exit()
{
    Write("exit:\n");
    // Nothing waits for the animation; the lines keep the usual trace. They
    // are debugger output, never shown to a user, so never translated.
    OutputDebugStringA("等待启动动画退出\n");
    OutputDebugStringA("动画退出成功\n");
}
