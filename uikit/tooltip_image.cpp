#include "uikit/tooltip_image.h"

#include <algorithm>

namespace SOUI {

namespace {
constexpr size_t kWrapAt = 50;
} // namespace

std::wstring WrapImageTipText(std::wstring text)
{
    for (size_t at = text.find(L"\\n"); at != std::wstring::npos; at = text.find(L"\\n", at + 1))
        text.replace(at, 2, 1, L'\n');
    if (text.find(L'\n') != std::wstring::npos || text.size() <= kWrapAt)
        return text;
    // Feeds at 50, 100, 150... of the growing text: the first line keeps 50
    // characters, each following full line 49.
    const size_t breaks = (text.size() - kWrapAt - 1) / kWrapAt + 1;
    for (size_t i = 1; i <= breaks; ++i)
        text.insert(i * kWrapAt, 1, L'\n');
    return text;
}

STooltip::STooltip() : STipWnd(L"LAYOUT:XML_TOLLTIP_IMAGE", 150) {}

STooltip::STooltip(const std::wstring& layoutResId, UINT showDelay, UINT displayTime)
    : STipWnd(layoutResId, showDelay, displayTime)
{
}

CPoint STooltip::WaitingPlace(CPoint) const { return ShownPlace(GetWindowRect().Size()); }

CPoint STooltip::ShownPlace(CSize size) const
{
    const CPoint topLeft = OwnerToScreen(m_toolRect.TopLeft());
    CPoint at(topLeft.x + m_toolRect.Width() / 2 - size.cx / 2, topLeft.y - 2 - size.cy);
    // It stays over the window it explains: pulled in from the window's
    // sides, and below the control when there is no room above it.
    if (m_owner == nullptr || !IsWindow(m_owner))
        return at;
    const CRect window = Backend().GetWindowRect(m_owner);
    at.x = std::clamp<LONG>(at.x, window.left, std::max<LONG>(window.left, window.right - size.cx));
    if (at.y < window.top)
        at.y = topLeft.y + m_toolRect.Height() + 2;
    return at;
}

} // namespace SOUI
