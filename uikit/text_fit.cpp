/*
 * Shortens text with dots to fit a width. Each rule takes a measure function, so it can run on any
 * render target, and the window wrappers make a scratch target and read the width from the
 * control. The end rule trims a prefix, the file-name rule keeps the extension whole, and the
 * middle rule keeps a head and a tail, each within half the room the dots leave.
 */
#include "uikit/text_fit.h"

#include "path/path_text.h"
#include "uikit/text_measure.h"

namespace SOUI {

namespace {

const std::wstring kDots = L"...";

} // namespace

std::wstring FitTextEnd(const std::wstring& text, int width, const TextMeasure& measure)
{
    size_t fits = 0;
    // Grows the prefix one character at a time, measuring each prefix whole.
    while (fits < text.size() && measure(text.substr(0, fits + 1)) <= width)
        ++fits;
    if (fits == text.size())
        return text;
    // Adding dots widens the text, so shorter starts are tried: if "abc" fits but "abc..." does
    // not, "ab..." then "a..." follow.
    for (size_t n = fits; n >= 1; --n) {
        std::wstring candidate = text.substr(0, n) + kDots;
        if (measure(candidate) <= width)
            return candidate;
    }
    return std::wstring();
}

std::wstring FitFileName(const std::wstring& name, int width, const TextMeasure& measure)
{
    if (measure(name) <= width)
        return name;
    const size_t dot = FindExtensionDot(name);
    if (dot == std::wstring::npos)
        return FitTextEnd(name, width, measure);
    return FitTitleBeforeTail(name.substr(0, dot), name.substr(dot), width, measure);
}

std::wstring FitTitleBeforeTail(const std::wstring& title, const std::wstring& tail, int width,
                                const TextMeasure& measure)
{
    std::wstring fitting;
    // Stops at the first candidate that is too wide; the tail is never shortened.
    for (size_t n = 1; n <= title.size(); ++n) {
        std::wstring candidate = title.substr(0, n) + L"... " + tail;
        if (measure(candidate) > width)
            break;
        fitting = std::move(candidate);
    }
    return fitting;
}

std::wstring FitTextMiddle(const std::wstring& text, int width, const TextMeasure& measure)
{
    if (measure(text) <= width)
        return text;
    const int dots = measure(kDots);
    if (dots > width)
        return std::wstring();
    // With width 100 and dots 10, head and tail each get at most 45, summed from single-character
    // widths.
    const int half = (width - dots) / 2;
    size_t head = 0;
    for (int sum = 0; head < text.size();) {
        sum += measure(text.substr(head, 1));
        if (sum > half)
            break;
        ++head;
    }
    size_t tail = 0;
    // The tail stops before reaching characters already kept in the head.
    for (int sum = 0; tail < text.size() - head;) {
        sum += measure(text.substr(text.size() - tail - 1, 1));
        if (sum > half)
            break;
        ++tail;
    }
    return text.substr(0, head) + kDots + text.substr(text.size() - tail);
}

CSize GetTextExtent(SWindow* wnd, const std::wstring& text)
{
    if (wnd == nullptr || text.empty())
        return CSize();
    return GetTextExtent(std::make_unique<ScratchTarget>(*wnd), wnd, text);
}

CSize GetTextExtent(std::unique_ptr<ScratchTarget> target, SWindow* wnd, const std::wstring& text)
{
    if (text.empty())
        return CSize();
    return MeasureTextSize(std::move(target), wnd, text);
}

std::wstring FitTextEnd(SWindow* wnd, const std::wstring& text)
{
    if (wnd == nullptr)
        return text;
    ScratchTarget scratch(*wnd);
    // Unlike the other two wrappers, this uses the full client width, padding included.
    return FitTextEnd(text, wnd->GetClientRect().Width(), MeasureIn(scratch.rt));
}

std::wstring FitFileName(SWindow* wnd, const std::wstring& name)
{
    if (wnd == nullptr)
        return name;
    ScratchTarget scratch(*wnd);
    return FitFileName(name, InnerWidth(*wnd), MeasureIn(scratch.rt));
}

std::wstring FitTextMiddle(SWindow* wnd, const std::wstring& text)
{
    if (wnd == nullptr)
        return text;
    ScratchTarget scratch(*wnd);
    return FitTextMiddle(text, InnerWidth(*wnd), MeasureIn(scratch.rt));
}

void SetEditTextKeepSel(SEdit* edit, const std::wstring& text)
{
    if (edit == nullptr)
        return;
    int start = edit->GetSelStart();
    int end = edit->GetSelEnd();
    edit->SetWindowText(text);
    if (!edit->IsFocused())
        return;
    // With no selection at 0, the whole new text is selected; an unfocused edit keeps whatever
    // selection SetWindowText leaves.
    if (start == 0 && end == 0)
        end = static_cast<int>(edit->GetText().size());
    edit->SetSel(start, end);
}

} // namespace SOUI
