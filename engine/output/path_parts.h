#pragma once
// The parts of a file path from which the program names its files. Pure
// functions of the text; the file system is not consulted.

#include <string>

#include "path/path_separator.h"

// The separator of native paths, as the path helpers use it.
inline constexpr wchar_t ENGINE_PATH_SEP = kPathSeparator;

// Up to and including the last separator; the whole text when there is none.
std::wstring GetFolderOfPath(const std::wstring& path);
// The name after the last separator without its extension (FindExtensionDot
// of path/path_text.h); empty when the path holds no separator.
std::wstring GetFileTitle(const std::wstring& path);
// The extension of the file name without its dot (FindExtensionDot), case
// kept; empty when there is none.
std::wstring GetFileExt(const std::wstring& path);
// The name after the last separator (or from the start) without its extension.
std::wstring GetPathTitle(const std::wstring& path);

// The text with one separator appended unless it already ends in one.
std::wstring JoinFolder(const std::wstring& folder, const std::wstring& name);
