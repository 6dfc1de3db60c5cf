#pragma once
// Parsers of attribute values as layouts and UI definitions write them.
// All return false for text they cannot read, leaving the output untouched.

#include <optional>
#include <vector>

#include "soui/types.h"

namespace SOUI {

// Red in the low byte, alpha in the high byte.
inline constexpr COLORREF RGBA(BYTE r, BYTE g, BYTE b, BYTE a)
{
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16) |
           (static_cast<COLORREF>(a) << 24);
}
inline constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
inline constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
inline constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }
inline constexpr BYTE GetAValue(COLORREF c) { return static_cast<BYTE>((c >> 24) & 0xFF); }
// "No colour set": drawing with it does nothing.
inline constexpr COLORREF CR_INVALID = 0x00FFFFFF;

// "#RGB", "#RRGGBB", "#RRGGBBAA", "rgb(r,g,b)", "rgba(r,g,b,a)"; empty text fails.
bool ParseColor(const std::wstring& text, COLORREF& out);

// Decimal, or hexadecimal after "0x", with an optional sign; leading blanks are
// skipped and parsing stops at the first character that is not a digit.
bool ParseInt(const std::wstring& text, int& out);
// "0" and "false" (any case) are false; everything else is true.
bool ParseBool(const std::wstring& text);
// Comma-separated integers, e.g. "2,2,2,1".
bool ParseIntList(const std::wstring& text, std::vector<int>& out);

// A layout size: a number with a unit ("12", "12dp", "12px"), or the special
// values -1 (wrap the content) and -2 (match the parent).
struct SLayoutSize {
    enum Unit { px, dp };
    static constexpr float kWrapContent = -1.f;
    static constexpr float kMatchParent = -2.f;

    float value = 0.f;
    Unit unit = dp;

    bool isWrapContent() const { return value == kWrapContent; }
    bool isMatchParent() const { return value == kMatchParent; }
    bool isSpecial() const { return isWrapContent() || isMatchParent(); }
    // Pixels at the given scale in percent (100 at 96 DPI).
    int toPixel(int scale) const;
    static bool Parse(const std::wstring& text, SLayoutSize& out);
};

// Sets the unit used for sizes written without one (dp unless changed).
void SetDefaultLayoutUnit(SLayoutSize::Unit unit);
SLayoutSize::Unit GetDefaultLayoutUnit();

// Four layout sizes ("2,2,2,1"; one value means all four, two mean
// horizontal and vertical), e.g. padding and margin.
bool ParseLayoutRect(const std::wstring& text, SLayoutSize out[4]);

// Accelerator text such as "esc", "enter", "n", "ctrl+shift+s": the virtual key
// in the low word, modifier bits (ACCEL_CTRL, ACCEL_SHIFT, ACCEL_ALT) above it.
inline constexpr DWORD ACCEL_CTRL = 0x10000;
inline constexpr DWORD ACCEL_SHIFT = 0x20000;
inline constexpr DWORD ACCEL_ALT = 0x40000;
bool ParseAccelerator(const std::wstring& text, DWORD& out);

std::wstring ToLower(std::wstring text);
std::wstring Trim(const std::wstring& text);
std::vector<std::wstring> SplitText(const std::wstring& text, wchar_t sep);

} // namespace SOUI
