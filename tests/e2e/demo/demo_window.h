#pragma once
// The demo's main window: a caption, a colour swatch that the button swaps,
// an edit, and a list box that collects files dropped onto the window. Every
// event is written to standard output as one line, so a script driving the
// window can tell what the program saw:
//   command <name>     a button fired its command
//   edit <text>        the edit's whole text after a change
//   drop <path>        a dropped file, as the list box now holds it
//   close              the window was asked to close

#include <string>
#include <vector>

#include "soui/host_wnd.h"

class DemoWindow : public SOUI::SHostWnd {
public:
    DemoWindow() : SOUI::SHostWnd(L"LAYOUT:main") {}

    // Adds the paths to the list box.
    void AddDropped(const std::vector<std::wstring>& paths);
    // One line with a control's rectangle on screen ("place <name> l t r b"),
    // for a script that wants to aim at it.
    void ReportPlace(const std::wstring& name);

    bool ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

protected:
    bool OnEvent(SOUI::EventArgs& evt) override;

private:
    void SwapColour();
    bool m_swapped = false;
};

// Writes one event line and flushes it at once: the reader waits for it.
void EmitLine(const std::string& line);
