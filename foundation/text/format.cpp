/*
 * Formats wide text from the program's printf dialect by rewriting the format into the C library's
 * wide printf format and printing it with vfwprintf into a memory stream under a C locale.
 * Translate walks the format once, copying literal text, flags, widths and precisions, and mapping
 * each size prefix and conversion through ReadSize, IntegerSize and Conversion. ArgumentUse
 * records the arguments each conversion and each "*" field takes, so a format mixing positional
 * and in-turn arguments or skipping a position is refused before any argument is read. Every
 * refused format, and any printing failure, gives an empty string.
 */
#include "text/format.h"

#include <locale.h>
#include <stdio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cwchar>
#include <optional>
#include <string_view>
#include <vector>

namespace {

// The size prefixes ReadSize recognises, including I, I32, I64 and w, before they are mapped to
// the C library's.
enum class Size { Default, Char, Short, Long, LongLong, IntMax, SizeT, PtrDiff, LongDouble, Int32, Int64 };

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Which arguments a format takes: by position or in turn, never both, and
// by position without gaps; the C library may crash on anything else.
class ArgumentUse {
public:
    // A "0$" position marks the use bad; a higher position widens the table, e.g. "%3$d" alone
    // sets only the third slot, so slots one and two stay false and IsValid refuses it.
    void Positional(std::size_t position)
    {
        if (position == 0)
            m_bad = true;
        else if (m_used.size() < position)
            m_used.resize(position);
        if (position > 0)
            m_used[position - 1] = true;
    }
    void InTurn() { m_inTurn = true; }
    bool IsValid() const
    {
        // Positional use mixed with in-turn use is refused, as is a gap: "%2$d %1$d" passes, "%1$d
        // %d" fails.
        if (m_bad || (m_inTurn && !m_used.empty()))
            return false;
        return std::find(m_used.begin(), m_used.end(), false) == m_used.end();
    }

private:
    std::vector<bool> m_used;
    bool m_inTurn = false;
    bool m_bad = false;
};

// Copies digits and an optional "$" position marker ("12", "3$"); returns
// the position when there is one.
std::optional<std::size_t> CopyNumber(std::wstring_view& in, std::wstring& out)
{
    std::size_t number = 0;
    std::size_t digits = 0;
    while (!in.empty() && IsDigit(in.front())) {
        // The cap of 100000 keeps the number from overflowing; a position that large then needs
        // every lower position used as well.
        number = std::min<std::size_t>(number * 10 + static_cast<std::size_t>(in.front() - L'0'), 100000);
        out += in.front();
        in.remove_prefix(1);
        ++digits;
    }
    // Digits without a "$" stay in out as a width and give no position: "12d" copies "12", while
    // "3$d" copies "3$" and returns 3.
    if (digits == 0 || in.empty() || in.front() != L'$')
        return std::nullopt;
    out += L'$';
    in.remove_prefix(1);
    return number;
}

// A width or precision: digits, or "*" with an optional "m$".
void CopyField(std::wstring_view& in, std::wstring& out, ArgumentUse& use)
{
    if (in.empty() || in.front() != L'*') {
        CopyNumber(in, out);
        return;
    }
    out += L'*';
    in.remove_prefix(1);
    // A "*" consumes an argument too: "*2$" uses position 2, a bare "*" the next one in turn.
    if (std::optional<std::size_t> position = CopyNumber(in, out))
        use.Positional(*position);
    else
        use.InTurn();
}

Size ReadSize(std::wstring_view& in)
{
    auto take = [&in](std::wstring_view prefix) {
        if (!in.starts_with(prefix))
            return false;
        in.remove_prefix(prefix.size());
        return true;
    };
    // Longer prefixes are tried first: with "h" tested before "hh", "hhd" would leave "hd" and the
    // conversion "h" would be refused.
    if (take(L"I64"))
        return Size::Int64;
    if (take(L"I32"))
        return Size::Int32;
    if (take(L"I"))
        return Size::SizeT;
    if (take(L"hh"))
        return Size::Char;
    if (take(L"h"))
        return Size::Short;
    if (take(L"ll"))
        return Size::LongLong;
    if (take(L"l") || take(L"w"))
        return Size::Long;
    if (take(L"j"))
        return Size::IntMax;
    if (take(L"z"))
        return Size::SizeT;
    if (take(L"t"))
        return Size::PtrDiff;
    if (take(L"L"))
        return Size::LongDouble;
    return Size::Default;
}

std::optional<std::wstring> IntegerSize(Size size)
{
    switch (size) {
    // No prefix, l and I32 all map to the plain conversion, so the argument is read as an int; L
    // on an integer conversion is refused.
    case Size::Default:
    case Size::Long:
    case Size::Int32:
        return L"";
    case Size::Char:
        return L"hh";
    case Size::Short:
        return L"h";
    case Size::LongLong:
    case Size::Int64:
        return L"ll";
    case Size::IntMax:
        return L"j";
    case Size::SizeT:
        return L"z";
    case Size::PtrDiff:
        return L"t";
    case Size::LongDouble:
        break;
    }
    return std::nullopt;
}

// The C library's conversion for one of the program's conversions and sizes,
// or nothing when the combination is refused.
std::optional<std::wstring> Conversion(wchar_t conversion, Size size)
{
    switch (conversion) {
    case L'd':
    case L'i':
    case L'o':
    case L'u':
    case L'x':
    case L'X': {
        std::optional<std::wstring> prefix = IntegerSize(size);
        if (!prefix)
            return std::nullopt;
        return *prefix + conversion;
    }
    case L'e':
    case L'E':
    case L'f':
    case L'F':
    case L'g':
    case L'G':
    case L'a':
    case L'A':
        // Only no prefix, l or L is accepted, and the conversion is written without its prefix.
        if (size == Size::Default || size == Size::Long || size == Size::LongDouble)
            return std::wstring(1, conversion);
        return std::nullopt;
    case L'p':
        // An address in upper-case hexadecimal digits without a prefix (the
        // formats write their own "0x"); see Translate for the width.
        static_assert(sizeof(void*) == sizeof(unsigned long long));
        if (size == Size::Default)
            return L"llX";
        return std::nullopt;
    case L's':
    case L'S':
    case L'c':
    case L'C': {
        // Without a prefix the case decides, s and c wide, S and C narrow; l forces wide and h
        // narrow. So "%s" becomes "%ls", while "%S" and "%hs" become "%s", which wide printf reads
        // as a narrow string.
        bool wide = size == Size::Default ? (conversion == L's' || conversion == L'c') : size == Size::Long;
        if (size != Size::Default && size != Size::Long && size != Size::Short)
            return std::nullopt;
        wchar_t base = conversion == L's' || conversion == L'S' ? L's' : L'c';
        return wide ? std::wstring{L'l', base} : std::wstring(1, base);
    }
    default:
        return std::nullopt;
    }
}

// Rewrites the program's format into the C library's wide printf format.
std::optional<std::wstring> Translate(std::wstring_view in)
{
    std::wstring out;
    out.reserve(in.size() + 8);
    ArgumentUse use;
    while (!in.empty()) {
        wchar_t c = in.front();
        in.remove_prefix(1);
        out += c;
        if (c != L'%')
            continue;
        // A "%%" is copied whole and starts no conversion.
        if (!in.empty() && in.front() == L'%') {
            out += L'%';
            in.remove_prefix(1);
            continue;
        }
        std::optional<std::size_t> position = CopyNumber(in, out);
        // Taken after any "n$" position, so the %p check below sees only what follows the
        // position.
        const std::size_t specStart = out.size();
        while (!in.empty() && std::wstring_view(L"-+ #0").find(in.front()) != std::wstring_view::npos) {
            out += in.front();
            in.remove_prefix(1);
        }
        CopyField(in, out, use);
        if (!in.empty() && in.front() == L'.') {
            out += L'.';
            in.remove_prefix(1);
            CopyField(in, out, use);
        }
        Size size = ReadSize(in);
        // A format that ends inside a conversion, such as "abc%5", is refused.
        if (in.empty())
            return std::nullopt;
        std::optional<std::wstring> conversion = Conversion(in.front(), size);
        if (!conversion)
            return std::nullopt;
        // A plain "%p" writes every digit of the address, zeros included.
        if (in.front() == L'p' && out.size() == specStart)
            out += L"016";
        in.remove_prefix(1);
        out += *conversion;
        if (position)
            use.Positional(*position);
        else
            use.InTurn();
    }
    if (!use.IsValid())
        return std::nullopt;
    return out;
}

// C numbers, with UTF-8 for narrow string arguments where the system has it.
locale_t FormatLocale()
{
    static const locale_t locale = [] {
        // Built once on first use and shared afterwards; falls back to the plain "C" locale where
        // "C.UTF-8" does not exist.
        locale_t utf8 = newlocale(LC_ALL_MASK, "C.UTF-8", locale_t{});
        return utf8 != locale_t{} ? utf8 : newlocale(LC_ALL_MASK, "C", locale_t{});
    }();
    return locale;
}

std::wstring FormatTranslated(const std::wstring& format, va_list args)
{
    wchar_t* buffer = nullptr;
    std::size_t length = 0;
    // The stream grows its own buffer; buffer and length hold the text only after fclose, and the
    // buffer is released with free.
    FILE* stream = open_wmemstream(&buffer, &length);
    if (stream == nullptr)
        return std::wstring();
    // uselocale switches only this thread's locale, and restoring it at once leaves the caller's
    // locale as it was.
    locale_t previous = uselocale(FormatLocale());
    int written = std::vfwprintf(stream, format.c_str(), args);
    uselocale(previous);
    bool closed = std::fclose(stream) == 0;
    std::wstring result;
    // Output is kept only when printing and closing both succeed; otherwise the result is empty,
    // and the buffer is freed either way.
    if (written >= 0 && closed && buffer != nullptr)
        result.assign(buffer);
    std::free(buffer);
    return result;
}

} // namespace

