#pragma once
// Bytes as lower-case hex digits, for the line formats of the registry file
// and the window directory ("-" stands for no bytes, so fields never vanish).

#include <string>

namespace win::detail {

std::string Hex(const std::string& bytes);
std::string Unhex(const std::string& text);

} // namespace win::detail
