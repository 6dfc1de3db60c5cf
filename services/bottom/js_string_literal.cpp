#include "bottom/js_string_literal.h"

#include <cwchar>
#include <string_view>

namespace {

// Characters with a short escape of their own.
std::wstring_view ShortEscape(wchar_t c)
{
    switch (c) {
    case L'\\':
        return L"\\\\";
    case L'\'':
        return L"\\'";
    case L'"':
        return L"\\\"";
    case L'\n':
        return L"\\n";
    case L'\r':
        return L"\\r";
    default:
        return {};
    }
}

// Other control characters, the two line separators JavaScript also ends a
// line at, and '<' (a script embedded in a page must not read "</script>").
bool NeedsUnicodeEscape(wchar_t c) { return c < 0x20 || c == 0x7f || c == 0x2028 || c == 0x2029 || c == L'<'; }

} // namespace

std::wstring JsStringLiteral(const std::wstring& text)
{
    std::wstring literal;
    literal.reserve(text.size() + 2);
    literal += L'\'';
    for (const wchar_t c : text) {
        if (const std::wstring_view escape = ShortEscape(c); !escape.empty()) {
            literal += escape;
        } else if (NeedsUnicodeEscape(c)) {
            wchar_t escaped[8];
            std::swprintf(escaped, 8, L"\\u%04X", static_cast<unsigned>(c));
            literal += escaped;
        } else {
            literal += c;
        }
    }
    literal += L'\'';
    return literal;
}
