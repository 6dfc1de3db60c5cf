#pragma once
// The few window operations the modal stack needs, behind an interface so
// that the stack can be driven by a fake in tests.

#include "win/types.h"

class IModalWindowSystem {
public:
    virtual ~IModalWindowSystem() = default;
    virtual void EnableWindow(HWND hwnd, bool enable) = 0;
    virtual bool IsWindow(HWND hwnd) = 0;
    virtual bool IsWindowVisible(HWND hwnd) = 0;
    virtual bool IsIconic(HWND hwnd) = 0;
    // Stands for "no owner": the whole screen.
    virtual HWND GetDesktopWindow() = 0;
};

// The toolkit's windows (its desktop backend and the messaging core).
IModalWindowSystem& KitModalWindowSystem();
