#include "output/reserved_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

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

} // namespace

CReservedOutput::~CReservedOutput() { Close(); }

void CReservedOutput::Close()
{
    if (m_folder >= 0)
        ::close(m_folder);
    m_folder = -1;
}

bool CReservedOutput::Reserve(const std::wstring& wanted)
{
    Close();
    m_identity = {};
    m_path = wanted;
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
            return m_identity.valid;
        }
        // A full disk or a folder the user may not write in: the name is
        // free, but nothing can be reserved.
        if (errno != EEXIST)
            return false;
    }
    return false; // every name is taken; the last one stays untouched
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
    if (m_folder >= 0 && m_identity.valid)
        m_identity = IdentityAt(m_folder, m_name);
}

bool CReservedOutput::RemoveOwn()
{
    if (m_folder < 0 || !m_identity.valid)
        return false;
    const FileIdentity now = IdentityAt(m_folder, m_name);
    if (!now.valid || now.device != m_identity.device || now.inode != m_identity.inode)
        return false;
    m_identity = {};
    return ::unlinkat(m_folder, m_name.c_str(), 0) == 0;
}
