#pragma once
// Measuring texts as a control paints them: a scratch render target set up
// with the control's font, and the width the control leaves for its text.

#include <functional>
#include <string>

#include "soui/render.h"
#include "soui/swnd.h"

namespace SOUI {

// Width of a text in pixels.
using TextMeasure = std::function<int(const std::wstring&)>;

// A scratch target set up with the control's font, as for painting.
struct ScratchTarget {
    SAutoRefPtr<SBitmap> bitmap = AdoptRef(SBitmap::Create(1, 1));
    SRenderTarget rt{bitmap};
    explicit ScratchTarget(const SWindow& wnd) { rt.SelectFont(wnd.GetFont(), wnd.GetScale()); }
};

// The target's own measure; valid while the target lives.
TextMeasure MeasureIn(SRenderTarget& rt);

// The client width less the control's padding on both sides.
int InnerWidth(const SWindow& wnd);

} // namespace SOUI
