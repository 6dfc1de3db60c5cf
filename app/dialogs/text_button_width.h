#pragma once
// A button's width in layout units: `minimum`, or as wide as its (translated)
// text and padding need, so that a longer translation is never cut.

namespace SOUI {
class SWindow;
} // namespace SOUI

void FitButtonToText(SOUI::SWindow* button, int minimum);
