#include "adapters/cell_text_fit.h"

#include "uikit/text_fit.h"

std::wstring FitCellFileName(const std::wstring& name, int nameWidth, int textWidth, const SOUI::TextMeasure& measure)
{
    if (measure(name) <= nameWidth)
        return name;
    // The first dot: in "photo.heic.jpg" everything from ".heic" on stays whole.
    const size_t dot = name.find(L'.');
    // A name starting with a dot (".hidden.heic") has no title to shorten:
    // cut it like plain text rather than showing nothing.
    if (dot == std::wstring::npos || dot == 0)
        return SOUI::FitTextEnd(name, textWidth, measure);
    return SOUI::FitTitleBeforeTail(name.substr(0, dot), name.substr(dot), nameWidth, measure);
}

std::wstring FitFileNameToWindow(SOUI::SWindow* wnd, const std::wstring& name)
{
    // A cell not laid out yet has no width to fit to: the next binding fits it.
    if (wnd == nullptr || wnd->GetClientRect().Width() <= 0)
        return name;
    SOUI::ScratchTarget scratch(*wnd);
    return FitCellFileName(name, SOUI::InnerWidth(*wnd) - CELL_NAME_MARGIN, wnd->GetClientRect().Width(),
                           SOUI::MeasureIn(scratch.rt));
}

std::wstring FitTextToWidth(SOUI::SWindow* wnd, const std::wstring& text) { return SOUI::FitTextEnd(wnd, text); }

std::wstring FitFileNameToWidth(int maxWidth, const SOUI::TextStyle& style, const std::wstring& name)
{
    SOUI::ScratchTarget scratch(style);
    return FitCellFileName(name, maxWidth, maxWidth, SOUI::MeasureDrawnIn(scratch.rt, style.format));
}

std::wstring FitTextToWidthEx(SOUI::SRenderTarget& rt, int maxWidth, const std::wstring& text)
{
    return SOUI::FitTextEnd(text, maxWidth, SOUI::MeasureIn(rt));
}
