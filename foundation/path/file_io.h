#pragma once
// Whole-file reading and writing.

#include <cstdint>
#include <string>

// The whole file decoded from code page 936 (GBK). False for an empty path or
// a file that is not a regular file or cannot be read.
bool ReadTextFile(const std::wstring& path, std::wstring& out);
// The same into `buffer` (no terminator added) when the file's size in bytes
// is below `capacity`; false otherwise.
bool ReadTextFileToBuffer(const std::wstring& path, wchar_t* buffer, std::uint32_t capacity);
// The file's bytes as UTF-16LE text, chunk by chunk, each chunk up to its
// first NUL; a byte order mark stays as U+FEFF, a lone last byte is one
// character. Reading ends at the end of the file also when it shrank.
bool ReadUtf16File(const std::wstring& path, std::wstring& out);
// Replaces the file's content with `count` bytes. The data go to a new file
// beside it that then takes its place, so a failed write leaves the old
// content whole. A link is written through; an existing file keeps its mode.
// False for an empty path, no data, a count of 0, a file that is open here
// without write sharing, or a failed write.
bool WriteFileData(const std::wstring& path, const void* data, std::uint32_t count);
// The size in bytes; -1 for a null path or a file that cannot be opened.
std::int64_t GetFileLength(const wchar_t* path);
