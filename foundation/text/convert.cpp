/*
 * Converts between wide text, UTF-8 and code-page text. UTF-8 goes through win::FromUtf8 and
 * win::ToUtf8 and always reports success; code-page text goes through Convert, which measures with
 * one system call and fills with a second. Conversions between UTF-8 and a code page pass through
 * a wide string, and each value form wraps its bool form with OrEmpty so a failure becomes an
 * empty text.
 */
#include "text/convert.h"

#include <climits>
#include <string>

#include "win/codepage.h"
#include "win/utf8.h"

namespace {

// Converts through one of the system's calls, first measuring. The text
// ends at its first NUL, as a C string handed to the system would.
template <typename In, typename Out, typename Call>
bool Convert(const In& text, Out& out, Call call)
{
    // Measured up to the first NUL rather than by size(), so "ab\0cd" converts as "ab"; lengths
    // past INT_MAX fail because the system calls take int counts.
    const std::size_t length = std::char_traits<typename In::value_type>::length(text.c_str());
    if (length > static_cast<std::size_t>(INT_MAX))
        return false;
    Out buffer;
    // Empty input skips both calls and succeeds with an empty result, since a measuring call that
    // returns 0 is treated as failure.
    if (length != 0) {
        const int size = static_cast<int>(length);
        const int room = call(text.data(), size, nullptr, 0);
        if (room == 0)
            return false;
        buffer.resize(static_cast<std::size_t>(room));
        // The fill must write exactly the measured count; out is assigned only after both calls
        // succeed, which keeps it unchanged on any failure.
        if (call(text.data(), size, buffer.data(), room) != room)
            return false;
    }
    out = std::move(buffer);
    return true;
}

bool ToWide(UINT codePage, const std::string& text, std::wstring& out)
{
    return Convert(text, out, [codePage](LPCSTR in, int size, LPWSTR wide, int room) {
        return MultiByteToWideChar(codePage, 0, in, size, wide, room);
    });
}

bool ToNarrow(UINT codePage, const std::wstring& text, std::string& out)
{
    return Convert(text, out, [codePage](LPCWSTR in, int size, LPSTR narrow, int room) {
        return WideCharToMultiByte(codePage, 0, in, size, narrow, room, nullptr, nullptr);
    });
}

template <typename In, typename Out>
Out OrEmpty(bool (*convert)(const In&, Out&), const In& text)
{
    Out out;
    // The bool form's out is discarded on failure, so a caller cannot tell a failed conversion
    // from empty input.
    return convert(text, out) ? out : Out();
}

} // namespace

bool Utf8ToUnicode(const std::string& text, std::wstring& out)
{
    out = win::FromUtf8(text.c_str());
    return true;
}

std::wstring Utf8ToUnicode(const std::string& text) { return win::FromUtf8(text.c_str()); }

bool UnicodeToUtf8(const std::wstring& text, std::string& out)
{
    out = win::ToUtf8(text.c_str());
    return true;
}

std::string UnicodeToUtf8(const std::wstring& text) { return win::ToUtf8(text.c_str()); }

std::string WideToUtf8(const std::wstring& text) { return UnicodeToUtf8(text); }

std::wstring Utf8ToText(const std::string& text) { return Utf8ToUnicode(text); }

std::string TextToUtf8(const std::wstring& text) { return UnicodeToUtf8(text); }

std::string TextToUtf8String(const std::wstring& text) { return UnicodeToUtf8(text); }

bool AnsiToUnicode(const std::string& text, std::wstring& out) { return ToWide(CP_ACP, text, out); }

std::wstring AnsiToUnicode(const std::string& text) { return OrEmpty<std::string, std::wstring>(AnsiToUnicode, text); }

bool UnicodeToAnsi(const std::wstring& text, std::string& out) { return ToNarrow(CP_OEMCP, text, out); }

std::string UnicodeToAnsi(const std::wstring& text) { return OrEmpty<std::wstring, std::string>(UnicodeToAnsi, text); }

std::string TextToOemText(const std::wstring& text) { return UnicodeToAnsi(text); }

bool Utf8ToAnsi(const std::string& text, std::string& out)
{
    std::wstring wide;
    // Only the code-page step can fail, as the UTF-8 step always returns true.
    return Utf8ToUnicode(text, wide) && UnicodeToAnsi(wide, out);
}

std::string Utf8ToAnsi(const std::string& text) { return OrEmpty<std::string, std::string>(Utf8ToAnsi, text); }

bool AnsiToUtf8(const std::string& text, std::string& out)
{
    std::wstring wide;
    return AnsiToUnicode(text, wide) && UnicodeToUtf8(wide, out);
}

std::string AnsiToUtf8(const std::string& text) { return OrEmpty<std::string, std::string>(AnsiToUtf8, text); }

std::wstring UnicodeToUnicode(const std::wstring& text) { return text; }

// The message is read in the ANSI code page; a message that fails to convert gives an empty text.
std::wstring GetExceptionText(const std::exception& e) { return AnsiToUnicode(std::string(e.what())); }

std::wstring GetExceptionTextUtf8(const std::exception& e) { return Utf8ToUnicode(std::string(e.what())); }
