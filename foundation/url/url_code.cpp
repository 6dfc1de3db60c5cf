/*
 * Percent-encodes and decodes narrow URL text byte by byte, and builds query strings from a sorted
 * map. UrlNormalize chains these steps: it decodes, makes the result UTF-8, then encodes again
 * with structure characters and existing escapes kept. The decoder leaves meaningful escapes in
 * place, so the encoding with keepUrl 1 passes them through unchanged.
 */
#include "url/url_code.h"

#include "text/convert.h"
#include "text/utf8_check.h"

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool IsAlnum(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

bool IsUnreserved(unsigned char c) { return IsAlnum(c) || c == '*' || c == '-' || c == '.' || c == '_'; }

bool IsStructure(unsigned char c) { return c == '&' || c == '/' || c == ':' || c == '=' || c == '?'; }

// Gives the value of one hexadecimal digit in either case, or -1, which callers use to tell an
// escape from a lone percent sign.
int HexValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Bytes whose escapes the decoder leaves as they are: they would change
// what the URL means if they stood there raw. The percent sign is one of
// them, or an escape in the data would be decoded again later; so is NUL,
// which would end the address wherever it is read as a C string.
bool KeepsEscape(unsigned char c)
{
    if (IsAlnum(c) || c == '_' || c == '%' || c == 0)
        return true;
    switch (c) {
    case 0x21:
    case 0x24:
    case 0x26:
    case 0x27:
    case 0x28:
    case 0x29:
    case 0x2A:
    case 0x2C:
    case 0x2D:
    case 0x2E:
    case 0x2F:
    case 0x3A:
    case 0x3B:
    case 0x3D:
    case 0x3F:
    case 0x40:
        return true;
    default:
        return false;
    }
}

void AppendEscape(unsigned char c, std::string& out)
{
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 15];
}

// Escapes only the bytes that would split or end a query.
std::string EscapeSeparators(const std::string& text)
{
    std::string out;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '&' || c == '=' || c == '#')
            AppendEscape(c, out);
        else
            out += ch;
    }
    return out;
}

} // namespace

std::string UrlEncode(std::string text, std::uint8_t keepUrl)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == ' ') {
            out += "%20";
        } else if (c == '+') {
            out += "%2B";
        } else if (keepUrl == 1 && c == '%' && i + 2 < text.size() &&
                   HexValue(static_cast<unsigned char>(text[i + 1])) >= 0 &&
                   HexValue(static_cast<unsigned char>(text[i + 2])) >= 0) {
            // The escape is copied with its digits as written, lower case included, and the loop
            // skips past them; the i + 2 check keeps both digit reads inside the text.
            out.append(text, i, 3);
            i += 2;
        } else if (IsUnreserved(c) || (keepUrl == 1 && IsStructure(c))) {
            out += static_cast<char>(c);
        } else {
            // Each byte of a multi-byte UTF-8 character is escaped on its own: "é" in UTF-8 gives
            // "%C3%A9".
            AppendEscape(c, out);
        }
    }
    return out;
}

std::string UrlDecode(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Both digits must exist; a percent sign near the end or before non-hexadecimal characters
        // is copied as an ordinary byte.
        if (c == '%' && i + 2 < text.size()) {
            const int high = HexValue(static_cast<unsigned char>(text[i + 1]));
            const int low = HexValue(static_cast<unsigned char>(text[i + 2]));
            if (high >= 0 && low >= 0) {
                const auto value = static_cast<unsigned char>(high * 16 + low);
                // A kept escape writes only the percent sign and leaves i unchanged, so the next
                // iterations copy the two digits as ordinary bytes.
                if (KeepsEscape(value)) {
                    out += '%'; // the two digits follow unchanged
                } else {
                    out += static_cast<char>(value);
                    // Skips the two digits; a decoded "+" never reaches the branch below, so it is
                    // not turned into a blank.
                    i += 2;
                }
                continue;
            }
        }
        if (c == 0)
            AppendEscape(c, out);
        else
            out += c == '+' ? ' ' : static_cast<char>(c);
    }
    return out;
}

std::string UrlWithoutQuery(const std::string& url) { return url.substr(0, url.find_first_of("?#")); }

std::string UrlDecodeToUtf8(const std::string& text)
{
    const std::string decoded = UrlDecode(text);
    // Pure ASCII also goes through AnsiToUtf8, because IsTextUtf8 is false for it.
    return IsTextUtf8(decoded) ? decoded : AnsiToUtf8(decoded);
}

std::string UrlNormalize(const std::string& text) { return UrlEncode(UrlDecodeToUtf8(text), 1); }

std::string BuildQueryString(const UrlParams& params, std::uint8_t encode)
{
    std::string query;
    for (const auto& [key, value] : params) {
        if (!query.empty())
            query += '&';
        if (encode == 1)
            query += UrlEncode(key, 0) + '=' + UrlEncode(value, 0);
        else
            query += EscapeSeparators(key) + '=' + EscapeSeparators(value);
    }
    return query;
}

std::string BuildUrl(const std::string& base, const UrlParams& params, std::uint8_t encode)
{
    return base + '?' + BuildQueryString(params, encode);
}
