#pragma once
// A text as a JavaScript string literal, so that a value put into a script
// stays one string whatever it holds (quotes, backslashes, line breaks).

#include <string>

// `text` in single quotes, with every character that could end the literal
// or the line escaped.
std::wstring JsStringLiteral(const std::wstring& text);
