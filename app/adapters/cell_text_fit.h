#pragma once
// Shortening the texts of list cells to the cell's width, in the cell's own
// font. A file name keeps everything from its first dot on visible and is cut
// before it ("IMG_2024... .heic.jpg"); a text without one is cut at its end
// ("IMG_2024..."). A text fits when it is no wider than the width available.

#include <string>

#include "uikit/text_measure.h"

namespace SOUI {
class SWindow;
}

// What a name cell leaves for the name beyond its padding.
inline constexpr int CELL_NAME_MARGIN = 72;

// The name rule on its own: `nameWidth` for the name, `textWidth` for the
// plain-text cut used when the name has no title before its first dot.
std::wstring FitCellFileName(const std::wstring& name, int nameWidth, int textWidth, const SOUI::TextMeasure& measure);

// The name, or a shortened form that fits the window's client width less its
// padding and CELL_NAME_MARGIN; unchanged without a window or before the
// window has been laid out.
std::wstring FitFileNameToWindow(SOUI::SWindow* wnd, const std::wstring& name);
// The text, or its start followed by "..." that fits the window's client width.
std::wstring FitTextToWidth(SOUI::SWindow* wnd, const std::wstring& text);

// The same two for a width and a style given by the caller rather than a
// window's: the whole width is the name's (no padding, no margin), measured
// in the style's font and text format.
std::wstring FitFileNameToWidth(int maxWidth, const SOUI::TextStyle& style, const std::wstring& name);
// On the caller's target, as it is set up.
std::wstring FitTextToWidthEx(SOUI::SRenderTarget& rt, int maxWidth, const std::wstring& text);
