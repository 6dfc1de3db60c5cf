#pragma once
// Room on the drive (mounted file system) that holds a path.

#include <cstdint>
#include <string>

// Bytes available to the user and the size of the file system holding the
// path (or its nearest existing folder). The path must be absolute: anything
// else fails with "Err:GetDiskSpace,路径非法,<path>".
bool GetDiskSpace(const std::wstring& path, std::uint64_t& free, std::uint64_t& total, std::wstring& error);
// free / total; 0 for a file system that reports no size.
bool GetDiskFreeRatio(const std::wstring& path, float& ratio, std::wstring& error);
// GetDiskSpace succeeds and `needed` is at most the free bytes.
bool HasDiskSpace(const std::wstring& path, std::uint64_t needed);
// The root of the drive with the most whole mebibytes available, skipping
// drives of type skipDriveType and, with testWrite 1, drives where no file
// can be created. Ties keep the earlier drive; empty when none qualifies.
std::wstring FindRoomiestDrive(std::uint8_t testWrite, std::uint32_t skipDriveType);
// A file could be created in the folder (and was removed again).
bool IsFolderWritable(std::wstring folder);
