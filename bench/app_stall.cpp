// The add and the queueing of many files as the program does them, without
// a display: the real main window, pages, file list, list view and dialogs
// on the headless backend, the files added on the start page (the page's
// drop handler or folder button, the controller, the folder walk, the
// import with its analysis dialog, the rows listed, the page switched, the
// list redrawn), then the batch started by the start button and converted
// to JPG. Prints the longest stretch the UI thread spent between two polls
// of its loop while the files were added and while the batch was queued:
//   listed=<n> converted=<n> add_gap_ms=<ms> queue_gap_ms=<ms>
//
//   app_stall --workers W --out DIR [--by files|drop-folder|choose-folder] [--cancel] path...
//
// --cancel presses the start button again (Cancel All) as soon as every row
// is queued, and adds the rows still converting or waiting at that press and
// the longest stall from the press to the batch's end:
//   cancelled_rows=<n> stopped=<n> cancel_gap_ms=<ms>
//
// --by files (the default) drops the files on the drop area; drop-folder
// drops the one folder given; choose-folder picks it in the folder chooser
// of the "Add Folder" button. A folder's files are all expected in the list.
//
// DIR receives the outputs (DIR/out) and the program data (DIR/data).

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench_batch.h"
#include "bench_window.h"
#include "controller/bll_main.h"
#include "gap_meter.h"
#include "imaging/img_convert.h"
#include "main/wiring.h"
#include "res/names.h"
#include "res/resource_names.h"
#include "resources/app_resources.h"
#include "shell/file_list.h"
#include "soui/app.h"
#include "soui/desktop_services.h"
#include "soui/headless_backend.h"
#include "soui/host_wnd.h"
#include "uikit/kit_engine_ui.h"
#include "uikit/mgr_modal_stack.h"
#include "uikit/register_controls.h"
#include "uikit/theme_style.h"
#include "uikit/uikit_resources.h"

namespace {

inline constexpr UINT WM_BENCH_START = WM_APP + 1;
// Looks for the end of the import and of the batch.
inline constexpr UINT_PTR TIMER_BENCH_WATCH = 77;
inline constexpr UINT WATCH_MS = 20;
// The batch starts a while after the import, so that the two stretches are
// told apart.
inline constexpr int QUIET_WATCHES = 10;

// How the files are added.
enum class AddBy { Files, DropFolder, ChooseFolder };

struct Settings : BenchOptions {
    AddBy by = AddBy::Files;
    // The number of files the list must hold once they are added.
    std::size_t wanted = 0;
    // Cancel All once the batch is queued.
    bool cancel = false;
};

// The desktop's folder chooser answers the folder given; nothing else is used.
class ChooserDesktop : public SOUI::IDesktopServices {
public:
    explicit ChooserDesktop(std::wstring folder) : m_folder(std::move(folder)) {}
    std::optional<std::vector<std::wstring>> ChooseFiles(HWND, const std::wstring&,
                                                         const std::vector<SOUI::FileFilter>&, bool) override
    {
        return std::nullopt;
    }
    std::optional<std::vector<std::wstring>> ChooseFolders(HWND, const std::wstring&, const std::wstring&,
                                                           bool) override
    {
        return std::vector<std::wstring>{m_folder};
    }
    bool SetClipboardText(const std::wstring&) override { return false; }
    std::optional<std::wstring> GetClipboardText() override { return std::nullopt; }
    bool OpenInDesktop(const std::wstring&) override { return false; }

private:
    std::wstring m_folder;
};

// A file: URI list of the paths, as a file manager drops them.
std::string UriList(const std::vector<std::string>& paths)
{
    std::string list;
    for (const std::string& path : paths) {
        list += "file://";
        for (unsigned char ch : path) {
            if (std::isalnum(ch) || std::strchr("/-._~", ch) != nullptr) {
                list += static_cast<char>(ch);
            } else {
                char escaped[4];
                std::snprintf(escaped, sizeof escaped, "%%%02X", ch);
                list += escaped;
            }
        }
        list += "\r\n";
    }
    return list;
}

SOUI::SHostWnd* HostOf(HWND hwnd)
{
    for (SOUI::SHostWnd* host : SOUI::SApplication::getSingleton().GetHosts())
        if (host->m_hWnd == hwnd)
            return host;
    return nullptr;
}

class Driver {
public:
    Driver(Settings settings, CBLLMain& ctrl) : m_settings(std::move(settings)), m_ctrl(ctrl)
    {
        m_hwnd = MakeWindow(this, L"AppStallDriver");
        // Served once the controller's loop runs.
        PostMessageW(m_hwnd, WM_BENCH_START, 0, 0);
        // The batch's last dialog is answered at once; the analysis dialog
        // before it runs to its own end.
        SOUI::HeadlessBackend().SetModalHook([this](HWND dialog) {
            if (m_phase == Phase::Batch) {
                ++m_batchDialogs;
                PostMessageW(dialog, WM_CLOSE, 0, 0);
            }
        });
    }

