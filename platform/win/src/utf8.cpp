/*
 * Converts between UTF-8 and wide strings one character at a time, relying on each wchar_t holding
 * a whole code point. DecodeUtf8Char reads a lead byte and asks SequenceOf how many continuation
 * bytes follow and which range the first of them may take. It yields U+FFFD for each ill-formed
 * run. EncodeUtf8Char writes one to four bytes and refuses surrogates and values above U+10FFFF,
 * which ToUtf8 then replaces with U+FFFD. Null pointers convert to empty strings.
 */
#include "win/utf8.h"

#include <cstdint>

#include "utf8_char.h"

// With a 2-byte wchar_t, characters above U+FFFF would need surrogate pairs, which these loops
// never produce.
static_assert(sizeof(wchar_t) == 4, "wide text holds one whole character per wchar_t");

namespace win {

namespace detail {

namespace {

constexpr wchar_t kReplacement = L'\uFFFD';

// What a lead byte begins: how many continuation bytes follow, and the
// range the first of them must lie in. The narrow ranges after E0, ED, F0
// and F4 rule out overlong forms, surrogates and values above U+10FFFF.
struct Sequence {
    int continuations = -1; // -1: the byte begins no character
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
};

Sequence SequenceOf(unsigned char lead)
{
    // C0 and C1 are left out because they could only begin overlong two-byte forms.
    if (lead >= 0xC2 && lead <= 0xDF)
        return {1};
    if (lead == 0xE0)
        return {2, 0xA0};
    if (lead == 0xED)
        return {2, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF)
        return {2};
    if (lead == 0xF0)
        return {3, 0x90};
    if (lead >= 0xF1 && lead <= 0xF3)
        return {3};
    if (lead == 0xF4)
        return {3, 0x80, 0x8F};
    // 80 to BF, C0, C1 and F5 to FF begin no character.
    return {};
}

} // namespace

std::size_t DecodeUtf8Char(const char* text, std::size_t left, wchar_t& out)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) {
        out = static_cast<wchar_t>(lead);
        return 1;
    }
    const Sequence sequence = SequenceOf(lead);
    out = kReplacement;
    if (sequence.continuations < 0)
        return 1;
    // The mask keeps the lead's payload bits: 0x1F for one continuation, 0x0F for two, 0x07 for
    // three.
    std::uint32_t code = lead & (0x3Fu >> sequence.continuations);
    for (std::size_t i = 1; i <= static_cast<std::size_t>(sequence.continuations); ++i) {
        // Running out of input ends the subpart where it stops, e.g. E2 82 at the end takes 2
        // bytes and yields one U+FFFD.
        if (i == left)
            return i;
        const auto byte = static_cast<unsigned char>(text[i]);
        const unsigned char low = i == 1 ? sequence.low : 0x80;
        const unsigned char high = i == 1 ? sequence.high : 0xBF;
        // A bad byte is not consumed, so it is decoded afresh as the next lead: E0 80 yields
        // U+FFFD for E0, then another for 80.
        if (byte < low || byte > high)
            return i;
        // E.g. E2 82 AC builds 0x02, then 0x82, then 0x20AC.
        code = (code << 6) | (byte & 0x3Fu);
    }
    out = static_cast<wchar_t>(code);
    return static_cast<std::size_t>(sequence.continuations) + 1;
}

bool EncodeUtf8Char(wchar_t c, std::string& out)
{
    const auto code = static_cast<std::uint32_t>(c);
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        // Surrogate code points have no UTF-8 form, so nothing is appended.
        if (code >= 0xD800 && code <= 0xDFFF)
            return false;
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code <= 0x10FFFF) {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        return false;
    }
    return true;
}

} // namespace detail

std::string ToUtf8(std::wstring_view text)
{
    std::string out;
    // Reserves one byte per character; longer output simply grows.
    out.reserve(text.size());
    for (wchar_t c : text) {
        if (!detail::EncodeUtf8Char(c, out))
            detail::EncodeUtf8Char(detail::kReplacement, out);
    }
    return out;
}

std::string ToUtf8(const wchar_t* text) { return text != nullptr ? ToUtf8(std::wstring_view(text)) : std::string(); }

std::wstring FromUtf8(const char* text) { return text != nullptr ? FromUtf8(std::string_view(text)) : std::wstring(); }

std::wstring FromUtf8(std::string_view text)
{
    std::wstring out;
    out.reserve(text.size());
    // Each step advances at least one byte, because DecodeUtf8Char never returns 0 when bytes are
    // left, so the loop ends.
    for (std::size_t i = 0; i < text.size();) {
        wchar_t c = 0;
        i += detail::DecodeUtf8Char(text.data() + i, text.size() - i, c);
        out += c;
    }
    return out;
}

} // namespace win
