#pragma once
// Sizes of texts in a control's font, and texts shortened with "..." to fit a
// control's width. A text fits when its width does not exceed the width
// available.

#include <memory>
#include <string>

#include "soui/controls/edit.h"
#include "uikit/text_measure.h"

namespace SOUI {

// The shortening rules, given the width and a measure.
// The text, or its longest start followed by "..." that fits ("" when none does).
std::wstring FitTextEnd(const std::wstring& text, int width, const TextMeasure& measure);
// The name, or the longest start of its title with "... " and its whole extension.
std::wstring FitFileName(const std::wstring& name, int width, const TextMeasure& measure);
// The longest start of `title` followed by "... " and `tail` that fits in
// `width`; empty when not even one character does.
std::wstring FitTitleBeforeTail(const std::wstring& title, const std::wstring& tail, int width,
                                const TextMeasure& measure);
// The text, or a start and an end around "...", each at most half of the width
// "..." leaves ("" when "..." alone does not fit).
std::wstring FitTextMiddle(const std::wstring& text, int width, const TextMeasure& measure);

// The size of the text drawn in the control's font and alignment (without its
// horizontal and vertical placement bits); 0, 0 for an empty text or no control.
CSize GetTextExtent(SWindow* wnd, const std::wstring& text);
// The second form: the size on the caller's target as it is set up (its
// font), in the control's alignment; the target is released afterwards.
CSize GetTextExtent(std::unique_ptr<ScratchTarget> target, SWindow* wnd, const std::wstring& text);

// The same rules for a control: FitTextEnd over its client width,
// the other two over its client width less its padding.
std::wstring FitTextEnd(SWindow* wnd, const std::wstring& text);
std::wstring FitFileName(SWindow* wnd, const std::wstring& name);
std::wstring FitTextMiddle(SWindow* wnd, const std::wstring& text);

// Replaces an edit's text keeping its selection; a focused edit with no
// selection at its start gets the whole new text selected.
void SetEditTextKeepSel(SEdit* edit, const std::wstring& text);

} // namespace SOUI
