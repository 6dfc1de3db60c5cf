#include "output/reserved_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <mutex>
#include <unordered_set>

#include "output/output_paths.h"
#include "output/path_parts.h"
#include "text/convert.h"

namespace {

FileIdentity IdentityAt(int folder, const std::string& name)
{
    struct stat st {};
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
        return {};
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), true};
}

// The folder itself, or only a handle on it where the user may write but
// not list it (its files can still be made in it).
int OpenFolder(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0 || errno != EACCES)
        return fd;
    return ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// The reservations still empty. A job's own calls and the program's end
// both go through this lock, as the end runs while jobs do.
struct Registry {
    std::mutex lock;
    std::unordered_set<CReservedOutput*> empty;
    bool ended = false;
};

Registry& TheRegistry()
{
    // Never destroyed: jobs may outlive the program's static objects.
    static auto* registry = new Registry;
    return *registry;
}

} // namespace

CReservedOutput::~CReservedOutput()
{
    std::lock_guard hold(TheRegistry().lock);
    Forget();
    Close();
}

void CReservedOutput::Close()
{
    if (m_folder >= 0)
        ::close(m_folder);
    m_folder = -1;
}

void CReservedOutput::Forget() { TheRegistry().empty.erase(this); }

bool CReservedOutput::Reserve(const std::wstring& wanted)
{
    Registry& registry = TheRegistry();
    std::lock_guard hold(registry.lock);
    Forget();
    Close();
    m_identity = {};
    m_path = wanted;
    // The program is ending: nothing new is left behind.
    if (registry.ended)
        return false;
    const std::wstring folder = GetFolderOfPath(wanted);
    m_folder = OpenFolder(UnicodeToUtf8(folder.empty() ? std::wstring(L".") : folder));
    if (m_folder < 0)
        return false;
    for (int n = 0; n < INT_MAX; ++n) {
        m_path = UniqueFileCandidate(wanted, n);
        const std::string path = UnicodeToUtf8(m_path);
        m_name = path.substr(path.find_last_of('/') + 1);
        const int fd =
            ::openat(m_folder, m_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0) {
            struct stat st {};
            if (::fstat(fd, &st) == 0)
                m_identity = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), true};
            ::close(fd);
            if (m_identity.valid)
                registry.empty.insert(this);
            return m_identity.valid;
        }
        // A full disk or a folder the user may not write in: the name is
        // free, but nothing can be reserved.
        if (errno != EEXIST)
            return false;
    }
    return false; // every name is taken; the last one stays untouched
}

bool CReservedOutput::Reserved() const
{
    std::lock_guard hold(TheRegistry().lock);
    return m_identity.valid;
}

std::string CReservedOutput::WritePath() const
{
    if (m_folder < 0)
        return UnicodeToUtf8(m_path);
    // The process's own handle on the folder, which a path cannot redirect.
    return "/proc/self/fd/" + std::to_string(m_folder) + "/" + m_name;
}

void CReservedOutput::Refresh()
{
    std::lock_guard hold(TheRegistry().lock);
    // The name holds the picture now, no longer an empty reservation.
    Forget();
    if (m_folder >= 0 && m_identity.valid)
        m_identity = IdentityAt(m_folder, m_name);
}

bool CReservedOutput::RemoveOwn()
{
    std::lock_guard hold(TheRegistry().lock);
    Forget();
    return RemoveOwnLocked();
}

int CReservedOutput::RemoveAllEmpty()
{
    Registry& registry = TheRegistry();
    std::lock_guard hold(registry.lock);
    registry.ended = true;
    int removed = 0;
    for (CReservedOutput* reservation : registry.empty) {
        // Empty still: a file of the same number made since (numbers come
        // back once freed) but holding something is not the reservation.
        struct stat st {};
        if (reservation->m_folder < 0 ||
            ::fstatat(reservation->m_folder, reservation->m_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            st.st_size != 0)
            continue;
        if (reservation->RemoveOwnLocked())
            ++removed;
    }
    registry.empty.clear();
    return removed;
}

void CReservedOutput::AllowAgain()
{
    Registry& registry = TheRegistry();
    std::lock_guard hold(registry.lock);
    registry.ended = false;
}

bool CReservedOutput::RemoveOwnLocked()
{
    if (m_folder < 0 || !m_identity.valid)
        return false;
    const FileIdentity now = IdentityAt(m_folder, m_name);
    if (!now.valid || now.device != m_identity.device || now.inode != m_identity.inode)
        return false;
    m_identity = {};
    return ::unlinkat(m_folder, m_name.c_str(), 0) == 0;
}
