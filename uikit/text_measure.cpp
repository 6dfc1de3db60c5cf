#include "uikit/text_measure.h"

namespace SOUI {

TextMeasure MeasureIn(SRenderTarget& rt)
{
    return [&rt](const std::wstring& text) { return static_cast<int>(rt.MeasureText(text).cx); };
}

int InnerWidth(const SWindow& wnd)
{
    CRect r = wnd.GetClientRect();
    r.DeflateRect(wnd.GetPadding());
    return r.Width();
}

} // namespace SOUI
