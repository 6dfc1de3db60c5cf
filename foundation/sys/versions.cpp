#include "sys/versions.h"

#include <sys/stat.h>

#include "path/file_tests.h"
#include "path/path_separator.h"
#include "path/path_text.h"
#include "sys/file_version.h"
#include "text/convert.h"
#include "win/errors.h"

std::wstring GetParentDir(const std::wstring& path)
{
    if (path.size() > kMaxPath)
        return {};
    if (path.empty() || path == kPathSeparatorText)
        return path;
    std::wstring parent = path;
    RemoveFileSpec(parent);
    return parent;
}

bool CreateDirectories(const std::wstring& path)
{
    for (std::size_t i = 1; i < path.size(); ++i) {
        if (path[i] != kPathSeparator)
            continue;
        const std::wstring partial = path.substr(0, i + 1);
        if (!FileOrFolderExists(partial))
            ::mkdir(UnicodeToUtf8(partial).c_str(), 0777);
    }
    if (!FileOrFolderExists(path))
        ::mkdir(UnicodeToUtf8(path).c_str(), 0777);
    return FileOrFolderExists(path);
}

VersionRecord QueryFileVersion(const std::wstring& path)
{
    VersionRecord record;
    ReadFileVersionRecord(path, record);
    return record;
}

const VersionRecord* GetSystemVersion()
{
    // Made once, by whichever thread asks first.
    static const VersionRecord* const record = [] {
        auto* v = new VersionRecord;
        ReadKernelVersion(*v);
        return v;
    }();
    return record;
}
