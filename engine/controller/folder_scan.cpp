#include "controller/folder_scan.h"

#include <glib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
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

// GLib's key for file names: case and accents fold as the desktop's file
// manager folds them, and digits compare as numbers ("img2" before "img10").
std::string FileNameKey(const std::string& name)
{
    gchar* valid = g_utf8_make_valid(name.c_str(), static_cast<gssize>(name.size()));
    gchar* key = g_utf8_collate_key_for_filename(valid, -1);
    std::string result = key != nullptr ? key : "";
    g_free(key);
    g_free(valid);
    return result;
}

struct Entry {
    std::string key;
    std::string name; // as the file system holds it
};

// A folder's names in the file manager's order. A folder that cannot be read
// (or stops being readable part way) gives what could be read.
std::vector<std::string> SortedNames(const std::string& folder)
{
    std::vector<Entry> entries;
    std::error_code error;
    fs::directory_iterator it(fs::path(folder), error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        std::string name = it->path().filename().string();
        entries.push_back({FileNameKey(name), std::move(name)});
    }
    // Names equal under the key (only case differs) keep a fixed order.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.key != b.key ? a.key < b.key : a.name < b.name;
    });
    std::vector<std::string> names;
    names.reserve(entries.size());
    for (auto& entry : entries)
        names.push_back(std::move(entry.name));
    return names;
}

struct Level {
    std::wstring folder;
    std::vector<std::string> names;
    std::size_t next = 0;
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
        const std::string native = UnicodeToUtf8(path);
        if (!StatFolder(native, id) || !visited.insert(id).second)
            return;
        stack.push_back({path, SortedNames(native), 0});
    };
    enter(folder);
    while (!stack.empty()) {
        Level& level = stack.back();
        if (level.next == level.names.size()) {
            stack.pop_back();
            continue;
        }
        const std::wstring path = JoinFolder(level.folder, Utf8ToUnicode(level.names[level.next++]));
        if (IsDirectoryPath(path))
            enter(path); // `level` may dangle after this
        else
            onFile(path);
    }
}
