#pragma once
// Converters between one code page and wide text, used one character at a
// time so that what a page lacks can be replaced character by character.
// UTF-8 goes through the program's own conversion (win/utf8.h), every other
// page through iconv.

#include <iconv.h>

#include <cstddef>
#include <string>

#include "win/types.h"

namespace win::detail {

// The page a conversion uses: CP_ACP and CP_OEMCP become the process's pages.
UINT ResolveCodePage(UINT codePage);

// One page's conversion; IsOpen is false when iconv lacks the page.
class Converter {
public:
    Converter(UINT page, bool toWide);
    ~Converter();
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool IsOpen() const { return m_utf8 || m_cd != reinterpret_cast<iconv_t>(-1); }

protected:
    const bool m_utf8;
    iconv_t m_cd;
};

// Narrow text of one code page to wide text.
class Decoder : public Converter {
public:
    explicit Decoder(UINT page);

    // Appends the wide form of the character at the front of [text, text +
    // left) (left > 0) and returns the bytes it took. Bytes that begin no
    // character of the page give U+FFFD: one byte, or in UTF-8 one maximal
    // subpart.
    std::size_t Next(const char* text, std::size_t left, std::wstring& out);
};

// Wide text to narrow text of one code page.
class Encoder : public Converter {
public:
    explicit Encoder(UINT page);

    // Appends the bytes of one character; false, appending nothing, when the
    // page lacks it.
    bool Put(wchar_t c, std::string& out);
    // Appends what a page with shift states needs to end its text.
    void Finish(std::string& out);
};

} // namespace win::detail
