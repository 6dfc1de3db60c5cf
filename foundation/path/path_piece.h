#pragma once
// Cutting the last piece off a path.

#include <string>

// `out` gets the path up to and including its last separator, after one
// trailing separator is cut off. False (out untouched) for a path under 2
// characters or without a separator.
bool GetParentFolder(const std::wstring& path, std::wstring& out);
// `out` gets the text after the last separator, after one trailing separator
// is cut off; the result is whether it is not empty.
bool GetLastPathPart(const std::wstring& path, std::wstring& out);
