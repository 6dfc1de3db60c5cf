#pragma once
// Measuring texts as a control paints them: a scratch render target set up
// with the control's font, and the width the control leaves for its text.

#include <functional>
#include <memory>
#include <string>

#include "soui/render.h"
#include "soui/swnd.h"

namespace SOUI {

// Width of a text in pixels.
using TextMeasure = std::function<int(const std::wstring&)>;

// What a text is drawn with when there is no control to take it from: the
// font at a scale and the text format (DT_* flags).
struct TextStyle {
    SFontDesc font;
    int scale = 100;
    UINT format = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
};

// A scratch target set up with the control's (or the style's) font, as for painting.
struct ScratchTarget {
    SAutoRefPtr<SBitmap> bitmap = AdoptRef(SBitmap::Create(1, 1));
    SRenderTarget rt{bitmap};
    explicit ScratchTarget(const SWindow& wnd) { rt.SelectFont(wnd.GetFont(), wnd.GetScale()); }
    explicit ScratchTarget(const TextStyle& style) { rt.SelectFont(style.font, style.scale); }
};

// The target's own measure; valid while the target lives.
TextMeasure MeasureIn(SRenderTarget& rt);
// The width of the text drawn on the target with `format` (as
// MeasureTextSize measures it); valid while the target lives.
TextMeasure MeasureDrawnIn(SRenderTarget& rt, UINT format);

// The size of the text drawn on the target with `format`, its horizontal and
// vertical placement bits cleared, in a 10000 x 10000 box: the right and
// bottom edge the drawing reaches. The target is released afterwards; no
// target gives 0, 0.
CSize MeasureTextSize(std::unique_ptr<ScratchTarget> target, UINT format, const std::wstring& text);
// The same in the control's own text format; 0, 0 without a control.
CSize MeasureTextSize(std::unique_ptr<ScratchTarget> target, const SWindow* wnd, const std::wstring& text);

// The client width less the control's padding on both sides.
int InnerWidth(const SWindow& wnd);

} // namespace SOUI
