#pragma once
// What an open drop-down list must look like, measured on the headless
// backend's rendered pop-up: a see-through window with clear corners round a
// solid card, every item whole inside the list's visible part and inside the
// card (the window less its frame of border and shadow), and the chosen
// item's text readable on its background: a contrast
// of at least 4.5:1 (WCAG's bar for normal text) between the background
// pixel beside the text and the text's strongest pixel.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "soui/controls/combobox.h"
#include "soui/headless_backend.h"
#include "soui/render.h"

namespace drop_down_check {

// WCAG 2 relative luminance of an sRGB colour (red in the low byte).
inline double Luminance(COLORREF c)
{
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(SOUI::GetRValue(c)) + 0.7152 * channel(SOUI::GetGValue(c)) +
           0.0722 * channel(SOUI::GetBValue(c));
}

inline double Contrast(COLORREF a, COLORREF b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Report {
    bool opened = false;
    int items = 0;
    // Items lying whole inside the list's visible part and the card.
    int wholeItems = 0;
    bool scrollBar = false;
    // Of the chosen item's text against its background; 0 when nothing is chosen.
    double selectedContrast = 0;
    // The pop-up's shape: a see-through window (which the desktop backend cuts
    // to its card where no compositor blends it) whose corners are clear and
    // whose middle is solid, as the dialogs' are.
    bool translucent = false;
    bool clearCorners = false;
    bool solidMiddle = false;
};

// Opens the combo's drop-down, runs `whileOpen` (typing into a search, for
// one), measures it (and saves it as `png` when given, for looking at, and
// hands its picture to `lookAt`) and closes it again.
inline Report OpenAndMeasure(SOUI::SComboBase& combo, SOUI::SHeadlessBackend& backend, const std::string& png = {},
                             const std::function<void()>& whileOpen = {},
                             const std::function<void(SOUI::SBitmap&)>& lookAt = {})
{
    using namespace SOUI;
    Report report;
    SListBox* list = combo.GetListBox();
    if (list == nullptr || !combo.DropDown())
        return report;
    backend.Pump();
    if (whileOpen) {
        whileOpen();
        backend.Pump();
    }
    const HWND popup = list->GetHostHwnd();
    SBitmap* frame = backend.GetFrame(popup);
    report.opened = frame != nullptr && popup != combo.GetHostHwnd();
    if (!report.opened) {
        combo.CloseUp();
        backend.Pump();
        return report;
    }
    if (!png.empty())
        frame->WritePng(png);
    if (lookAt)
        lookAt(*frame);
    report.translucent = (backend.GetFlags(popup) & NWF_TRANSLUCENT) != 0;
    const int w = frame->Width();
    const int h = frame->Height();
    report.clearCorners = true;
    for (const auto& [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}})
        report.clearCorners = report.clearCorners && GetAValue(frame->GetPixel(x, y)) == 0;
    report.solidMiddle = GetAValue(frame->GetPixel(w / 2, h / 2)) == 255;
    const CRect border = combo.GetDropDownFrame();
    const CRect card(border.left, border.top, frame->Width() - border.right, frame->Height() - border.bottom);
    CRect visible = list->GetClientRect();
    report.scrollBar = list->HasScrollBar(true);
    if (report.scrollBar)
        visible.right = list->GetScrollBarRect(true).left;
    const auto inside = [](const CRect& outer, const CRect& r) {
        return r.left >= outer.left && r.top >= outer.top && r.right <= outer.right && r.bottom <= outer.bottom;
    };
    report.items = list->GetCount();
    for (int i = 0; i < report.items; ++i) {
        const CRect r = list->GetItemRect(i);
        if (inside(visible, r) && inside(card, r))
            ++report.wholeItems;
    }
    if (const int sel = list->GetCurSel(); sel >= 0) {
        const CRect r = list->GetItemRect(sel);
        const int inset = 4 * list->GetScale() / 100;
        // Left of the text (which starts at "text-x"), on the item's fill.
        const COLORREF back = frame->GetPixel(r.left + inset, r.CenterPoint().y);
        for (int y = r.top + inset; y < r.bottom - inset; ++y)
            for (int x = r.left + 3 * inset; x < visible.right - inset; ++x)
                report.selectedContrast = std::max(report.selectedContrast, Contrast(frame->GetPixel(x, y), back));
    }
    combo.CloseUp();
    backend.Pump();
    return report;
}

} // namespace drop_down_check
