/*
 * Lets processes of the same user find and act on each other's windows over Unix stream sockets in
 * the runtime folder. PublishWindows binds a socket named from kSocketPrefix and the process id,
 * and a detached thread answers one request line per connection through Answer: FIND searches this
 * process's windows, and SHOW, ICONIC, FOREGROUND and TOP act on a handle given in the request.
 * FindRemoteWindow asks every other such socket in the folder, and the first nonzero answer
 * becomes a proxy handle recorded with its socket and remote handle. RemoteCall later adds that
 * remote handle to an operation and sends it through Ask. g_lock guards the proxy table, the proxy
 * counter and the own socket path.
 */
#include "window_directory.h"

#include <dirent.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <sstream>
#include <thread>
#include <unordered_map>

#include "hex_text.h"
#include "win/local_socket.h"
#include "win/message_loop.h"
#include "win/messages.h"
#include "win/sync.h"
#include "win/utf8.h"
#include "win/window.h"
#include "win/window_state.h"

namespace win::detail {

namespace {

// Socket files in the runtime folder begin with this, and FindRemoteWindow asks only files whose
// names do.
constexpr const char* kSocketPrefix = "bvheic-windows-";
// Both sides block at most this long on a socket read or write.
constexpr int kAnswerSeconds = 3;

// The socket path of the process that owns the window, and the window's handle value in that
// process.
struct Proxy {
    std::string socket;
    std::uintptr_t remote = 0;
};

std::mutex g_lock;
// Keyed by the proxy handle value handed out; only FindRemoteWindow adds entries, and nothing in
// this file removes them.
std::unordered_map<std::uintptr_t, Proxy> g_proxies;
// Each find takes this value and adds 4, so proxies run 0x7E000000, 0x7E000004, 0x7E000008 and so
// on.
std::uintptr_t g_nextProxy = 0x7E000000;
// Empty until PublishWindows binds a socket; FindRemoteWindow skips this path so the process never
// asks itself.
std::string g_ownSocket;

// Used on every socket of both sides, so a silent peer makes a read or write fail after
// kAnswerSeconds instead of hanging.
void SetTimeouts(int fd)
{
    timeval tv{kAnswerSeconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

// Reading one byte at a time stops exactly at the newline, which is dropped; false on end of file,
// error, timeout, or 4096 bytes without a newline.
bool ReadLine(int fd, std::string& line)
{
    line.clear();
    char c;
    while (line.size() < 4096) {
        const ssize_t n = ::read(fd, &c, 1);
        if (n <= 0)
            return false;
        if (c == '\n')
            return true;
        line.push_back(c);
    }
    return false;
}

// Loops because write may take only part of the text; a zero or failed write gives false.
bool WriteAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// One request of another process, answered on the serving thread.
std::string Answer(const std::string& request)
{
    // Requests are space-separated words: a verb, then two hex texts for FIND, or otherwise a
    // decimal handle plus, for SHOW, a command; for example "SHOW 1234 5".
    std::istringstream in(request);
    std::string verb;
    in >> verb;
    if (verb == "FIND") {
        std::string cls, title;
        in >> cls >> title;
        // A raw word "-" stands for a null class or title, meaning any, and is not taken from the
        // decoded text.
        const std::wstring wcls = FromUtf8(Unhex(cls));
        const std::wstring wtitle = FromUtf8(Unhex(title));
        // Our own windows only: passing the question on could chain waits between instances.
        HWND found = FindLocalWindow(cls == "-" ? nullptr : wcls.c_str(), title == "-" ? nullptr : wtitle.c_str());
        // The answer is the handle value, "0" when no window matches.
        return std::to_string(reinterpret_cast<std::uintptr_t>(found));
    }
    // Every other verb needs a handle that names a window here; a missing or unparsable handle
    // stays 0 and is answered "0" like a gone window.
    std::uintptr_t handle = 0;
    in >> handle;
    HWND hwnd = reinterpret_cast<HWND>(handle);
    if (!IsWindow(hwnd))
        return "0";
    if (verb == "SHOW") {
        // SW_SHOW is used when the request carries no command.
        int command = SW_SHOW;
        in >> command;
        return std::to_string(ShowWindow(hwnd, command));
    }
    if (verb == "ICONIC")
        return std::to_string(IsIconic(hwnd));
    if (verb == "FOREGROUND") {
        // Raising a minimised window restores it, through its own procedure.
        if (IsIconic(hwnd))
            SendMessageW(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
        const BOOL done = SetForegroundWindow(hwnd);
        // The window's own thread brings it forward on the desktop, as an
        // activated window does.
        if (done)
            PostMessageW(hwnd, WM_ACTIVATE, WA_ACTIVE, 0);
        return std::to_string(done);
    }
    if (verb == "TOP")
        return std::to_string(SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE));
    // Unknown verbs answer "0", which the asker reads as FALSE.
    return "0";
}

// Handles connections one at a time on the detached thread, one request line and one answer line
// each, and returns when accept fails with anything but EINTR.
void Serve(int listener)
{
    for (;;) {
        const int peer = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        ucred cred{};
        socklen_t length = sizeof cred;
        std::string request;
        // Only peers running as this process's user get an answer; others are closed without a
        // reply.
        if (::getsockopt(peer, SOL_SOCKET, SO_PEERCRED, &cred, &length) == 0 && cred.uid == ::getuid()) {
            SetTimeouts(peer);
            if (ReadLine(peer, request))
                WriteAll(peer, Answer(request) + "\n");
        }
        ::close(peer);
    }
}

// The caller holds g_lock.
void RemoveOwnSocketLocked()
{
    if (!g_ownSocket.empty())
        ::unlink(g_ownSocket.c_str());
}

// Registered with atexit, so a normal exit removes the socket file.
void RemoveOwnSocket()
{
    std::lock_guard guard(g_lock);
    RemoveOwnSocketLocked();
}

// One request to the process behind `socket`; its answer line.
std::optional<std::string> Ask(const std::string& socket, const std::string& request)
{
    // Each request opens a new connection; nullopt when the path does not fit an address, the
    // connection fails, or no full answer line comes within the timeouts.
    sockaddr_un address;
    if (!LocalSocketAddress(socket, address))
        return std::nullopt;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return std::nullopt;
    SetTimeouts(fd);
    std::string line;
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                    WriteAll(fd, request + "\n") && ReadLine(fd, line);
    ::close(fd);
    if (!ok)
        return std::nullopt;
    return line;
}

} // namespace

// The path is the runtime folder, "/", kSocketPrefix, the process id and ".sock"; with no runtime
// folder nothing is published.
void PublishWindows()
{
    const std::string folder = RuntimeFolder();
    if (folder.empty())
        return;
    const std::string path = folder + "/" + kSocketPrefix + std::to_string(::getpid()) + ".sock";
    // Held through binding, so two concurrent calls cannot both bind and start serving the same
    // path.
    std::lock_guard guard(g_lock);
    if (path == g_ownSocket)
        return; // already answering there
    sockaddr_un address;
    if (!LocalSocketAddress(path, address))
        return;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    ::unlink(path.c_str()); // left by an earlier process with our id
    // On failure g_ownSocket keeps its old value, so a later call tries again.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        return;
    }
    // The exit cleanup is registered once, however often the socket path changes.
    static std::once_flag cleanup;
    std::call_once(cleanup, [] { std::atexit(RemoveOwnSocket); });
    // A runtime folder that changed (tests do that) gets a socket of its own.
    RemoveOwnSocketLocked();
    g_ownSocket = path;
    // The listening descriptor passes to the serving thread, which keeps it until accept fails.
    std::thread(Serve, fd).detach();
}

// The own path is copied under the lock so the directory scan and socket waits run without it.
HWND FindRemoteWindow(LPCWSTR className, LPCWSTR title)
{
    const std::string folder = RuntimeFolder();
    if (folder.empty())
        return nullptr;
    std::string own;
    {
        std::lock_guard guard(g_lock);
        own = g_ownSocket;
    }
    // Class and title travel as hex of their UTF-8 so spaces in them do not split the request's
    // words.
    const std::string request = "FIND " + Hex(ToUtf8(className)) + " " + Hex(ToUtf8(title));
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return nullptr;
    HWND found = nullptr;
    // Directory order decides which process is asked first, and each socket that does not answer
    // can cost up to the timeouts.
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.rfind(kSocketPrefix, 0) != 0)
            continue;
        const std::string socket = folder + "/" + name;
        if (socket == own)
            continue;
        const auto answer = Ask(socket, request);
        // A failed request or a non-numeric answer counts as 0, and the next socket is tried.
        const std::uintptr_t remote = answer ? std::strtoull(answer->c_str(), nullptr, 10) : 0;
        if (remote == 0)
            continue;
        // Each successful find makes a new proxy, even for a window that was found before.
        std::lock_guard guard(g_lock);
        const std::uintptr_t proxy = g_nextProxy;
        g_nextProxy += 4;
        g_proxies[proxy] = Proxy{socket, remote};
        found = reinterpret_cast<HWND>(proxy);
        break;
    }
    ::closedir(dir);
    return found;
}

// True only for values that FindRemoteWindow handed out.
bool IsRemoteWindow(HWND hwnd)
{
    std::lock_guard guard(g_lock);
    return g_proxies.count(reinterpret_cast<std::uintptr_t>(hwnd)) != 0;
}

// The proxy is copied so the lock is not held during the socket exchange.
std::optional<long long> RemoteCall(HWND hwnd, const std::string& operation)
{
    Proxy proxy;
    {
        std::lock_guard guard(g_lock);
        auto it = g_proxies.find(reinterpret_cast<std::uintptr_t>(hwnd));
        if (it == g_proxies.end())
            return std::nullopt;
        proxy = it->second;
    }
    std::istringstream words(operation);
    std::string verb, rest;
    words >> verb;
    // rest keeps its leading space: "SHOW 5" for remote handle 1234 becomes "SHOW 1234 5", and
    // "ICONIC" becomes "ICONIC 1234".
    std::getline(words, rest);
    const auto answer = Ask(proxy.socket, verb + " " + std::to_string(proxy.remote) + rest);
    if (!answer)
        return std::nullopt;
    // The answer is read as decimal, and non-numeric text gives 0.
    return std::strtoll(answer->c_str(), nullptr, 10);
}

} // namespace win::detail
