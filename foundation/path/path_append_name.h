#pragma once
// Sibling file names built around a file's stem.

#include <cstdint>
#include <string>

// From the path of a file, the path of a sibling whose stem carries `name`:
// type 0 puts it before the stem, 1 after it, 2 on both sides. A relative
// path is taken against the folder that was current at the first call. The
// result is in generic form. False, with "PathAppendName->" and the reason in
// `out`, for another type or a failure of the path library.
bool PathAppendName(std::wstring path, const wchar_t* name, std::uint32_t type, std::wstring& out);
