#pragma once
// wchar_t (UTF-32 on Linux) and UTF-8, for the engine's wide-text functions.

#include <string>

namespace node {

std::string ToUtf8(const wchar_t* text);
std::wstring ToWide(const char* utf8);
// A JavaScript string literal (quoted) holding the UTF-8 text.
std::string JsStringLiteral(const std::string& utf8);

} // namespace node
