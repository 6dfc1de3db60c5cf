/*
 * Converts request addresses between raw, decoded and normalised percent-escaped forms, and
 * formats the local clock for trace lines. NormalizeUrl runs DecodeUrl first, re-reads a result
 * that is not UTF-8 as ANSI text, then re-escapes it with encodeKeepingUrl, so escapes that
 * DecodeUrl keeps pass through unchanged.
 */
#include "http/url_support.h"

#include <sys/time.h>

#include <cctype>
#include <cstring>
#include <ctime>

#include "text/convert.h"
#include "text/format.h"
#include "text/utf8_check.h"

namespace http_support {

namespace {

bool isHex(unsigned char c)
{
    return std::isxdigit(c) != 0;
}

int hexValue(unsigned char c)
{
    // Only called after isHex; letters are lowered, so 'B' and 'b' both give 11.
    return std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10;
}

bool isUnreserved(unsigned char c)
{
    return std::isalnum(c) || std::strchr("*-._", c) != nullptr;
}

// Escapes of these bytes stay escaped when decoding.
bool keepsEscape(int v)
{
    return (v >= '0' && v <= '9') || (v >= 'A' && v <= 'Z') || (v >= 'a' && v <= 'z') ||
           (v != 0 && std::strchr("_!$&'()*,-./:;=?@", v) != nullptr);
}

std::string encodeKeepingUrl(const std::string& text)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == ' ') {
            out += "%20";
        } else if (c == '+') {
            out += "%2B";
        } else if (c == '%' && i + 2 < text.size() &&
                   isHex(static_cast<unsigned char>(text[i + 1])) &&
                   isHex(static_cast<unsigned char>(text[i + 2]))) {
            // A valid escape is copied as is rather than escaped again; a lone or malformed '%'
            // falls to the last branch and becomes "%25".
            out.append(text, i, 3);
            i += 2;
        } else if (isUnreserved(c) || std::strchr("&/:=?", c) != nullptr) {
            out += static_cast<char>(c);
        } else {
            // Example: byte 0xC3 gives digits[12] and digits[3], so "%C3".
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

} // namespace

std::string DecodeUrl(const std::string& url)
{
    std::string out;
    for (std::size_t i = 0; i < url.size(); ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        if (c == '%' && i + 2 < url.size() && static_cast<unsigned char>(url[i + 1]) < 0x80 &&
            isHex(static_cast<unsigned char>(url[i + 1])) &&
            isHex(static_cast<unsigned char>(url[i + 2]))) {
            const int v = hexValue(static_cast<unsigned char>(url[i + 1])) * 16 +
                          hexValue(static_cast<unsigned char>(url[i + 2]));
            // A kept escape writes only the '%'; the loop goes on from the next byte, so the two
            // hex digits are copied as plain text and "%2F" survives whole.
            if (keepsEscape(v)) {
                out += '%';
            } else {
                out += v == '+' ? ' ' : static_cast<char>(v);
                i += 2;
            }
        } else {
            out += c == '+' ? ' ' : static_cast<char>(c);
        }
    }
    return out;
}

std::string NormalizeUrl(const std::string& url)
{
    std::string decoded = DecodeUrl(url);
    if (!IsTextUtf8(decoded))
        decoded = AnsiToUtf8(decoded);
    // Example: "a+b" decodes to "a b" and is encoded as "a%20b".
    return encodeKeepingUrl(decoded);
}

std::wstring LocalTimeText(const wchar_t* format)
{
    timeval now{};
    gettimeofday(&now, nullptr);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    // tm_year counts from 1900 and tm_mon from 0; the millisecond is tv_usec / 1000, so 0 to 999.
    return FormatWString(format, local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                         local.tm_hour, local.tm_min, local.tm_sec,
                         static_cast<int>(now.tv_usec / 1000));
}

} // namespace http_support
