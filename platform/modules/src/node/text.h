#pragma once
// Texts handed to page scripts.

#include <string>

namespace node {

// A JavaScript string literal (quoted) holding the UTF-8 text.
std::string JsStringLiteral(const std::string& utf8);

} // namespace node
