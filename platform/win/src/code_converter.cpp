/*
 * Implements the per-character converters. A UTF-8 page uses the program's own one-character
 * coder; any other page uses an iconv descriptor opened once per Converter and closed by its
 * destructor. Decoder::Next and Encoder::Put each move one character through that descriptor, so
 * iconv's shift state carries across calls until Encoder::Finish flushes it.
 */
#include "code_converter.h"

#include <cerrno>

#include "utf8_char.h"
#include "win/codepage.h"

namespace win::detail {

namespace {

constexpr const char* kWideName = "WCHAR_T";
constexpr std::size_t kFailed = static_cast<std::size_t>(-1);

iconv_t Open(UINT page, bool toWide)
{
    // iconv names a page by its number, so page 1252 is opened as "CP1252"; a name iconv lacks
    // gives the (iconv_t)-1 that IsOpen checks.
    const std::string name = "CP" + std::to_string(page);
    return toWide ? iconv_open(kWideName, name.c_str()) : iconv_open(name.c_str(), kWideName);
}

} // namespace

UINT ResolveCodePage(UINT codePage)
{
    if (codePage == CP_ACP)
        return GetACP();
    if (codePage == CP_OEMCP)
        return GetOEMCP();
    return codePage;
}

Converter::Converter(UINT page, bool toWide)
    : m_utf8(page == CP_UTF8), m_cd(m_utf8 ? reinterpret_cast<iconv_t>(-1) : Open(page, toWide))
{
}

Converter::~Converter()
{
    if (m_cd != reinterpret_cast<iconv_t>(-1))
        iconv_close(m_cd);
}

Decoder::Decoder(UINT page) : Converter(page, true) {}

std::size_t Decoder::Next(const char* text, std::size_t left, std::wstring& out)
{
    if (m_utf8) {
        wchar_t c = 0;
        const std::size_t used = DecodeUtf8Char(text, left, c);
        out.push_back(c);
        return used;
    }
    // Room for one wide character stops iconv after one character; a
    // character that decodes to several needs a second try with more room.
    wchar_t buffer[4];
    for (std::size_t room : {std::size_t{1}, std::size_t{4}}) {
        char* in = const_cast<char*>(text);
        std::size_t inLeft = left;
        char* dst = reinterpret_cast<char*>(buffer);
        std::size_t dstLeft = room * sizeof(wchar_t);
        std::size_t result = iconv(m_cd, &in, &inLeft, &dst, &dstLeft);
        std::size_t used = left - inLeft;
        if (used > 0) {
            // Example: with room 1, one produced character leaves dstLeft 0 and appends 1 - 0 = 1;
            // with room 4 and two produced, it appends 4 - 2 = 2.
            out.append(buffer, room - dstLeft / sizeof(wchar_t));
            return used;
        }
        // Only running out of room with no input taken earns the larger try; an invalid or
        // truncated sequence falls through to U+FFFD for one byte.
        if (result != kFailed || errno != E2BIG)
            break;
    }
    out.push_back(L'\uFFFD');
    return 1;
}

Encoder::Encoder(UINT page) : Converter(page, false) {}

bool Encoder::Put(wchar_t c, std::string& out)
{
    if (m_utf8)
        return EncodeUtf8Char(c, out);
    char buffer[16];
    char* in = reinterpret_cast<char*>(&c);
    std::size_t inLeft = sizeof c;
    char* dst = buffer;
    std::size_t dstLeft = sizeof buffer;
    if (iconv(m_cd, &in, &inLeft, &dst, &dstLeft) == kFailed)
        return false;
    out.append(buffer, sizeof buffer - dstLeft);
    return true;
}

void Encoder::Finish(std::string& out)
{
    if (m_utf8)
        return;
    char buffer[16];
    char* dst = buffer;
    std::size_t dstLeft = sizeof buffer;
    if (iconv(m_cd, nullptr, nullptr, &dst, &dstLeft) != kFailed)
        out.append(buffer, sizeof buffer - dstLeft);
}

} // namespace win::detail
