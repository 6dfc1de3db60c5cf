/*
 * Implements the modal stack's window operations on the toolkit backend, using the platform
 * IsWindow check and returning the toolkit's desktop sentinel as the desktop.
 */
#include "uikit/modal_window_system.h"

#include "soui/backend.h"

namespace {

class CKitModalWindowSystem : public IModalWindowSystem {
public:
    void EnableWindow(HWND hwnd, bool enable) override { SOUI::Backend().EnableWindow(hwnd, enable); }
    bool IsWindow(HWND hwnd) override { return ::IsWindow(hwnd) != FALSE; }
    bool IsWindowVisible(HWND hwnd) override { return SOUI::Backend().IsWindowVisible(hwnd); }
    bool IsIconic(HWND hwnd) override { return SOUI::Backend().IsIconic(hwnd); }
    HWND GetDesktopWindow() override { return SOUI::HWND_DESKTOP_SENTINEL; }
};

} // namespace

IModalWindowSystem& KitModalWindowSystem()
{
    // Built on first call and kept for the life of the process.
    static CKitModalWindowSystem system;
    return system;
}