    void Install() { m_gaps.Install(); }
    double LongestMs(GapMeter::Phase phase) const { return m_gaps.LongestMs(phase); }
    // The rows converting or waiting when Cancel All was pressed; -1 before.
    int CancelRows() const { return m_cancelRows; }

    LRESULT Handle(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        if (msg == WM_BENCH_START) {
            Drop();
            SetTimer(hwnd, TIMER_BENCH_WATCH, WATCH_MS, nullptr);
            return 0;
        }
        if (msg == WM_TIMER && wParam == TIMER_BENCH_WATCH) {
            Watch();
            return 0;
        }
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }

private:
    enum class Phase { Adding, Added, Batch, Done };

    void Drop()
    {
        SOUI::SHostWnd* main = HostOf(m_ctrl.GetMainHwnd());
        const wchar_t* name = m_settings.by == AddBy::ChooseFolder ? R::name::btn_add_dir : R::name::btn_Drop_add_file;
        SOUI::SWindow* area = main != nullptr ? main->FindChildByName(name) : nullptr;
        if (area == nullptr) {
            std::fprintf(stderr, "app_stall: the start page has no drop area or folder button\n");
            DestroyWindow(m_ctrl.GetMainHwnd());
            return;
        }
        main->UpdateWindow();
        m_gaps.Enter(GapMeter::Add);
        if (m_settings.by == AddBy::ChooseFolder)
            area->FireCommand();
        else
            SOUI::HeadlessBackend().InjectDrop(main->m_hWnd, UriList(m_settings.files),
                                               area->GetWindowRect().CenterPoint());
    }

    void Watch()
    {
        const bool dialogs = !CMgrModalStack::GetInstance()->IsEmpty();
        switch (m_phase) {
        case Phase::Adding:
            if (!dialogs && m_ctrl.ImgModule().GetCount() == static_cast<std::int64_t>(m_settings.wanted)) {
                m_gaps.Leave(GapMeter::None);
                m_phase = Phase::Added;
            }
            break;
        case Phase::Added:
            if (++m_quiet >= QUIET_WATCHES)
                StartBatch();
            break;
        case Phase::Batch:
            // The queueing is over once every row is in the pool.
            if (!m_queued && !m_ctrl.ImgModule().IsQueueing()) {
                m_queued = true;
                m_gaps.Leave(GapMeter::None);
                if (m_settings.cancel)
                    CancelAll();
            }
            // A cancelled batch in which nothing converted ends without a dialog.
            if ((m_batchDialogs > 0 || m_cancelRows >= 0) && !dialogs && m_ctrl.GetFlags() == 0) {
                // The window goes at the next watch, after a poll: its end
                // is no part of the batch.
                m_phase = Phase::Done;
                m_gaps.Leave(GapMeter::None);
            }
            break;
        case Phase::Done:
            KillTimer(m_hwnd, TIMER_BENCH_WATCH);
            DestroyWindow(m_ctrl.GetMainHwnd());
            break;
        }
    }

    void CancelAll()
    {
        const ImageList& rows = m_ctrl.ImgModule().GetAdapter()->items;
        m_cancelRows = 0;
        for (std::uint64_t i = 0; i < rows.Size(); ++i)
            m_cancelRows += rows.At(i)->m_state.load() == IMG_STATE_CONVERTING;
        m_gaps.Enter(GapMeter::Cancel);
        PressStart();
    }

    void PressStart()
    {
        SOUI::SHostWnd* main = HostOf(m_ctrl.GetMainHwnd());
        SOUI::SWindow* start = main != nullptr ? main->FindChildByName(R::name::btn_batch_start) : nullptr;
        if (start != nullptr)
            start->FireCommand();
        else
            m_ctrl.StartOrStopAll();
    }

