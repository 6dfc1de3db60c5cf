/*
 * Parses attribute text: trimming, case folding and splitting, plus parsers for colors, integers,
 * booleans, integer lists, layout sizes, four-sided layout rectangles and keyboard accelerators.
 * Each parser returns false on bad input and writes its output only on success, except ParseBool,
 * which cannot fail. Sizes without a unit take a file-wide default unit that SetDefaultLayoutUnit
 * changes.
 */
#include "soui/values.h"

#include <cwctype>

namespace SOUI {

namespace {

// Read at parse time, so sizes parsed before a change keep the unit they got then.
SLayoutSize::Unit g_defaultUnit = SLayoutSize::dp;

int HexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    c = static_cast<wchar_t>(std::towlower(c));
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    return -1;
}

bool ParseHexByte(const std::wstring& text, size_t at, size_t digits, BYTE& out)
{
    int v = 0;
    for (size_t i = 0; i < digits; ++i) {
        int d = HexDigit(text[at + i]);
        if (d < 0)
            return false;
        v = v * 16 + d;
    }
    // A single digit is doubled up, so f gives 255 and a gives 170.
    if (digits == 1)
        v = v * 17;
    out = static_cast<BYTE>(v);
    return true;
}

bool ParseByte(const std::wstring& text, BYTE& out)
{
    int v = 0;
    std::wstring t = Trim(text);
    if (t.empty() || !ParseInt(t, v) || v < 0 || v > 255)
        return false;
    // ParseInt alone would accept a sign, hex or trailing text; this check limits a channel to
    // plain decimal digits, so +5 or 0x10 fails.
    for (wchar_t c : t)
        if (!std::iswdigit(c))
            return false;
    out = static_cast<BYTE>(v);
    return true;
}

} // namespace

std::wstring ToLower(std::wstring text)
{
    for (auto& c : text)
        c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

std::wstring Trim(const std::wstring& text)
{
    size_t b = 0, e = text.size();
    while (b < e && std::iswspace(text[b]))
        ++b;
    while (e > b && std::iswspace(text[e - 1]))
        --e;
    return text.substr(b, e - b);
}

std::vector<std::wstring> SplitText(const std::wstring& text, wchar_t sep)
{
    std::vector<std::wstring> parts;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(sep, start);
        // Every separator yields a part, so empty text gives one empty part and a,,b gives three.
        parts.push_back(text.substr(start, at == std::wstring::npos ? std::wstring::npos : at - start));
        if (at == std::wstring::npos)
            return parts;
        start = at + 1;
    }
}

bool ParseColor(const std::wstring& raw, COLORREF& out)
{
    const std::wstring text = ToLower(Trim(raw));
    if (text.empty())
        return false;
    if (text[0] == L'#') {
        const size_t n = text.size() - 1;
        BYTE r = 0, g = 0, b = 0, a = 255;
        // Example: #1a2 expands each digit to two, #11223380 sets alpha to 0x80, and alpha
        // defaults to 255 when absent.
        if (n == 3 || n == 4) {
            if (!ParseHexByte(text, 1, 1, r) || !ParseHexByte(text, 2, 1, g) || !ParseHexByte(text, 3, 1, b) ||
                (n == 4 && !ParseHexByte(text, 4, 1, a)))
                return false;
        } else if (n == 6 || n == 8) {
            if (!ParseHexByte(text, 1, 2, r) || !ParseHexByte(text, 3, 2, g) || !ParseHexByte(text, 5, 2, b) ||
                (n == 8 && !ParseHexByte(text, 7, 2, a)))
                return false;
        } else {
            return false;
        }
        out = RGBA(r, g, b, a);
        return true;
    }
    const bool hasAlpha = text.rfind(L"rgba(", 0) == 0;
    if (!hasAlpha && text.rfind(L"rgb(", 0) != 0)
        return false;
    if (text.back() != L')')
        return false;
    const size_t open = text.find(L'(');
    // The slice drops both parentheses; each part is trimmed later by ParseByte, so rgb(10, 20,
    // 30) gives three valid parts.
    auto parts = SplitText(text.substr(open + 1, text.size() - open - 2), L',');
    if (parts.size() != (hasAlpha ? 4u : 3u))
        return false;
    BYTE v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < parts.size(); ++i)
        if (!ParseByte(parts[i], v[i]))
            return false;
    out = RGBA(v[0], v[1], v[2], v[3]);
    return true;
}

