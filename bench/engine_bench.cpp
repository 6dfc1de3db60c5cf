// The engine's whole road without a window, timed: the files come in as a
// drop (the import analysis on its own thread, the records listed on the
// UI thread), then a batch converts them to JPG (quality 100) on the
// controller's pool, each file with its record, its reserved output name,
// its result sent to the UI thread and the progress timer running, as the
// main window would have it. Prints (cpu: the whole process, user + system)
//   import=<s> listed=<n> [batch=<s> converted=<n> peak_kb=<kB>] cpu=<s>
// and with --stall the longest stretch the UI thread spent between two polls
// of its loop (nothing drawn, no input read meanwhile) while the files were
// added and while the batch was queued:
//   add_gap_ms=<ms> queue_gap_ms=<ms>
//
//   engine_bench --workers W --out DIR [--import-only] [--stall] file...
//
// DIR receives the outputs (DIR/out) and the program data (DIR/data).

#include <glib.h>

#include <algorithm>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analysis/analyze_task.h"
#include "bench_batch.h"
#include "bench_window.h"
#include "controller/bll_main.h"
#include "dispatch/main_thread_dispatcher.h"
#include "gap_meter.h"
#include "imaging/img_convert.h"
#include "job/task_result.h"
#include "process_usage.h"
#include "shell/app_shell.h"
#include "shell/file_list.h"
#include "shell/img_part.h"
#include "shell/shell_messages.h"
#include "tables/format_table.h"
#include "task/task_pool.h"
#include "text/convert.h"
#include "win/winapi.h"

namespace {

using Clock = std::chrono::steady_clock;

inline constexpr UINT WM_BENCH_START = WM_APP + 1;
// Starts the batch a while after the import, so that the loop has polled in
// between and the two stretches are told apart.
inline constexpr UINT_PTR TIMER_BENCH_BATCH = 77;

struct Settings : BenchOptions {
    bool importOnly = false;
    bool stall = false;
};

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// The pages: the controller only needs their host window.
struct Part : IImgPart {
    void UpdateUI() override {}
    void SetAdapter(std::shared_ptr<CIAdapterData>) override {}
    void SetParam(CImgParam*) override {}
    void UpdateStartButton(bool) override {}
    void UpdateProgress() override {}
    HWND GetHostWnd() override { return host; }
    HWND host = nullptr;
};

struct PartMgr : IImgPartMgr {
    void SwitchPart(unsigned index) override { current = index; }
    unsigned GetCurrentIndex() override { return current; }
    IImgPart* GetCurrentPart() override { return &parts[current]; }
    Part parts[2];
    unsigned current = 0;
};

// The main window and the dialogs: routes the engine's messages to the
// controller as the real window does, and runs the analysis dialog's loop.
class Bench : public IMainWnd, public IAppShell {
public:
    explicit Bench(Settings settings) : m_settings(std::move(settings)) {}

    HWND GetHwnd() override { return m_hwnd; }
    void SetToolTip(HWND, HWND) override {}

    IMainWnd* CreateMainWnd(const std::wstring&) override
    {
        m_hwnd = MakeWindow(this, L"EngineBenchMain");
        CMainThreadDispatcher::GetInstance().SetTargetWnd(m_hwnd);
        SetTimer(m_hwnd, TIMER_IMG_REFRESH, 400, nullptr);
        // Served once the controller's loop runs.
        PostMessageW(m_hwnd, WM_BENCH_START, 0, 0);
        return this;
    }
    std::unique_ptr<IImgPartMgr> CreatePartMgr(IMainWnd& main, CImgParam*) override
    {
        auto mgr = std::make_unique<PartMgr>();
        mgr->parts[0].host = mgr->parts[1].host = main.GetHwnd();
        return mgr;
    }
    int RunMessageLoop(IMainWnd&) override { return win::RunMessageLoop(); }
    HWND CreateTooltip(const TooltipParams&) override { return nullptr; }
    int ShowErrorFileDialog(HWND, CAdtrError&) override
    {
        Finish();
        return SUCCESS_END_CLOSE;
    }
    int ShowSuccessDialog(HWND) override
    {
        Finish();
        return SUCCESS_END_CLOSE;
    }
    int ShowAnalyProgressDialog(HWND, IAnalyInterface& analysis) override
    {
        bool finished = false;
        m_dialogDone = &finished;
        HWND dialog = MakeWindow(this, L"EngineBenchDialog");
        analysis.Start([dialog] { PostMessageW(dialog, WM_ANALY_FINISHED, 0, 0); });
        MSG msg;
        while (!finished && GetMessageW(&msg, nullptr, 0, 0))
            DispatchMessageW(&msg);
        DestroyWindow(dialog);
        m_dialogDone = nullptr;
        return ANALY_END_FINISHED;
    }
    ChooserResult ShowFileChooser(const ChooserRequest&) override { return {}; }

