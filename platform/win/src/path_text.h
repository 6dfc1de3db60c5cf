#pragma once
// Wide paths and the UTF-8 names the system takes.

#include <string>

#include "win/types.h"

namespace win::detail {

std::string PathToUtf8(LPCWSTR path);
std::string PathToUtf8(const std::wstring& path);
std::wstring PathFromUtf8(const std::string& path);

} // namespace win::detail
