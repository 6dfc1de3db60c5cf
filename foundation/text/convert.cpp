#include "text/convert.h"

#include <vector>

#include "win/codepage.h"

namespace {

// Converts up to the first NUL: the NUL is converted and counted, so an empty
// text converts too. Both calls must agree on the length.
bool ToWide(UINT codePage, const std::string& text, std::wstring& out)
{
    int length = MultiByteToWideChar(codePage, 0, text.c_str(), -1, nullptr, 0);
    if (length == 0)
        return false;
    std::vector<wchar_t> buffer(static_cast<std::size_t>(length), L'\0');
    if (MultiByteToWideChar(codePage, 0, text.c_str(), -1, buffer.data(), length) != length)
        return false;
    out.assign(buffer.data());
    return true;
}

bool ToNarrow(UINT codePage, const std::wstring& text, std::string& out)
{
    int length = WideCharToMultiByte(codePage, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (length == 0)
        return false;
    std::vector<char> buffer(static_cast<std::size_t>(length), '\0');
    if (WideCharToMultiByte(codePage, 0, text.c_str(), -1, buffer.data(), length, nullptr, nullptr) !=
        length)
        return false;
    out.assign(buffer.data());
    return true;
}

template <typename In, typename Out>
Out OrEmpty(bool (*convert)(const In&, Out&), const In& text)
{
    Out out;
    return convert(text, out) ? out : Out();
}

} // namespace

bool Utf8ToUnicode(const std::string& text, std::wstring& out)
{
    return ToWide(CP_UTF8, text, out);
}

std::wstring Utf8ToUnicode(const std::string& text)
{
    return OrEmpty<std::string, std::wstring>(Utf8ToUnicode, text);
}

bool UnicodeToUtf8(const std::wstring& text, std::string& out)
{
    return ToNarrow(CP_UTF8, text, out);
}

std::string UnicodeToUtf8(const std::wstring& text)
{
    return OrEmpty<std::wstring, std::string>(UnicodeToUtf8, text);
}

bool AnsiToUnicode(const std::string& text, std::wstring& out)
{
    return ToWide(CP_ACP, text, out);
}

std::wstring AnsiToUnicode(const std::string& text)
{
    return OrEmpty<std::string, std::wstring>(AnsiToUnicode, text);
}

bool UnicodeToAnsi(const std::wstring& text, std::string& out)
{
    return ToNarrow(CP_OEMCP, text, out);
}

std::string UnicodeToAnsi(const std::wstring& text)
{
    return OrEmpty<std::wstring, std::string>(UnicodeToAnsi, text);
}

bool Utf8ToAnsi(const std::string& text, std::string& out)
{
    std::wstring wide;
    return Utf8ToUnicode(text, wide) && UnicodeToAnsi(wide, out);
}

std::string Utf8ToAnsi(const std::string& text)
{
    return OrEmpty<std::string, std::string>(Utf8ToAnsi, text);
}

bool AnsiToUtf8(const std::string& text, std::string& out)
{
    std::wstring wide;
    return AnsiToUnicode(text, wide) && UnicodeToUtf8(wide, out);
}

std::string AnsiToUtf8(const std::string& text)
{
    return OrEmpty<std::string, std::string>(AnsiToUtf8, text);
}

std::wstring UnicodeToUnicode(const std::wstring& text)
{
    return text;
}

std::wstring GetExceptionText(const std::exception& e)
{
    return AnsiToUnicode(std::string(e.what()));
}

std::wstring GetExceptionTextUtf8(const std::exception& e)
{
    return Utf8ToUnicode(std::string(e.what()));
}
