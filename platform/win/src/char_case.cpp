/*
 * Changes the case of text in place with GLib's per-character case mapping. Wide text is mapped
 * unit by unit. Narrow text is decoded one character at a time in the ANSI code page, mapped and
 * re-encoded, and it is written back only when the new bytes fit exactly.
 */
#include <glib.h>

#include <cstring>
#include <string>

#include "code_converter.h"
#include "win/codepage.h"

namespace {

using CaseMap = gunichar (*)(gunichar);

LPWSTR MapWide(LPWSTR text, CaseMap map)
{
    if (text == nullptr)
        return text;
    for (wchar_t* p = text; *p != L'\0'; ++p)
        *p = static_cast<wchar_t>(map(static_cast<gunichar>(*p)));
    return text;
}

// The text keeps its length: each character is replaced only by its other
// case of the same byte length, so bytes the page cannot read stay intact.
LPSTR MapNarrow(LPSTR text, CaseMap map)
{
    if (text == nullptr)
        return text;
    UINT page = GetACP();
    win::detail::Decoder decoder(page);
    win::detail::Encoder encoder(page);
    // If either direction of the page cannot be opened, the text is returned unchanged.
    if (!decoder.IsOpen() || !encoder.IsOpen())
        return text;
    std::size_t length = std::strlen(text);
    std::wstring chars;
    std::string bytes;
    for (std::size_t i = 0; i < length;) {
        chars.clear();
        std::size_t used = decoder.Next(text + i, length - i, chars);
        std::wstring mapped = chars;
        MapWide(mapped.data(), map);
        // Example in UTF-8: 'a' becomes 'A', one byte for one, and is written back; U+0131 (two
        // bytes) upper-cases to 'I' (one byte), so its bytes stay as they were.
        if (mapped != chars) {
            bytes.clear();
            bool encoded = true;
            for (wchar_t c : mapped)
                encoded = encoded && encoder.Put(c, bytes);
            if (encoded && bytes.size() == used)
                std::memcpy(text + i, bytes.data(), used);
        }
        i += used;
    }
    return text;
}

} // namespace

LPWSTR CharLowerW(LPWSTR text) { return MapWide(text, g_unichar_tolower); }

LPWSTR CharUpperW(LPWSTR text) { return MapWide(text, g_unichar_toupper); }

LPSTR CharLowerA(LPSTR text) { return MapNarrow(text, g_unichar_tolower); }

LPSTR CharUpperA(LPSTR text) { return MapNarrow(text, g_unichar_toupper); }
