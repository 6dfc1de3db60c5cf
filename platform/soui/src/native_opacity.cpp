/*
 * Stores a window's opacity clamped to 0..1 and reports 1.0, fully opaque, for a window that has
 * no state.
 */
#include <algorithm>

#include "soui/native_backend.h"

namespace SOUI {

void SNativeBackend::SetWindowOpacity(HWND hwnd, double opacity)
{
    if (SNativeState* n = LookupNative(hwnd))
        n->opacity = std::clamp(opacity, 0.0, 1.0);
}

double SNativeBackend::GetWindowOpacity(HWND hwnd) const
{
    const SNativeState* n = LookupNative(hwnd);
    return n == nullptr ? 1.0 : n->opacity;
}

} // namespace SOUI