    LRESULT Handle(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        switch (msg) {
        case WM_ANALY_FINISHED:
            if (m_dialogDone)
                *m_dialogDone = true;
            return 0;
        case WM_BENCH_START:
            m_gaps.Enter(GapMeter::Add);
            m_importStart = Clock::now();
            {
                std::vector<std::wstring> paths;
                for (const std::string& file : m_settings.files)
                    paths.push_back(Utf8ToUnicode(file));
                m_ctrl->AddDropFiles(paths);
            }
            return 0;
        case WM_MAIN_THREAD_TASK:
            CMainThreadDispatcher::GetInstance().OnMessage(hwnd, msg, wParam, lParam);
            return 0;
        case WM_IMG_IMPORT_FILES:
            // As the pages answer it.
            m_ctrl->ImportFiles();
            m_importEnd = Clock::now();
            if (m_settings.stall && !m_settings.importOnly)
                SetTimer(hwnd, TIMER_BENCH_BATCH, 200, nullptr);
            else
                StartBatch();
            return 0;
        case WM_TIMER:
            if (wParam == TIMER_IMG_REFRESH)
                m_ctrl->NotifyListChanged();
            if (wParam == TIMER_BENCH_BATCH) {
                KillTimer(hwnd, TIMER_BENCH_BATCH);
                m_gaps.Enter(GapMeter::Queue);
                StartBatch();
            }
            return 0;
        case WM_IMG_CONVERT_RESULT: {
            const std::unique_ptr<CImgTaskResult> result = TakeTaskResult(wParam);
            m_ctrl->OnConvertResult(result.get());
            return 0;
        }
        case WM_TASK_ALL_DONE:
            m_ctrl->OnBatchEnd();
            return 0;
        case WM_DESTROY:
            if (hwnd == m_hwnd)
                PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(hwnd, msg, wParam, lParam);
        }
    }

    // Builds the controller, runs it to the end and prints the figures.
    int Run()
    {
        SetAppShell(this);
        if (m_settings.stall)
            m_gaps.Install();
        CBLLMain controller;
        m_ctrl = &controller;
        controller.Run();
        SetAppShell(nullptr);
        const auto listed = controller.ImgModule().GetAdapter()->items.Size();
        std::printf("import=%.3f listed=%llu", Seconds(m_importStart, m_importEnd),
                    static_cast<unsigned long long>(listed));
        const bench::ProcessUsage usage = bench::OwnUsage();
        if (!m_settings.importOnly) {
            const ImageList& rows = controller.ImgModule().GetAdapter()->items;
            int converted = 0;
            for (std::uint64_t i = 0; i < rows.Size(); ++i)
                converted += rows.At(i)->m_state.load() == IMG_STATE_DONE;
            std::printf(" batch=%.3f converted=%d peak_kb=%ld", Seconds(m_batchStart, m_batchEnd), converted,
                        usage.peakKb);
        }
        std::printf(" cpu=%.3f", usage.cpuSeconds);
        if (m_settings.stall)
            std::printf(" add_gap_ms=%.1f queue_gap_ms=%.1f", m_gaps.LongestMs(GapMeter::Add),
                        m_gaps.LongestMs(GapMeter::Queue));
        std::printf("\n");
        return listed == m_settings.files.size() ? 0 : 1;
    }

private:
    void StartBatch()
    {
        if (m_settings.importOnly) {
            DestroyWindow(m_hwnd);
            return;
        }
        UseJpgBatch(m_ctrl->Param(), m_settings.out, m_settings.workers);
        m_batchStart = Clock::now();
        m_ctrl->StartOrStopAll();
    }
    // The batch-end dialog: the batch is over.
    void Finish()
    {
        if (m_settings.importOnly || m_batchStart == Clock::time_point())
            return;
        m_gaps.Enter(GapMeter::None);
        m_batchEnd = Clock::now();
        DestroyWindow(m_hwnd);
    }

    Settings m_settings;
    CBLLMain* m_ctrl = nullptr;
    HWND m_hwnd = nullptr;
    bool* m_dialogDone = nullptr;
    GapMeter m_gaps;
    Clock::time_point m_importStart, m_importEnd, m_batchStart, m_batchEnd;
};

} // namespace

int main(int argc, char** argv)
{
    Settings settings;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--import-only"))
            settings.importOnly = true;
        else if (!std::strcmp(argv[i], "--stall"))
            settings.stall = true;
        else if (!settings.Take(argc, argv, i))
            settings.files.clear(); // an unknown option: the usage below
    }
    if (!settings.Usable()) {
        std::fprintf(stderr, "usage: engine_bench --workers W --out DIR [--import-only] [--stall] file...\n");
        return 2;
    }
    PrepareBenchFolder(settings.out);
    Bench bench(std::move(settings));
    return bench.Run();
}