    void StartBatch()
    {
        UseJpgBatch(m_ctrl.Param(), m_settings.out, m_settings.workers);
        m_phase = Phase::Batch;
        m_gaps.Enter(GapMeter::Queue);
        PressStart();
    }

    Settings m_settings;
    CBLLMain& m_ctrl;
    HWND m_hwnd = nullptr;
    GapMeter m_gaps;
    Phase m_phase = Phase::Adding;
    int m_quiet = 0;
    int m_batchDialogs = 0;
    int m_cancelRows = -1;
    bool m_queued = false;
};

// The toolkit as the program's start-up prepares it, without a display.
void PrepareToolkit(SOUI::SApplication& app)
{
    SOUI::AddUikitResources(app);
    AddAppResources(app);
    SetNamedIdTable(app);
    app.LoadUiDef(R::uidef::XML_INIT);
    SOUI::RegisterUikitControls(app.GetFactory());
    SOUI::LoadLanguage(L"en", L"lang", L"en", L"LANGGLOBAL");
    LoadGlobalResources(app);
}

} // namespace

int main(int argc, char** argv)
{
    Settings settings;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--cancel")) {
            settings.cancel = true;
        } else if (!std::strcmp(argv[i], "--by") && i + 1 < argc) {
            const std::string by = argv[++i];
            settings.by = by == "drop-folder"     ? AddBy::DropFolder
                          : by == "choose-folder" ? AddBy::ChooseFolder
                                                  : AddBy::Files;
            if (settings.by == AddBy::Files && by != "files") {
                std::fprintf(stderr, "app_stall: unknown way to add: %s\n", by.c_str());
                return 2;
            }
        } else if (!settings.Take(argc, argv, i)) {
            std::fprintf(stderr, "app_stall: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    const bool byFolder = settings.by != AddBy::Files;
    if (!settings.Usable() || (byFolder && settings.files.size() != 1)) {
        std::fprintf(stderr, "usage: app_stall --workers W --out DIR [--by files|drop-folder|choose-folder] [--cancel] "
                             "path...\n");
        return 2;
    }
    settings.wanted = settings.files.size();
    if (byFolder) {
        settings.wanted = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(settings.files.front()))
            settings.wanted += entry.is_regular_file() ? 1 : 0;
    }
    PrepareBenchFolder(settings.out);

    SOUI::SApplication app;
    PrepareToolkit(app);
    SOUI::CKitEngineUi engineUi;
    SetEngineUi(&engineUi);
    InstallAppShell();
    const std::size_t wanted = settings.wanted;
    const bool cancel = settings.cancel;
    ChooserDesktop desktop(Utf8ToUnicode(settings.files.front()));
    if (settings.by == AddBy::ChooseFolder)
        SOUI::SetDesktopServices(&desktop);
    int code = 1;
    {
        CBLLMain ctrl;
        Driver driver(std::move(settings), ctrl);
        driver.Install();
        ctrl.Run();
        const ImageList& rows = ctrl.ImgModule().GetAdapter()->items;
        int converted = 0;
        int stopped = 0;
        for (std::uint64_t i = 0; i < rows.Size(); ++i) {
            const auto& row = rows.At(i);
            converted += row->m_state.load() == IMG_STATE_DONE;
            stopped += row->m_state.load() == IMG_STATE_WAITING && row->m_stopped;
        }
        std::printf("listed=%llu converted=%d add_gap_ms=%.1f queue_gap_ms=%.1f",
                    static_cast<unsigned long long>(rows.Size()), converted, driver.LongestMs(GapMeter::Add),
                    driver.LongestMs(GapMeter::Queue));
        if (cancel)
            std::printf(" cancelled_rows=%d stopped=%d cancel_gap_ms=%.1f", driver.CancelRows(), stopped,
                        driver.LongestMs(GapMeter::Cancel));
        std::printf("\n");
        // A cancelled batch leaves every row converted or stopped.
        const int ended = cancel ? converted + stopped : converted;
        code = rows.Size() == wanted && ended == static_cast<int>(wanted) ? 0 : 1;
    }
    SOUI::SetDesktopServices(nullptr);
    SetEngineUi(nullptr);
    ReleaseGlobalResources();
    OnOverMagick();
    return code;
}
