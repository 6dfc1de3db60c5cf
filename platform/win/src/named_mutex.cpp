#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

#include "handle_table.h"
#include "win/errors.h"
#include "win/sync.h"
#include "window_directory.h"

namespace {

// A folder that only we can use: ours, not a link, no rights for others.
bool IsPrivateFolder(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

std::string Sanitised(const std::wstring& name)
{
    std::string out;
    for (wchar_t c : name) {
        const bool plain = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
                           c == L'.' || c == L'-' || c == L'_';
        out.push_back(plain && !(out.empty() && c == L'.') ? static_cast<char>(c) : '_');
    }
    return out;
}

class LockFile : public win::detail::KernelObject {
public:
    explicit LockFile(int fd) : m_fd(fd) {}
    ~LockFile() override
    {
        if (m_fd >= 0)
            ::close(m_fd); // drops the lock with the last descriptor
    }

private:
    int m_fd;
};

} // namespace

namespace win {

std::string RuntimeFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/' && IsPrivateFolder(runtime))
        return runtime;
    // Without one, a private folder in the temporary folder, never in the
    // home: the web engine's sandbox may write in ~/.cache. Every start of
    // this user finds the same folder by its name; when another user holds
    // the name, a folder of a new name keeps the program safe (and starting)
    // at the price of not finding an instance started before.
    const char* tmp = std::getenv("TMPDIR");
    std::string base = tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    const std::string named = base + "/bvheic-runtime-" + std::to_string(::getuid());
    if (::mkdir(named.c_str(), 0700) == 0 || IsPrivateFolder(named))
        return IsPrivateFolder(named) ? named : std::string();
    static std::mutex lock;
    static std::map<std::string, std::string> made; // by temporary folder, for the whole run
    std::lock_guard guard(lock);
    std::string& own = made[base];
    if (own.empty() || !IsPrivateFolder(own)) {
        std::string pattern = named + "-XXXXXX";
        own = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    }
    return own;
}

} // namespace win

HANDLE CreateMutexW(SECURITY_ATTRIBUTES*, BOOL, LPCWSTR name)
{
    if (name == nullptr || *name == 0) {
        SetLastError(ERROR_SUCCESS);
        return win::detail::AddHandle(std::make_shared<LockFile>(-1));
    }
    const std::string folder = win::RuntimeFolder();
    if (folder.empty()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    const std::string path = folder + "/bvheic-" + Sanitised(name) + ".lock";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        win::SetLastErrorFromErrno();
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
        ::close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0 && errno != EWOULDBLOCK) {
        win::SetLastErrorFromErrno();
        ::close(fd);
        return nullptr;
    }
    HANDLE handle = win::detail::AddHandle(std::make_shared<LockFile>(fd));
    if (locked == 0)
        win::detail::PublishWindows(); // the one instance: a second start may look for its windows
    SetLastError(locked == 0 ? ERROR_SUCCESS : ERROR_ALREADY_EXISTS);
    return handle;
}
