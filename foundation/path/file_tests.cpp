/*
 * Path predicates: stat and access answer existence and rights, while the platform's file
 * attributes and CreateFileW answer kind, read-only state and exclusive opening.
 */
#include "path/file_tests.h"

#include <sys/stat.h>
#include <unistd.h>

#include "path/file_system.h"
#include "text/convert.h"
#include "win/file.h"

namespace {

bool OpensExclusively(const std::wstring& path, DWORD access)
{
    // Share mode 0 asks for no sharing and OPEN_EXISTING never creates, so success means the file
    // exists and could be held alone; the handle is closed at once.
    HANDLE file = CreateFileW(path.c_str(), access, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

} // namespace

bool IsDirectory(const std::wstring& path) { return FolderIdentityOf(path).valid; }

bool MayWriteInFolder(const std::wstring& path)
{
    // Creating an entry needs both write and search rights on the folder, hence W_OK | X_OK.
    return IsDirectory(path) && ::access(UnicodeToUtf8(path).c_str(), W_OK | X_OK) == 0;
}

bool FileOrFolderExists(const std::wstring& path)
{
    struct stat st {};
    return !path.empty() && ::stat(UnicodeToUtf8(path).c_str(), &st) == 0;
}

bool IsNormalFile(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_OFFLINE)) == 0;
}

bool IsReadOnlyFile(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

bool CanWriteExclusive(const std::wstring& path) { return OpensExclusively(path, GENERIC_READ | GENERIC_WRITE); }

bool CanReadExclusive(const std::wstring& path) { return OpensExclusively(path, GENERIC_READ); }
