#include "controller/folder_scan.h"

#include <glib.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "output/path_parts.h"
#include "path/file_system.h"
#include "path/file_tests.h"
#include "path/folder_tree.h"
#include "text/convert.h"

namespace {

using FolderId = std::pair<std::uint64_t, std::uint64_t>;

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
    std::wstring name;
};

// A folder's names in the file manager's order. A folder that cannot be read
// (or stops being readable part way) gives what could be read.
std::vector<std::wstring> SortedNames(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    ListFolder(folder, names);
    std::vector<Entry> entries;
    entries.reserve(names.size());
    for (std::wstring& name : names)
        entries.push_back({FileNameKey(UnicodeToUtf8(name)), std::move(name)});
    // Names equal under the key (only case differs) keep a fixed order.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.key != b.key ? a.key < b.key : a.name < b.name; });
    names.clear();
    for (auto& entry : entries)
        names.push_back(std::move(entry.name));
    return names;
}

struct Level {
    std::wstring folder;
    std::vector<std::wstring> names;
    std::size_t next = 0;
};

} // namespace

void ScanFolderTree(const std::wstring& folder, const std::function<void(const std::wstring&)>& onFile,
                    const std::function<bool()>& stopped)
{
    std::set<FolderId> visited;
    std::vector<Level> stack;
    // An explicit stack: a deep tree cannot exhaust the UI thread's stack.
    auto enter = [&](const std::wstring& path) {
        const FileIdentity id = FolderIdentityOf(path);
        if (!id.valid || !visited.insert({id.device, id.inode}).second)
            return;
        stack.push_back({path, SortedNames(path), 0});
    };
    enter(folder);
    while (!stack.empty()) {
        if (stopped && stopped())
            return;
        Level& level = stack.back();
        if (level.next == level.names.size()) {
            stack.pop_back();
            continue;
        }
        const std::wstring path = JoinFolder(level.folder, level.names[level.next++]);
        if (IsDirectory(path))
            enter(path); // `level` may dangle after this
        else
            onFile(path);
    }
}
