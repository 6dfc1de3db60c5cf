/*
 * Parses version texts into dotted digit parts and compares them part by part as decimal numbers
 * of any length, so `IsNewerVersion` is true only when both texts parse and the latest is strictly
 * greater. `LeadingInt` reads a leading integer with `wcstoll` and clamps it to the int range.
 */
#include "update/version_text.h"

#include <algorithm>
#include <cwchar>
#include <limits>
#include <optional>
#include <vector>

namespace {

// The dotted parts of a version, each without its leading zeros; nothing
// when the text is no version.
std::optional<std::vector<std::wstring>> VersionParts(const std::wstring& text)
{
    std::vector<std::wstring> parts(1);
    for (wchar_t c : text) {
        if (c == L'.') {
            // A dot that closes an empty part, as in a leading or doubled dot, rejects the text.
            // So does any character that is neither a digit nor a dot.
            if (parts.back().empty())
                return std::nullopt;
            parts.emplace_back();
        } else if (c >= L'0' && c <= L'9') {
            parts.back().push_back(c);
        } else {
            return std::nullopt;
        }
    }
    if (parts.back().empty())
        return std::nullopt;
    for (std::wstring& part : parts)
        part.erase(0, std::min(part.find_first_not_of(L'0'), part.size() - 1));
    return parts;
}

// -1, 0 or 1 for digit strings without leading zeros, of any length.
int CompareNumbers(const std::wstring& a, const std::wstring& b)
{
    // Without leading zeros, the longer digit string is the larger number, so length decides
    // first. "1000" against "365" gives 1 by length alone, and only equal lengths compare
    // character by character.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace

bool IsNewerVersion(const std::wstring& latest, const std::wstring& current)
{
    const auto a = VersionParts(latest);
    const auto b = VersionParts(current);
    if (!a || !b)
        return false;
    const std::size_t n = std::max(a->size(), b->size());
    for (std::size_t i = 0; i < n; ++i) {
        // A missing part counts as "0", so "2.10" against "2.10.0" ties on every part and is not
        // newer.
        const std::wstring& x = i < a->size() ? (*a)[i] : L"0";
        const std::wstring& y = i < b->size() ? (*b)[i] : L"0";
        if (const int c = CompareNumbers(x, y); c != 0)
            return c > 0;
    }
    return false;
}

int LeadingInt(const std::wstring& text)
{
    // `wcstoll` gives 0 when no digits follow, and it saturates at the long long limits. This
    // function then clamps its result to int.
    const long long value = std::wcstoll(text.c_str(), nullptr, 10);
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}
