// Frames per second of the multi-column list view scrolling 10,000 rows,
// headless: each frame moves the list and paints the whole window, as a
// user dragging the scroll bar would see it.
//
//   listview_scroll [--loaded] [rows] [seconds per run] [picture.png]
//
// Two runs: a smooth scroll (a third of a row per frame, so most rows keep
// their panels) and page jumps (every row on the page is bound again). Each
// prints its frames per second and the CPU time of a frame, under the load
// rule of every benchmark (load_rule.h).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "load_rule.h"
#include "process_usage.h"
#include "soui/app.h"
#include "soui/headless_backend.h"
#include "soui/host_wnd.h"
#include "uikit/mc_adapter_base_ex.h"
#include "uikit/mclistview_ex.h"
#include "uikit/register_controls.h"

const SOUI::EmbeddedResource* BenchListResources(std::size_t* count);

namespace {

using namespace SOUI;

class Rows : public SMcAdapterBaseEx {
public:
    explicit Rows(int count) : m_count(count) {}
    int getCount() override { return m_count; }
    void getView(int position, SItemPanel* panel, pugi::xml_node templ) override
    {
        if (panel->GetChildrenCount() == 0)
            panel->CreateChildren(templ);
        const std::wstring n = std::to_wstring(position);
        Set(panel, L"row_0", L"IMG_" + n + L".HEIC");
        Set(panel, L"row_1", std::to_wstring(1 + position % 9) + L"." + std::to_wstring(position % 10) + L" MB");
        Set(panel, L"row_2", L"4032 x 3024");
        Set(panel, L"row_3", position % 3 == 0 ? L"Done" : L"Waiting");
        Set(panel, L"row_4", L"Open");
    }
    std::wstring GetColumnName(int column) const override { return L"row_" + std::to_wstring(column); }
    bool OnSwapItem(int, const SelList&) override { return true; }

private:
    static void Set(SItemPanel* panel, const wchar_t* name, const std::wstring& text)
    {
        if (SWindow* w = panel->FindChildByName(name))
            w->SetWindowText(text);
    }
    int m_count;
};

struct Speed {
    double framesPerSecond;
    double cpuMsPerFrame;
};

// Scrolls by `step` pixels a frame (wrapping to the top) for `seconds`.
Speed Run(SHostWnd& host, SMCListViewEx& list, int step, double seconds)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const double cpuBefore = bench::OwnUsage().cpuSeconds;
    long frames = 0;
    double elapsed = 0;
    while (elapsed < seconds) {
        const int pos = list.GetScrollPos(true) + step;
        list.OnScroll(true, SB_THUMBPOSITION, pos > list.GetScrollMaxPos(true) ? 0 : pos);
        host.UpdateWindow();
        ++frames;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    }
    return {frames / elapsed, (bench::OwnUsage().cpuSeconds - cpuBefore) * 1000 / double(frames)};
}

} // namespace

int main(int argc, char** argv)
{
    bool loadedAllowed = false;
    std::vector<const char*> args;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--loaded")
            loadedAllowed = true;
        else
            args.push_back(argv[i]);
    }
    const int rows = args.size() > 0 ? std::atoi(args[0]) : 10000;
    const double seconds = args.size() > 1 ? std::atof(args[1]) : 3.0;
    const bench::LoadVerdict load = bench::CheckLoadAtStart(loadedAllowed);
    if (load == bench::LoadVerdict::Refused)
        return 1;
    SApplication app;
    std::size_t count = 0;
    const EmbeddedResource* table = BenchListResources(&count);
    app.AddEmbeddedResources(table, count);
    if (!app.LoadUiDef(L"UIDEF:init")) {
        std::fprintf(stderr, "listview_scroll: resources did not load\n");
        return 1;
    }
    RegisterUikitControls(app.GetFactory());
    HeadlessBackend();
    SHostWnd host(L"LAYOUT:bench_list");
    if (host.Create() == nullptr) {
        std::fprintf(stderr, "listview_scroll: the window was not created\n");
        return 1;
    }
    host.ShowWindow(SW_SHOWNORMAL);
    auto* list = host.FindChildByName2<SMCListViewEx>(L"list");
    auto* adapter = new Rows(rows);
    if (list == nullptr || !list->SetAdapter(adapter))
        return 1;
    adapter->Release();
    host.UpdateWindow();
    if (args.size() > 2 && !HeadlessBackend().WritePng(host.m_hWnd, args[2]))
        std::fprintf(stderr, "listview_scroll: cannot write %s\n", args[2]);

    const int rowHeight = list->GetItemLocator()->GetItemHeight(0);
    const int page = list->GetListRect().Height();
    const Speed smooth = Run(host, *list, rowHeight / 3, seconds);
    const Speed jumps = Run(host, *list, page, seconds);
    const char* mark = bench::LoadMark(load);
    std::printf("rows %d, window 1000x640, %d rows a page\n", rows, list->GetVisibleRowCount());
    std::printf("smooth scroll (%d px a frame): %.0f frames/s, cpu %.2f ms a frame%s\n", rowHeight / 3,
                smooth.framesPerSecond, smooth.cpuMsPerFrame, mark);
    std::printf("page jumps (%d px a frame):    %.0f frames/s, cpu %.2f ms a frame%s\n", page, jumps.framesPerSecond,
                jumps.cpuMsPerFrame, mark);
    host.DestroyWindow();
    bench::PrintLoadAtEnd();
    return 0;
}
