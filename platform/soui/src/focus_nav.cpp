#include "soui/focus_nav.h"

#include <algorithm>
#include <vector>

namespace SOUI {

bool CanTabTo(const SWindow& wnd) { return wnd.IsFocusable() && wnd.IsVisible(true) && !wnd.IsDisabled(true); }

SWindow* FindNextTabStop(SWindow* root, SWindow* from, bool backward)
{
    if (root == nullptr)
        return nullptr;
    std::vector<SWindow*> order;
    root->WalkTree([&order](SWindow* w) {
        order.push_back(w);
        return true;
    });
    order.erase(order.begin()); // the root is the frame, never a stop
    if (backward)
        std::reverse(order.begin(), order.end());
    // Start just after `from` (which need not be a stop itself); from the
    // beginning when it is not in this tree.
    const auto at = std::find(order.begin(), order.end(), from);
    const size_t start = at == order.end() ? 0 : static_cast<size_t>(at - order.begin()) + 1;
    for (size_t i = 0; i < order.size(); ++i) {
        SWindow* w = order[(start + i) % order.size()];
        if (CanTabTo(*w))
            return w;
    }
    return nullptr;
}

} // namespace SOUI
