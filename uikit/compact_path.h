#pragma once
// A path shortened to a width by putting "..." in place of the end of its
// folder, so that the file name stays whole while it can.

#include <string>

#include "soui/swnd.h"
#include "uikit/text_measure.h"

namespace SOUI {

// The path when it fits; else the longest start of its folder, "..." and the
// separator before the whole last component; when not even ".../name" fits,
// the longest start of the name with "..." ("" when nothing fits). A path
// without a folder to shorten is cut at its end.
std::wstring CompactPath(const std::wstring& path, int width, const TextMeasure& measure);

// The same over the control's client width less its padding, measured in its
// font; the path unchanged for no control.
std::wstring CompactPathToWindow(SWindow* wnd, const std::wstring& path);

} // namespace SOUI
