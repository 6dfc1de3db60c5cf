/*
 * Connects the demo's host window to the event lines that a driving script reads on standard
 * output. Toolkit events (commands, edit changes) and window messages (close) come in through the
 * two overrides; drops and place reports come from calls made by the program's main function. Each
 * event becomes a single line through EmitLine, and only the swap button changes any state: the
 * swatch colour flag.
 */
#include "demo_window.h"

#include <cstdio>

#include "soui/controls/edit.h"
#include "soui/controls/listbox.h"
#include "soui/events.h"

using namespace SOUI;

void EmitLine(const std::string& line)
{
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    // Flushed on every line; a buffered line could sit unseen while the script waits for it.
    std::fflush(stdout);
}

void DemoWindow::AddDropped(const std::vector<std::wstring>& paths)
{
    // Without a list named "drops" the paths are dropped silently and no line is written.
    auto* list = FindChildByName2<SListBox>(L"drops");
    if (list == nullptr)
        return;
    for (const std::wstring& path : paths) {
        const int index = list->AddString(path);
        // The text is read back from the list rather than taken from `path`, so the line shows
        // what the list box actually stores.
        EmitLine("drop " + S_W2U8(list->GetText(index)));
    }
}

void DemoWindow::ReportPlace(const std::wstring& name)
{
    SWindow* w = FindChildByName(name);
    if (w == nullptr)
        return;
    const CRect r = w->GetWindowRect();
    // The control's rectangle is in the host's client coordinates; both corners are converted to
    // screen coordinates for the script to aim at.
    const CPoint tl = ClientToScreen(r.TopLeft());
    const CPoint br = ClientToScreen(r.BottomRight());
    EmitLine("place " + S_W2U8(name) + " " + std::to_string(tl.x) + " " + std::to_string(tl.y) + " " +
             std::to_string(br.x) + " " + std::to_string(br.y));
}

bool DemoWindow::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // Closing is not refused: the default handling destroys the window,
    // which ends the program.
    if (msg == WM_CLOSE)
        EmitLine("close");
    return SHostWnd::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
}

bool DemoWindow::OnEvent(EventArgs& evt)
{
    if (evt.id == EventCmd::EventID) {
        EmitLine("command " + S_W2U8(evt.nameFrom));
        if (evt.nameFrom == L"btn_swap")
            SwapColour();
        // Every command counts as handled, not only the swap button's.
        return true;
    }
    if (evt.id == EventRENotify::EventID && static_cast<EventRENotify&>(evt).iNotify == EN_CHANGE) {
        if (auto* edit = dynamic_cast<SEdit*>(evt.sender))
            EmitLine("edit " + S_W2U8(edit->GetText()));
        return true;
    }
    // Events other than these two are left unhandled for the default processing.
    return false;
}

void DemoWindow::SwapColour()
{
    m_swapped = !m_swapped;
    if (SWindow* swatch = FindChildByName(L"swatch")) {
        // The flag is toggled first, so the first press selects the "on" colour.
        swatch->SetAttribute(L"colorBkgnd", m_swapped ? L"@color/swatch_on" : L"@color/swatch_off", false);
        swatch->Invalidate();
    }
}
