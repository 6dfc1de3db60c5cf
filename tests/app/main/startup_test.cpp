// Start-up and shutdown of the program, headless: the order of the steps,
// the exit code of each way out, and what each early exit leaves undone.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "account/account_mgr.h"
#include "env_override.h"
#include "imaging/img_convert.h"
#include "main/startup.h"
#include "modules/crash_module.h"
#include "recording_desktop.h"
#include "service_setting_override.h"
#include "soui/app.h"
#include "soui/headless_backend.h"
#include "soui/host_wnd.h"
#include "temp_dir.h"
#include "uikit/dlg_tip.h"
#include "wait.h"
#include "web/wke_engine.h"
#include "win/message_box.h"
#include "win/message_loop.h"
#include "win/messages.h"
#include "win/sync.h"
#include "win/timer.h"
#include "win/window.h"
#include "win/window_state.h"

namespace {

using Steps = std::vector<std::string>;

// The tests compare the recorded steps with this order exactly. Adding, removing or reordering a
// start-up step makes them fail until this list matches.
const Steps kStartUp = {"open-file-limit",  "layout-unit", "crash-catch", "ole-initialise",    "current-dir",
                        "components",       "application", "controls",    "dpi-scale",         "tooltip-factory",
                        "system-resources", "uidef",       "translator",  "languages",         "global-resources",
                        "single-instance",  "account",     "self-check",  "after-first-frame", "controller"};
// Without a frame on the screen neither the imaging library nor the web engine started.
const Steps kShutDown = {"shutdown:account",    "shutdown:global-resources", "shutdown:application",
                         "shutdown:translator", "shutdown:tooltip-factory",  "shutdown:components",
                         "shutdown:ole"};

// Joins the lists in order and keeps duplicates. For example, Concat({{"a"}, {"b", "c"}}) gives a,
// b, c.
Steps Concat(std::initializer_list<Steps> parts)
{
    Steps all;
    for (const Steps& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Returns the prefix of kStartUp up to and including last. For example, "crash-catch" gives
// open-file-limit, layout-unit, crash-catch. last must be one of kStartUp's names.
Steps StartUpUntil(const std::string& last)
{
    auto end = std::find(kStartUp.begin(), kStartUp.end(), last);
    return Steps(kStartUp.begin(), end + 1);
}

// Each test gets fresh runtime and data folders through the environment. It also starts with an
// empty config.ini, a recording desktop, no modal hook, 100 % scale, no first frame yet and
// message boxes being recorded.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::chmod(runtime.File().c_str(), 0700);
        // The file only needs to exist to pass the self-check. The missing-config test deletes it
        // to reach the tip.
        data.Put("config.ini", "");
        SOUI::SetDesktopServices(&desktop);
        backend().SetModalHook(nullptr);
        backend().SetMonitorScale(100);
        // The backend outlives each test, so its first frame is forgotten. Work waiting for the
        // first frame then waits again.
        backend().ForgetFirstFrame();
        win::StartMessageBoxRecording();
    }
    void TearDown() override
    {
        win::StopMessageBoxRecording();
        backend().SetModalHook(nullptr);
        SOUI::SetDesktopServices(nullptr);
    }
    static SOUI::SHeadlessBackend& backend() { return SOUI::HeadlessBackend(); }

    // A controller stand-in: a main window of the kit, closed as a user
    // closes it; the kit's loop ends with its own code.
    static int RunAndCloseMainWindow()
    {
        // WM_CLOSE is posted before the loop runs, so the loop handles it first and returns the
        // kit's own code, which the program passes on.
        SOUI::SHostWnd main;
        HWND hwnd = main.Create(nullptr, 0, 0, 200, 100);
        PostMessageW(hwnd, WM_CLOSE, 0, 0);
        return SOUI::SApplication::getSingleton().Run(hwnd);
    }

    // Members are built in declaration order, so both folders exist before the overrides below
    // read their paths.
    TempDir runtime;
    TempDir data;
    EnvOverride runtimeEnv{"XDG_RUNTIME_DIR", runtime.File()};
    EnvOverride dataEnv{"BVHEIC_DATA_DIR", data.File()};
    RecordingDesktop desktop;
};

// While the controller runs, the account manager and the application exist. Afterwards both are
// gone, the steps are the full start, the full shutdown and exit:0, and no box was shown.
TEST_F(StartupTest, NormalCloseReturnsZeroAfterEveryStepAndShutsDownInOrder)
{
    bool accountDuringRun = false;
    bool appDuringRun = false;
    StartupOptions options;
    options.runController = [&] {
        accountDuringRun = CBLLAccountMgr::Exists();
        appDuringRun = SOUI::SApplication::getSingletonPtr() != nullptr;
        return RunAndCloseMainWindow();
    };
    EXPECT_EQ(RunProgram(options), 0) << "a normal end, as Linux launchers read it";
    EXPECT_EQ(StartupSteps(), Concat({kStartUp, kShutDown, {"exit:0"}}));
    EXPECT_TRUE(accountDuringRun);
    EXPECT_TRUE(appDuringRun);
    EXPECT_FALSE(CBLLAccountMgr::Exists()) << "the account bridge is gone after shutdown";
    EXPECT_EQ(SOUI::SApplication::getSingletonPtr(), nullptr);
    EXPECT_TRUE(win::StopMessageBoxRecording().empty()) << "every module bound without a box";
}

// The imaging library serves every import and batch of the run, and the web
// engine every page; neither is needed to draw the main window. Both start
// once, right after its first frame, or earlier on first use: the first
// converter wanted (on a worker thread, as imports and batches ask) starts
// the library itself. The library ends once, at exit.
TEST_F(StartupTest, TheImagingLibraryAndTheWebEngineStartOnceAfterTheFirstFrameOrOnFirstUse)
{
    struct InitCall {
        std::string programDir, moduleDir, errorLog;
    };
    // With nothing wanted early, init follows "shown", which is the first frame. When a worker
    // thread asks for a converter before that, init falls between "created" and "shown". Either
    // way, "over" comes last and init happens once.
    for (const bool converterFirst : {false, true}) {
        SCOPED_TRACE(converterFirst ? "a converter wanted before the first frame" : "nothing wanted early");
        // The second pass reuses the backend, so its first frame is forgotten again.
        backend().ForgetFirstFrame();
        std::mutex lock;
        std::vector<std::string> events;
        std::vector<InitCall> inits;
        // Locked because init may run on the worker thread while the main thread notes its own
        // events.
        auto note = [&](const std::string& event) {
            std::lock_guard<std::mutex> hold(lock);
            events.push_back(event);
        };
        StartupOptions options;
        options.initMagick = [&](const char* programDir, const char* moduleDir, const char* errorLog) {
            note("init");
            // note has already released the lock, so taking it again here does not deadlock.
            std::lock_guard<std::mutex> hold(lock);
            inits.push_back({programDir, moduleDir, errorLog});
            return true;
        };
        options.overMagick = [&] { note("over"); };
        bool webEngineBeforeFrame = true;
        options.runController = [&] {
            SOUI::SHostWnd main;
            HWND hwnd = main.Create(nullptr, 0, 0, 200, 100);
            backend().Pump();
            note("created");
            if (converterFirst) {
                // The worker is joined before the engine check, so init has finished before
                // "shown" is noted.
                std::thread worker([] { ReleaseImgConvert(CrceateImgConvert()); });
                worker.join();
            }
            webEngineBeforeFrame = IsWkeEngineLoaded();
            main.ShowWindow(SW_SHOWNORMAL);
            note("shown");
            // Closed by the work queued after the program's own, once it ran.
            backend().CallAfterFirstFrame([hwnd] { PostMessageW(hwnd, WM_CLOSE, 0, 0); });
            return SOUI::SApplication::getSingleton().Run(hwnd);
        };
        EXPECT_EQ(RunProgram(options), 0);
        EXPECT_FALSE(webEngineBeforeFrame) << "the web engine waits for the first frame";
        const std::vector<std::string> expected = converterFirst
                                                      ? std::vector<std::string>{"created", "init", "shown", "over"}
                                                      : std::vector<std::string>{"created", "shown", "init", "over"};
        EXPECT_EQ(events, expected);
        ASSERT_EQ(inits.size(), 1u);
        EXPECT_FALSE(inits[0].programDir.empty());
        // The program folder is passed without its trailing slash.
        EXPECT_NE(inits[0].programDir.back(), '/') << "the folder without its closing separator";
        EXPECT_EQ(inits[0].moduleDir, data.File() + "/module-image");
        EXPECT_EQ(inits[0].errorLog, data.File() + "/module-image/Errorlog.txt");
        const Steps& steps = StartupSteps();
        // Each start and each shutdown is recorded exactly once, even when the library started on
        // first use.
        EXPECT_EQ(std::count(steps.begin(), steps.end(), "imaging"), 1);
        EXPECT_EQ(std::count(steps.begin(), steps.end(), "web-engine"), 1);
        EXPECT_EQ(std::count(steps.begin(), steps.end(), "shutdown:imaging"), 1);
        EXPECT_EQ(std::count(steps.begin(), steps.end(), "shutdown:web-engine"), 1);
        EXPECT_FALSE(IsWkeEngineLoaded()) << "shut down at exit";
    }
}

// Each broken crash module makes the program show one owner-less, system-modal box with the case's
// text. It then stops after crash-catch: the controller never runs and no account manager exists.
TEST_F(StartupTest, CrashModuleFailuresShowTheirBoxAndStopBeforeAnythingElse)
{
    struct Case {
        const wchar_t* module;
        const wchar_t* text;
    };
    const Case cases[] = {
        {L"catchhelper_absent.dll", L"无法加载DLL,catchhelper.dll"},
        {L"catchhelper_no_export.dll", L"无法获取导出函数,getBLLDumpCatchMgrExportInterface"},
        {L"catchhelper_null.dll", L"函数返回空,getBLLDumpCatchMgrExportInterface"},
    };
    for (const Case& c : cases) {
        // Restarted for each case, so the recorded boxes are only this case's.
        win::StartMessageBoxRecording();
        StartupOptions options;
        options.crashModuleName = c.module;
        bool ran = false;
        // The comma operator sets ran and then returns 1.
        options.runController = [&] { return ran = true, 1; };
        EXPECT_EQ(RunProgram(options), EXIT_CODE_CRASH_MODULE);
        EXPECT_EQ(StartupSteps(), Concat({StartUpUntil("crash-catch"), {"exit:3"}})) << "nothing after the box";
        const auto boxes = win::StopMessageBoxRecording();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(boxes[0].caption, L"提示");
        EXPECT_EQ(boxes[0].owner, nullptr);
        EXPECT_EQ(boxes[0].type, MB_SYSTEMMODAL);
        EXPECT_FALSE(ran);
        EXPECT_FALSE(CBLLAccountMgr::Exists());
    }
}

// A window of the running instance, with the main window's class and title.
class RunningWindow {
public:
    // Gives a lookup by the main window's class name and title something to find, without running
    // a real instance.
    RunningWindow()
    {
        WNDCLASSW wc;
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = kHostClassName;
        RegisterClassW(&wc);
        hwnd = CreateWindowExW(0, kHostClassName, kDisplayName, 0, nullptr, nullptr);
    }
    ~RunningWindow() { DestroyWindow(hwnd); }
    HWND hwnd = nullptr;
};

// The held mutex makes the program act as a second start. It stops after single-instance and
// restores, shows and raises the minimised window. It ends with 0, and its shutdown lacks
// shutdown:account because the account step never ran.
TEST_F(StartupTest, SecondStartRaisesTheRunningWindowAndEndsWithZero)
{
    HANDLE first = CreateMutexW(nullptr, FALSE, kInstanceMutexName);
    ASSERT_NE(first, nullptr);
    RunningWindow running;
    ASSERT_NE(running.hwnd, nullptr);
    // Minimised so that restoring it shows in IsIconic below.
    ShowWindow(running.hwnd, SW_MINIMIZE);

    StartupOptions options;
    options.runController = [] { return 1; };
    EXPECT_EQ(RunProgram(options), 0);
    EXPECT_EQ(StartupSteps(), Concat({StartUpUntil("single-instance"),
                                      {"shutdown:global-resources", "shutdown:application", "shutdown:translator",
                                       "shutdown:tooltip-factory", "shutdown:components", "shutdown:ole", "exit:0"}}));
    EXPECT_EQ(GetForegroundWindow(), running.hwnd);
    EXPECT_TRUE(IsWindowVisible(running.hwnd));
    EXPECT_FALSE(IsIconic(running.hwnd));
    CloseHandle(first);
}

// The running instance shows no window yet: the search gives up after
// 3000 ms of the test clock, and the second start still ends with 0.
TEST_F(StartupTest, SecondStartWithoutTheRunningWindowGivesUpAfterThreeSeconds)
{
    HANDLE first = CreateMutexW(nullptr, FALSE, kInstanceMutexName);
    ASSERT_NE(first, nullptr);
    // The manual clock is advanced 100 ms per turn by a thread until RunProgram returns. The 3000
    // ms search therefore ends without a real wait.
    win::UseManualClock(true);
    const std::uint64_t start = win::ClockNowMs();
    std::atomic<bool> done{false};
    std::thread clock([&] {
        while (!done) {
            win::AdvanceTestClock(100);
            std::this_thread::yield();
        }
    });
    StartupOptions options;
    options.runController = [] { return 1; };
    const int code = RunProgram(options);
    done = true;
    clock.join();
    // Measured on the test clock, which only the thread above moves.
    const std::uint64_t waited = win::ClockNowMs() - start;
    win::UseManualClock(false);
    EXPECT_EQ(code, 0);
    EXPECT_GE(waited, kFindRunningWindowMs);
    EXPECT_EQ(StartupSteps().back(), "exit:0");
    // The search gives up before the account step.
    EXPECT_EQ(std::count(StartupSteps().begin(), StartupSteps().end(), "account"), 0);
    CloseHandle(first);
}

// With config.ini gone, the tip opens modally before any other window. OK opens the product page
// and Cancel opens nothing. Both end with 0 after self-check, with the full shutdown.
TEST_F(StartupTest, MissingConfigShowsTheTipBeforeAnyWindowAndBothButtonsEndWithZero)
{
    std::filesystem::remove(data / "config.ini");
    // Sets a known address, so the page opened by OK can be compared exactly.
    ServiceSettingOverride productPage("BVHEIC_PRODUCT_PAGE_URL", "https://product.test/converter/");
    struct Case {
        const wchar_t* button;
        std::vector<std::wstring> opened;
    };
    const Case cases[] = {
        {L"btn_ok", {L"https://product.test/converter/"}},
        {L"btn_no", {}},
    };
    for (const Case& c : cases) {
        desktop.opened.clear();
        std::wstring title;
        std::vector<std::wstring> lines;
        std::wstring ok, cancel;
        std::size_t hosts = 0;
        // Runs when a modal loop starts on h. Only the SDlgTipChina host with that handle is read
        // and then clicked on the case's button.
        backend().SetModalHook([&](HWND h) {
            SOUI::SApplication& app = SOUI::SApplication::getSingleton();
            hosts = std::count_if(app.GetHosts().begin(), app.GetHosts().end(),
                                  [](SOUI::SHostWnd* host) { return host->IsWindowVisible(); });
            for (SOUI::SHostWnd* host : app.GetHosts()) {
                auto* tip = dynamic_cast<SOUI::SDlgTipChina*>(host);
                if (tip == nullptr || tip->m_hWnd != h)
                    continue;
                title = backend().GetTitle(h);
                lines = tip->GetLines();
                ok = tip->FindChildByName(L"btn_ok")->GetWindowText();
                cancel = tip->FindChildByName(L"btn_no")->GetWindowText();
                const SOUI::CRect r = tip->FindChildByName(c.button)->GetWindowRect();
                backend().InjectClick(h, SOUI::CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
            }
        });
        StartupOptions options;
        bool ran = false;
        options.runController = [&] { return ran = true, 1; };
        EXPECT_EQ(RunProgram(options), 0);
        EXPECT_FALSE(ran) << "no controller, no main window";
        // Counted at the moment the tip goes modal. One visible host means no main window came
        // before it.
        EXPECT_EQ(hosts, 1u) << "the tip is the only window shown";
        EXPECT_EQ(title, kDisplayName);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], L"Installer integrity check has failed, please redownload and reinstall the software!");
        EXPECT_EQ(ok, L"Go to Download");
        EXPECT_EQ(cancel, L"Cancel");
        EXPECT_EQ(desktop.opened, c.opened);
        // The shutdown includes shutdown:account, since the account step ran before self-check.
        EXPECT_EQ(StartupSteps(), Concat({StartUpUntil("self-check"), kShutDown, {"exit:0"}}));
    }
}

// The scale is dpi × 100 / 96 in integer division. For example, 110 gives 11000 / 96 = 114.58,
// truncated to 114, and 120 gives exactly 125.
TEST_F(StartupTest, DpiScaleIsLogicalDpiTimesHundredOverNinetySixTruncated)
{
    const std::pair<int, int> table[] = {{96, 100}, {120, 125}, {144, 150}, {110, 114}, {192, 200}};
    for (auto [dpi, scale] : table)
        EXPECT_EQ(DpiScaleFromLogicalDpi(dpi), scale) << dpi;

    // A full start on a 150 % monitor must leave SystemDpiScale at 150, read from the screen.
    backend().SetMonitorScale(150);
    StartupOptions options;
    options.runController = [] { return 1; };
    RunProgram(options);
    EXPECT_EQ(SystemDpiScale(), 150) << "taken from the screen at start-up";
}

} // namespace
