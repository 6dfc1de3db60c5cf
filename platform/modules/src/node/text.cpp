#include "text.h"

#include <glib.h>

#include <cstdio>

namespace node {

std::string ToUtf8(const wchar_t* text)
{
    if (text == nullptr)
        return {};
    std::string out;
    for (; *text != 0; ++text) {
        const auto c = static_cast<gunichar>(*text);
        // Lone surrogates and values beyond Unicode have no UTF-8 form.
        const gunichar valid = g_unichar_validate(c) ? c : 0xFFFD;
        char buffer[6];
        out.append(buffer, static_cast<std::size_t>(g_unichar_to_utf8(valid, buffer)));
    }
    return out;
}

std::wstring ToWide(const char* utf8)
{
    std::wstring out;
    if (utf8 == nullptr)
        return out;
    const char* end = utf8 + std::char_traits<char>::length(utf8);
    for (const char* p = utf8; p < end;) {
        const gunichar c = g_utf8_get_char_validated(p, end - p);
        if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) {
            out.push_back(0xFFFD);
            ++p;
            continue;
        }
        out.push_back(static_cast<wchar_t>(c));
        p = g_utf8_next_char(p);
    }
    return out;
}

std::string JsStringLiteral(const std::string& utf8)
{
    std::string out = "\"";
    for (const unsigned char c : utf8) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '<': // never "</script>" or "<!--" in a literal
            out += "\\x3c";
            break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
                out += escaped;
            } else {
                out.push_back(static_cast<char>(c));
            }
        }
    }
    // U+2028 and U+2029 end a line in older script parsers.
    for (std::size_t at = 0; (at = out.find("\xE2\x80\xA8", at)) != std::string::npos;)
        out.replace(at, 3, "\\u2028");
    for (std::size_t at = 0; (at = out.find("\xE2\x80\xA9", at)) != std::string::npos;)
        out.replace(at, 3, "\\u2029");
    out += '"';
    return out;
}

} // namespace node
