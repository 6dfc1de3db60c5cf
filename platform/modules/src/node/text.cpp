/*
 * Quotes UTF-8 text as a double-quoted JavaScript literal for page scripts. Bytes go through one
 * at a time, and U+2028 and U+2029 are escaped afterwards.
 */
#include "text.h"

#include <cstdio>

namespace node {

std::string JsStringLiteral(const std::string& utf8)
{
    std::string out = "\"";
    // Read as unsigned, so bytes of multi-byte UTF-8 (0x80 and above) pass through unchanged; a
    // newline 0x0A becomes "\x0a".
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
