#include "controller/folder_scan.h"

#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <utility>
#include <vector>

#include "helpers/path_parts.h"
#include "text/convert.h"

namespace fs = std::filesystem;

namespace {

using FolderId = std::pair<dev_t, ino_t>;

bool StatFolder(const std::string& path, FolderId& id)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    id = {info.st_dev, info.st_ino};
    return true;
}

struct Level {
    std::wstring folder;
    fs::directory_iterator it;
};

} // namespace

bool IsDirectoryPath(const std::wstring& path)
{
    FolderId id;
    return !path.empty() && StatFolder(UnicodeToUtf8(path), id);
}

void ScanFolderTree(const std::wstring& folder, const std::function<void(const std::wstring&)>& onFile)
{
    std::set<FolderId> visited;
    std::vector<Level> stack;
    // An explicit stack: a deep tree cannot exhaust the UI thread's stack.
    auto enter = [&](const std::wstring& path) {
        FolderId id;
        if (!StatFolder(UnicodeToUtf8(path), id) || !visited.insert(id).second)
            return;
        std::error_code error;
        fs::directory_iterator it(fs::path(UnicodeToUtf8(path)), error);
        if (!error)
            stack.push_back({path, std::move(it)});
    };
    enter(folder);
    while (!stack.empty()) {
        Level& level = stack.back();
        if (level.it == fs::directory_iterator()) {
            stack.pop_back();
            continue;
        }
        const std::wstring path = JoinFolder(level.folder, Utf8ToUnicode(level.it->path().filename().string()));
        std::error_code error;
        level.it.increment(error);
        if (error)
            level.it = fs::directory_iterator(); // unreadable from here on: leave the folder
        if (IsDirectoryPath(path))
            enter(path); // `level` may dangle after this
        else
            onFile(path);
    }
}
