#include "output/output_paths.h"

#include <climits>

#include "base/product.h"
#include "output/path_parts.h"
#include "path/file_tests.h"
#include "path/folder_tree.h"
#include "path/path_text.h"
#include "text/convert.h"
#include "text/format.h"

namespace {

std::mutex g_uniqueNameLock;

std::mutex& FolderLock()
{
    static std::mutex lock;
    return lock;
}

// Walks the candidates that `name(n)` builds for n = 0, 1, ... and reserves the
// first one that it can create. A candidate that exists, or that appears
// between the test and the creation, is skipped and left alone.
template <typename NameOf>
ReservedName ReserveFirstFree(const std::wstring& wanted, NameOf name)
{
    ReservedName found;
    found.path = wanted;
    for (int n = 0;; ++n) {
        const std::wstring candidate = name(n);
        found.path = candidate;
        if (!PathExists(candidate)) {
            const CreateResult result = CreateNewFile(candidate, &found.identity);
            if (result == CreateResult::Created) {
                found.reserved = true;
                return found;
            }
            // The folder is missing or not writable: the name is free, but
            // nothing could be reserved; the caller finds out when it writes.
            if (result == CreateResult::Failed)
                return found;
        }
        if (n == INT_MAX - 1)
            return found; // every name is taken; the last one stays untouched
    }
}

} // namespace

bool EnsureFolderPath(const std::wstring& folder)
{
    if (folder.empty())
        return false;
    std::lock_guard guard(FolderLock());
    return MakeFolders(folder);
}

std::wstring GetOutputSubfolder(const std::wstring& folder)
{
    return JoinFolder(folder, PRODUCT_DISPLAY_NAME) + ENGINE_PATH_SEP;
}

void CreateFolderIfMissing(std::wstring folder)
{
    if (!folder.empty() && folder.back() == ENGINE_PATH_SEP)
        folder.pop_back();
    if (!IsDirectory(folder))
        MakeFolder(folder);
}

std::wstring UniqueFileCandidate(const std::wstring& path, int n)
{
    if (n == 0)
        return path;
    return GetFolderOfPath(path) + GetFileTitle(path) + FormatWString(L"(%d)", n) + L"." + GetFileExt(path);
}

ReservedName ReserveUniqueFilePath(const std::wstring& path)
{
    std::lock_guard guard(g_uniqueNameLock);
    return ReserveFirstFree(path, [&](int n) { return UniqueFileCandidate(path, n); });
}

std::wstring GetUniqueFilePath(const std::wstring& path) { return ReserveUniqueFilePath(path).path; }

std::mutex& GetFreePathLock()
{
    static std::mutex lock;
    return lock;
}

ReservedName ReserveFreeFilePath(const std::wstring& path)
{
    const std::size_t sep = path.rfind(ENGINE_PATH_SEP);
    const std::wstring folder = sep == std::wstring::npos ? path : path.substr(0, sep);
    const std::size_t nameStart = sep == std::wstring::npos ? 0 : sep + 1;
    const std::size_t dot = FindExtensionDot(path);
    const std::wstring ext = dot == std::wstring::npos ? std::wstring() : path.substr(dot + 1);
    const std::wstring title = path.substr(nameStart, (dot == std::wstring::npos ? path.size() : dot) - nameStart);
    std::lock_guard guard(GetFreePathLock());
    return ReserveFirstFree(path, [&](int n) {
        if (n == 0)
            return path;
        return folder + ENGINE_PATH_SEP + title + L"(" + std::to_wstring(n) + L")." + ext;
    });
}

std::wstring GetFreeFilePath(const std::wstring& path) { return ReserveFreeFilePath(path).path; }

std::FILE* OpenFileStream(std::wstring path, std::wstring mode)
{
    return std::fopen(UnicodeToUtf8(path).c_str(), UnicodeToUtf8(mode).c_str());
}

std::wstring CreateUniqueFile(const std::wstring& folder, const std::wstring& title, const std::wstring& ext)
{
    // The longest path the system accepts; a longer candidate cannot be made.
    constexpr std::size_t kPathLimit = 4096;
    const std::wstring base = JoinFolder(folder, title);
    std::wstring candidate;
    for (int i = 0; i < 65535; ++i) {
        if (candidate.size() >= kPathLimit)
            break;
        candidate = i == 0 ? base + L"." + ext : base + L"_format_" + std::to_wstring(i) + L"." + ext;
        // Only a file this call created is handed back, never one that was there.
        if (CreateNewFile(candidate) == CreateResult::Created)
            return candidate;
    }
    return {};
}
