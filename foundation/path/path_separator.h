#pragma once
// The path separator of the system and the longest path the helpers accept.
// Paths are native: '/' separates, and a backslash is an ordinary character
// of a file name.

#include <cstddef>

inline constexpr wchar_t kPathSeparator = L'/';
inline constexpr const wchar_t* kPathSeparatorText = L"/";
// PATH_MAX: the longest path the system takes, in characters here.
inline constexpr std::size_t kMaxPath = 4096;
