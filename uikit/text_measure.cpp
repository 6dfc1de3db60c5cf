#include "uikit/text_measure.h"

namespace SOUI {

namespace {

CSize DrawnSize(SRenderTarget& rt, UINT format, const std::wstring& text)
{
    // The low four bits place the text in its box (DT_CENTER, DT_RIGHT,
    // DT_VCENTER, DT_BOTTOM): they would move it, not size it.
    CRect box(0, 0, 10000, 10000);
    rt.DrawText(text, box, (format & ~0xFu) | DT_CALCRECT);
    return CSize(box.right, box.bottom);
}

} // namespace

TextMeasure MeasureIn(SRenderTarget& rt)
{
    return [&rt](const std::wstring& text) { return static_cast<int>(rt.MeasureText(text).cx); };
}

TextMeasure MeasureDrawnIn(SRenderTarget& rt, UINT format)
{
    return [&rt, format](const std::wstring& text) { return static_cast<int>(DrawnSize(rt, format, text).cx); };
}

CSize MeasureTextSize(std::unique_ptr<ScratchTarget> target, UINT format, const std::wstring& text)
{
    return target == nullptr ? CSize() : DrawnSize(target->rt, format, text);
}

CSize MeasureTextSize(std::unique_ptr<ScratchTarget> target, const SWindow* wnd, const std::wstring& text)
{
    if (wnd == nullptr)
        return CSize();
    return MeasureTextSize(std::move(target), wnd->GetTextAlign(), text);
}

int InnerWidth(const SWindow& wnd)
{
    CRect r = wnd.GetClientRect();
    r.DeflateRect(wnd.GetPadding());
    return r.Width();
}

} // namespace SOUI
