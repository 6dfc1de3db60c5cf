#pragma once
// The folder walk behind adding a folder: every entry at any depth, depth
// first, each folder's entries by name as the desktop's file manager sorts
// them (numbers inside names by value). Links to folders are followed, but no
// folder is entered twice (by device and inode), so a link loop ends. Paths
// are never cut, whatever their length.

#include <functional>
#include <string>

// Calls `onFile` with the full path of every entry that is not a folder.
// A folder that cannot be read is passed over. The walk ends early once
// `stopped` (when given) answers true.
void ScanFolderTree(const std::wstring& folder, const std::function<void(const std::wstring&)>& onFile,
                    const std::function<bool()>& stopped = {});
