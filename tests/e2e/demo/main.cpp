// soui_demo: a small program of the toolkit shown in a real window.
//
//   soui_demo [--pos X,Y]
//
// Places its window's top-left corner at X,Y on the screen (default 100,80).
// Events go to standard output, one line each (see demo_window.h); first
// "ready l t r b" with the window's rectangle and "place ..." lines for the
// controls. Standard input is a channel for tests, read line by line:
//   drop <uri> [<uri>...]  hands the addresses as a text/uri-list to the
//                          desktop backend's drop handling for the window,
//                          the same call its drag-and-drop makes
//   quit                   closes the window as the window manager would
// The program ends with 0 when its window is closed.

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "demo_window.h"
#include "soui/app.h"
#include "soui_gtk/desktop.h"
#include "soui_gtk/gtk_backend.h"
#include "stdin_lines.h"

const SOUI::EmbeddedResource* SouiDemoResources(std::size_t* count);

using namespace SOUI;

namespace {

// "X,Y" with two whole numbers, nothing else.
bool ParsePosition(const std::string& text, int& x, int& y)
{
    std::istringstream in(text);
    char comma = 0;
    return static_cast<bool>(in >> x >> comma >> y) && comma == ',' && (in >> std::ws).eof();
}

// The text/uri-list of a "drop" line's addresses: one per line, CR LF ended.
std::string UriListOf(const std::string& addresses)
{
    std::istringstream in(addresses);
    std::string uri;
    std::string list;
    while (in >> uri)
        list += uri + "\r\n";
    return list;
}

} // namespace

int main(int argc, char** argv)
{
    int x = 100;
    int y = 80;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg != "--pos") {
            std::fprintf(stderr, "soui_demo: unknown argument '%s' (usage: soui_demo [--pos X,Y])\n", arg.c_str());
            return 2;
        }
        if (i + 1 >= argc || !ParsePosition(argv[i + 1], x, y)) {
            std::fprintf(stderr, "soui_demo: --pos needs two whole numbers as X,Y, got '%s'\n",
                         i + 1 < argc ? argv[i + 1] : "");
            return 2;
        }
        ++i;
    }
    if (!UseDesktopBackend()) {
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr, "soui_demo: cannot open the X display '%s'\n", display != nullptr ? display : "");
        return 2;
    }
    auto* desktop = dynamic_cast<SGtkBackend*>(&Backend());

    SApplication app;
    std::size_t count = 0;
    const EmbeddedResource* table = SouiDemoResources(&count);
    app.AddEmbeddedResources(table, count);
    if (!app.LoadUiDef(L"UIDEF:init")) {
        std::fputs("soui_demo: the compiled-in UI definition is unreadable\n", stderr);
        return 2;
    }

    DemoWindow window;
    if (window.Create(nullptr, x, y) == nullptr) {
        std::fputs("soui_demo: the main window could not be created\n", stderr);
        return 2;
    }
    desktop->SetDropHandler([&window](HWND hwnd, const std::vector<std::wstring>& paths) {
        if (hwnd == window.m_hWnd)
            window.AddDropped(paths);
    });
    WatchStdinLines(
        [&](const std::string& line) {
            if (line.rfind("drop ", 0) == 0)
                desktop->DeliverDrop(window.m_hWnd, UriListOf(line.substr(5)));
            else if (line == "quit")
                PostMessageW(window.m_hWnd, WM_CLOSE, 0, 0);
            else if (!line.empty())
                std::fprintf(stderr, "soui_demo: unknown command '%s' (drop <uri>... | quit)\n", line.c_str());
        },
        [] {});

    window.ShowWindow(SW_SHOWNORMAL);
    window.UpdateWindow();
    const CRect r = window.GetWindowRect();
    EmitLine("ready " + std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
             std::to_string(r.bottom));
    for (const wchar_t* name : {L"swatch", L"btn_swap", L"edit", L"drops"})
        window.ReportPlace(name);

    const int code = app.Run(window.m_hWnd);
    // The window's closing is the normal end.
    return code == kMainWindowClosedExitCode ? 0 : code;
}