std::wstring FormatWString(const wchar_t* format, ...)
{
    if (format == nullptr)
        return std::wstring();
    // A null or refused format returns before va_start, so no argument is read.
    std::optional<std::wstring> translated = Translate(format);
    if (!translated)
        return std::wstring();
    va_list args;
    va_start(args, format);
    std::wstring result = FormatTranslated(*translated, args);
    va_end(args);
    return result;
}

std::wstring FormatWString(int value) { return FormatWString(L"%d", value); }

namespace {

// One "%[flags][width][.precision]d" and any number of "%%".
bool HoldsOneIntConversion(std::wstring_view format)
{
    // Accepts flags, digits and a precision before d, but no "*", size prefix or "n$": "%1$d"
    // fails at the "$", "%d%%" passes, "%d %d" counts 2 and fails.
    int conversions = 0;
    while (!format.empty()) {
        const wchar_t c = format.front();
        format.remove_prefix(1);
        if (c != L'%')
            continue;
        if (!format.empty() && format.front() == L'%') {
            format.remove_prefix(1);
            continue;
        }
        while (!format.empty() && std::wstring_view(L"-+ #0").find(format.front()) != std::wstring_view::npos)
            format.remove_prefix(1);
        while (!format.empty() && IsDigit(format.front()))
            format.remove_prefix(1);
        if (!format.empty() && format.front() == L'.') {
            format.remove_prefix(1);
            while (!format.empty() && IsDigit(format.front()))
                format.remove_prefix(1);
        }
        if (format.empty() || format.front() != L'd')
            return false;
        format.remove_prefix(1);
        ++conversions;
    }
    return conversions == 1;
}

} // namespace

std::wstring FormatWStringInt(const wchar_t* format, int value)
{
    // The check guarantees the format reads exactly one int, the only argument passed on.
    if (format == nullptr || !HoldsOneIntConversion(format))
        return std::wstring();
    return FormatWString(format, value);
}

// Code 5 gives "ErrorCode:5"; %u prints the full unsigned range.
std::wstring ErrorCodeText(std::uint32_t code) { return FormatWString(L"ErrorCode:%u", code); }