bool ParseInt(const std::wstring& text, int& out)
{
    size_t i = 0;
    while (i < text.size() && std::iswspace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+'))
        negative = text[i++] == L'-';
    long long v = 0;
    size_t digits = 0;
    if (i + 1 < text.size() && text[i] == L'0' && (text[i + 1] == L'x' || text[i + 1] == L'X')) {
        i += 2;
        // Each step keeps only the low 32 bits, so long hex input wraps instead of overflowing.
        for (int d; i < text.size() && (d = HexDigit(text[i])) >= 0; ++i, ++digits)
            v = (v * 16 + d) & 0xFFFFFFFFll;
        // Hexadecimal keeps its bit pattern: 0xFFFFFFFF is -1.
        v = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    } else {
        for (; i < text.size() && std::iswdigit(text[i]); ++i, ++digits)
            v = std::min<long long>(v * 10 + (text[i] - L'0'), 0x7FFFFFFFll + 1);
        v = std::min<long long>(v, negative ? 0x80000000ll : 0x7FFFFFFFll);
    }
    // Parsing stops at the first character that is not a digit and ignores the rest, so 12px gives
    // 12; only the lack of any digit fails.
    if (digits == 0)
        return false;
    out = static_cast<int>(negative ? -v : v);
    return true;
}

bool ParseBool(const std::wstring& text)
{
    const std::wstring t = ToLower(Trim(text));
    // Anything other than 0 or false, including empty text, counts as true.
    return !(t == L"0" || t == L"false");
}

bool ParseIntList(const std::wstring& text, std::vector<int>& out)
{
    std::vector<int> values;
    for (const auto& part : SplitText(text, L',')) {
        int v = 0;
        if (!ParseInt(part, v))
            return false;
        values.push_back(v);
    }
    out = std::move(values);
    return true;
}

void SetDefaultLayoutUnit(SLayoutSize::Unit unit) { g_defaultUnit = unit; }
SLayoutSize::Unit GetDefaultLayoutUnit() { return g_defaultUnit; }

int SLayoutSize::toPixel(int scale) const
{
    if (isSpecial())
        return static_cast<int>(value);
    const float px = unit == dp ? value * static_cast<float>(scale) / 100.f : value;
    // Rounds half away from zero: 3dp at scale 150 is 4.5 and gives 5, and -3dp gives -5. Special
    // values are returned unscaled.
    return static_cast<int>(px >= 0 ? px + 0.5f : px - 0.5f);
}

bool SLayoutSize::Parse(const std::wstring& raw, SLayoutSize& out)
{
    std::wstring text = ToLower(Trim(raw));
    if (text.empty())
        return false;
    Unit unit = g_defaultUnit;
    if (text.size() > 2 && (text.ends_with(L"px") || text.ends_with(L"dp"))) {
        unit = text.ends_with(L"px") ? px : dp;
        text.resize(text.size() - 2);
    }
    wchar_t* end = nullptr;
    const float v = std::wcstof(text.c_str(), &end);
    // The whole remaining text must be consumed, so 5 px with an inner blank fails.
    if (end == text.c_str() || *end != 0)
        return false;
    out.value = v;
    out.unit = unit;
    return true;
}

bool ParseLayoutRect(const std::wstring& text, SLayoutSize out[4])
{
    auto parts = SplitText(text, L',');
    SLayoutSize v[4];
    for (size_t i = 0; i < parts.size() && i < 4; ++i)
        if (!SLayoutSize::Parse(parts[i], v[i]))
            return false;
    // One value fills all four sides, two give a, b, a, b, and four are used as given; three or
    // more than four fail.
    if (parts.size() == 1) {
        v[1] = v[2] = v[3] = v[0];
    } else if (parts.size() == 2) {
        v[2] = v[0];
        v[3] = v[1];
    } else if (parts.size() != 4) {
        return false;
    }
    for (int i = 0; i < 4; ++i)
        out[i] = v[i];
    return true;
}

bool ParseAccelerator(const std::wstring& raw, DWORD& out)
{
    DWORD mods = 0;
    UINT vk = 0;
    for (const auto& part : SplitText(ToLower(Trim(raw)), L'+')) {
        const std::wstring key = Trim(part);
        if (key == L"ctrl") {
            mods |= ACCEL_CTRL;
        } else if (key == L"shift") {
            mods |= ACCEL_SHIFT;
        } else if (key == L"alt") {
            mods |= ACCEL_ALT;
        } else if (vk != 0) {
            return false;
        } else if (key == L"esc" || key == L"escape") {
            vk = VK_ESCAPE;
        } else if (key == L"enter" || key == L"return") {
            vk = VK_RETURN;
        } else if (key == L"space") {
            vk = VK_SPACE;
        } else if (key == L"tab") {
            vk = VK_TAB;
        } else if (key == L"del" || key == L"delete") {
            vk = VK_DELETE;
        } else if (key.size() == 1 && std::iswalnum(key[0])) {
            vk = static_cast<UINT>(std::towupper(key[0]));
        } else if (key.size() >= 2 && key[0] == L'f') {
            int n = 0;
            // f1 to f24 map to consecutive codes from VK_F1, e.g. f5 gives VK_F1 + 4.
            if (!ParseInt(key.substr(1), n) || n < 1 || n > 24)
                return false;
            vk = VK_F1 + static_cast<UINT>(n - 1);
        } else {
            return false;
        }
    }
    if (vk == 0)
        return false;
    out = vk | mods;
    return true;
}

} // namespace SOUI
