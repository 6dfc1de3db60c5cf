#pragma once
// A host on the droppable test layout that remembers the kinds of WM_SIZE
// it is told (SIZE_MAXIMIZED, SIZE_RESTORED...).

#include <vector>

#include "soui/host_wnd.h"

class SizeHost : public SOUI::SHostWnd {
public:
    SizeHost() : SOUI::SHostWnd(L"LAYOUT:droppable") {}
    std::vector<WPARAM> sizes;

    bool ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        if (msg == WM_SIZE)
            sizes.push_back(wParam);
        return SOUI::SHostWnd::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
    }
};
