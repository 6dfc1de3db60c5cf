/*
 * Lets tests read, in order, every opacity a known window was given; unknown windows are ignored.
 */
#include "soui/headless_backend.h"

namespace SOUI {

void SHeadlessBackend::SetWindowOpacity(HWND hwnd, double opacity)
{
    if (Find(hwnd) == nullptr)
        return;
    SNativeBackend::SetWindowOpacity(hwnd, opacity);
    // The recorded value is what the base reports afterwards, not the argument.
    m_opacityChanges[hwnd].push_back(GetWindowOpacity(hwnd));
}

std::vector<double> SHeadlessBackend::OpacityChanges(HWND hwnd) const
{
    auto it = m_opacityChanges.find(hwnd);
    return it == m_opacityChanges.end() ? std::vector<double>() : it->second;
}

} // namespace SOUI
