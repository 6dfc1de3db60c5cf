#pragma once
// Output folders and free output names. Existing files are never overwritten:
// a free name is reserved by creating the empty file exclusively, so a file
// that appears in between (from our threads or another program) is never
// truncated.

#include <cstdio>
#include <mutex>
#include <string>

#include "path/file_system.h"

// Creates every missing folder along the path (MakeFolders), one caller at a
// time; true when the path is a folder afterwards.
bool EnsureFolderPath(const std::wstring& folder);
// folder + separator (unless present) + the product's subfolder + separator.
std::wstring GetOutputSubfolder(const std::wstring& folder);
// Creates that one folder (not its parents) when it is missing.
void CreateFolderIfMissing(std::wstring folder);

// What a unique-name search found: the name, and whether this call created
// (reserved) it. When it did not, the file may belong to someone else.
struct ReservedName {
    std::wstring path;
    bool reserved = false;
    FileIdentity identity;
};

// The n-th name a unique-name search tries: the path itself for 0, else
// folder + title(n).ext.
std::wstring UniqueFileCandidate(const std::wstring& path, int n);
// The wanted path when free, else title(1).ext, title(2).ext, ...; reserved
// by creating the empty file, all under one process-wide lock.
ReservedName ReserveUniqueFilePath(const std::wstring& path);
std::wstring GetUniqueFilePath(const std::wstring& path);
// The same search with its own lock, for the write test: folder/title(n).ext.
ReservedName ReserveFreeFilePath(const std::wstring& path);
std::wstring GetFreeFilePath(const std::wstring& path);
std::mutex& GetFreePathLock();

// fopen on a wide path; null when it fails.
std::FILE* OpenFileStream(std::wstring path, std::wstring mode);
// Creates folder/title.ext, or folder/title_format_N.ext when taken; its path
// or empty.
std::wstring CreateUniqueFile(const std::wstring& folder, const std::wstring& title, const std::wstring& ext);
