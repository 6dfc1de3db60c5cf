#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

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
    // Without one, a folder in the user's own home: names in the shared
    // temporary folder can all be taken by another user beforehand.
    const char* home = std::getenv("HOME");
    std::string base = home != nullptr && home[0] == '/' ? home : "";
    if (base.empty()) {
        const passwd* user = ::getpwuid(::getuid());
        if (user == nullptr || user->pw_dir == nullptr || user->pw_dir[0] != '/')
            return {};
        base = user->pw_dir;
    }
    const std::string cache = base + "/.cache";
    const std::string folder = cache + "/bvheic-runtime";
    ::mkdir(cache.c_str(), 0700);
    ::mkdir(folder.c_str(), 0700);
    return IsPrivateFolder(folder) ? folder : std::string();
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
