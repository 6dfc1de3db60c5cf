/*
 * Path and version helpers: the parent-folder and folder-making calls wrap the path library, and
 * the kernel's version is kept for the whole process.
 */
#include "sys/versions.h"

#include "path/file_tests.h"
#include "path/folder_tree.h"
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

bool CreateDirectories(const std::wstring& path) { return MakeFolders(path); }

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
        // A failed read leaves the record all zeros, is never retried, and the record is never
        // freed.
        ReadKernelVersion(*v);
        return v;
    }();
    return record;
}
