#pragma once
// The controller's neighbours as recording fakes, and a real UI thread that
// runs the messaging core's loop around the controller, so that workers'
// sent results, the pools' posted messages and timers travel as they do with
// the real window. Every wait is bounded.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "analysis/analyze_task.h"
#include "controller/bll_main.h"
#include "dispatch/main_thread_dispatcher.h"
#include "engine_test_support.h"
#include "imaging/output_gate.h"
#include "job/task_result.h"
#include "output/reserved_output.h"
#include "shell/app_shell.h"
#include "shell/error_list.h"
#include "shell/file_list.h"
#include "shell/img_part.h"
#include "shell/shell_messages.h"
#include "shell/usage_report.h"
#include "task/task_pool.h"
#include "ui/tr_text.h"
#include "wait.h"
#include "win/winapi.h"

namespace ctrltest {

using namespace enginetest;
using namespace std::chrono_literals;

// Runs a closure on the window's thread: wParam is a std::function<void()>*.
inline constexpr UINT WM_TEST_CALL = WM_APP + 77;

using testsupport::WaitFor;

inline LRESULT FakeWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// A window of the fakes: its handler runs on its own thread.
using Handler = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

inline HWND MakeFakeWindow(Handler* handler)
{
    static const bool registered = [] {
        WNDCLASSW wc;
        wc.lpfnWndProc = FakeWndProc;
        wc.lpszClassName = L"ControllerFakeWindow";
        return RegisterClassW(&wc) != FALSE;
    }();
    (void)registered;
    return CreateWindowExW(0, L"ControllerFakeWindow", L"fake", 0, nullptr, handler);
}

inline LRESULT FakeWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
        return TRUE;
    }
    if (msg == WM_TEST_CALL) {
        (*reinterpret_cast<std::function<void()>*>(wParam))();
        return 0;
    }
    auto* handler = reinterpret_cast<Handler*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (handler != nullptr && *handler)
        return (*handler)(hwnd, msg, wParam, lParam);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// What one page was asked.
struct FakePart : IImgPart {
    void UpdateUI() override { ++updateUi; }
    void SetAdapter(std::shared_ptr<CIAdapterData> list) override { adapter = std::move(list); }
    void SetParam(CImgParam* p) override { param = p; }
    void UpdateStartButton(bool running) override { startButton.push_back(running); }
    void UpdateProgress() override { ++updateProgress; }
    HWND GetHostWnd() override { return host; }

    HWND host = nullptr;
    int updateUi = 0;
    int updateProgress = 0;
    std::shared_ptr<CIAdapterData> adapter;
    CImgParam* param = nullptr;
    std::vector<bool> startButton;
};

struct FakePartMgr : IImgPartMgr {
    void SwitchPart(unsigned index) override
    {
        current = index;
        switches.push_back(index);
        parts[index].SetParam(param);
    }
    unsigned GetCurrentIndex() override { return current; }
    IImgPart* GetCurrentPart() override { return &parts[current]; }

    FakePart parts[2];
    unsigned current = 0;
    std::vector<unsigned> switches;
    CImgParam* param = nullptr;
};

// The main window: counts the overlay, answers the engine's messages as the
// real window's current page does, asks once before closing and then carries
// out the controller's close path.
class FakeMainWnd : public IMainWnd {
public:
    explicit FakeMainWnd(CBLLMain*& controller) : m_controller(controller)
    {
        m_handler = [this](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
            return Handle(hwnd, msg, wParam, lParam);
        };
        m_hwnd = MakeFakeWindow(&m_handler);
        CMainThreadDispatcher::GetInstance().SetTargetWnd(m_hwnd);
        SetTimer(m_hwnd, TIMER_IMG_REFRESH, 400, nullptr);
    }
    HWND GetHwnd() override { return m_hwnd; }
    void SetToolTip(HWND window, HWND tooltip) override { tooltips.push_back({window, tooltip}); }

    std::atomic<int> maskCounter{0};
    std::atomic<int> maskShows{0};
    std::atomic<int> maskHides{0};
    std::atomic<int> allDone{0};
    std::atomic<int> closeQuestions{0};
    std::atomic<int> results{0};
    std::atomic<int> imports{0}; // WM_IMG_IMPORT_FILES answered to its end
    std::vector<std::pair<HWND, HWND>> tooltips;

private:
    LRESULT Handle(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        CBLLMain* ctrl = m_controller;
        switch (msg) {
        case WM_SHOW_MODAL_MASK:
            ++maskShows;
            ++maskCounter;
            return 0;
        case WM_HIDE_MODAL_MASK:
            ++maskHides;
            if (maskCounter > 0)
                --maskCounter;
            return 0;
        case WM_CLOSE:
            if (!m_closeConfirmed) {
                ++closeQuestions;
                TipRequest tip;
                tip.owner = hwnd;
                tip.title = TrText(L"提示");
                tip.lines = {TrText(L"是否关闭客户端?")};
                tip.ok = TrText(L"确定");
                tip.cancel = TrText(L"取消");
                if (EngineUi().ShowTip(tip) != TIP_END_OK)
                    return 0;
                m_closeConfirmed = true;
            }
            ctrl->RequestClose();
            return 0;
        case WM_DESTROY:
            PostQuitMessage(1);
            return 0;
        case WM_TIMER:
            if (wParam == TIMER_IMG_REFRESH)
                ctrl->NotifyListChanged();
            return 0;
        case WM_MAIN_THREAD_TASK:
            CMainThreadDispatcher::GetInstance().OnMessage(hwnd, msg, wParam, lParam);
            return 0;
        case WM_IMG_IMPORT_FILES:
            ctrl->ImportFiles();
            ++imports;
            return 0;
        case WM_IMG_CONVERT_RESULT: {
            ++results;
            const std::unique_ptr<CImgTaskResult> result = TakeTaskResult(wParam);
            ctrl->OnConvertResult(result.get());
            return 0;
        }
        case WM_TASK_ALL_DONE:
            ++allDone;
            ctrl->OnBatchEnd();
            return 0;
        default:
            return DefWindowProcW(hwnd, msg, wParam, lParam);
        }
    }

    CBLLMain*& m_controller;
    Handler m_handler;
    HWND m_hwnd = nullptr;
    bool m_closeConfirmed = false;
};

struct ErrorDialogShown {
    int mode = 0;
    int successes = 0;
    std::vector<ErrorRow> rows;
};

// The application shell: records every dialog and chooser and answers from
// scripts. Dialog calls come on the UI thread; tests read after a bounded wait.
class FakeShell : public IAppShell {
public:
    FakeShell() { SetAppShell(this); }
    ~FakeShell() override { SetAppShell(nullptr); }

    IMainWnd* CreateMainWnd(const std::wstring& layout) override
    {
        mainLayout = layout;
        main = std::make_unique<FakeMainWnd>(controller);
        return main.get();
    }
    std::unique_ptr<IImgPartMgr> CreatePartMgr(IMainWnd& wnd, CImgParam* param) override
    {
        auto mgr = std::make_unique<FakePartMgr>();
        mgr->param = param;
        mgr->parts[0].host = mgr->parts[1].host = wnd.GetHwnd();
        partMgr = mgr.get();
        return mgr;
    }
    int RunMessageLoop(IMainWnd&) override { return win::RunMessageLoop(); }
    HWND CreateTooltip(const TooltipParams& params) override
    {
        tooltip = params;
        return reinterpret_cast<HWND>(0x7777);
    }
    int ShowErrorFileDialog(HWND, CAdtrError& errors) override
    {
        {
            std::lock_guard guard(lock);
            errorDialogs.push_back({errors.mode, errors.successCount, errors.GetRows()});
        }
        RunDuringDialog();
        win::PumpPendingMessages(); // a modal loop serves what waits meanwhile
        errors.Clear();
        return SUCCESS_END_CLOSE;
    }
    int ShowSuccessDialog(HWND) override
    {
        ++successDialogs;
        RunDuringDialog();
        return successAnswer;
    }
    int ShowAnalyProgressDialog(HWND, IAnalyInterface& analysis) override
    {
        ++analyDialogs;
        std::atomic<bool> finished{false};
        Handler dialogHandler = [&finished](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
            if (msg == WM_ANALY_FINISHED)
                finished = true;
            return 0;
        };
        HWND dialog = MakeFakeWindow(&dialogHandler);
        analysis.Start([dialog] { PostMessageW(dialog, WM_ANALY_FINISHED, 0, 0); });
        if (duringAnalysis)
            duringAnalysis();
        // The dialog's own loop: runs until the analysis reports its end.
        testsupport::PumpUntil([&finished] { return finished.load(); });
        DestroyWindow(dialog);
        return finished ? ANALY_END_FINISHED : TIP_END_CLOSE;
    }
    ChooserResult ShowFileChooser(const ChooserRequest& request) override
    {
        std::lock_guard guard(lock);
        choosers.push_back(request);
        if (chooserAnswers.empty())
            return {};
        ChooserResult answer = chooserAnswers.front();
        chooserAnswers.pop_front();
        return answer;
    }

    void Chosen(std::vector<std::wstring> paths)
    {
        std::lock_guard guard(lock);
        chooserAnswers.push_back({ChooserEnd::Chosen, std::move(paths)});
    }
    void Cancelled()
    {
        std::lock_guard guard(lock);
        chooserAnswers.push_back({ChooserEnd::Cancelled, {}});
    }
    std::vector<ErrorDialogShown> ErrorDialogs()
    {
        std::lock_guard guard(lock);
        return errorDialogs;
    }

    CBLLMain* controller = nullptr;
    std::unique_ptr<FakeMainWnd> main;
    std::atomic<FakePartMgr*> partMgr{nullptr};
    std::wstring mainLayout;
    TooltipParams tooltip;
    std::mutex lock;
    std::vector<ErrorDialogShown> errorDialogs;
    std::atomic<int> successDialogs{0};
    std::atomic<int> analyDialogs{0};
    int successAnswer = SUCCESS_END_CLOSE;
    std::function<void()> duringAnalysis; // runs on the UI thread inside the dialog
    std::function<void()> duringDialog;   // the same, inside the batch-end dialogs, once

    void RunDuringDialog()
    {
        if (auto hook = std::exchange(duringDialog, nullptr))
            hook();
    }
    std::vector<ChooserRequest> choosers;
    std::deque<ChooserResult> chooserAnswers;
};

// Records usage reports.
class FakeUsage : public IUsageReport {
public:
    FakeUsage() { SetUsageReport(this); }
    ~FakeUsage() override { SetUsageReport(nullptr); }
    void ReportConvertUsage(const CImgTaskResult& result, const CImgParam&) override
    {
        std::lock_guard guard(lock);
        reported.push_back(result.m_sourcePath);
    }
    std::int32_t CountFileExt(CBatchStatistics& counts, const std::wstring& path) override
    {
        std::lock_guard guard(lock);
        counted.push_back(path);
        return ++counts.total;
    }
    std::mutex lock;
    std::vector<std::wstring> reported;
    std::vector<std::wstring> counted; // every result that was not cancelled
};

// A program-data folder, the fakes and a UI thread that builds the
// controller and runs CBLLMain::Run until the main window is destroyed.
class ControllerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dataGuard = std::make_unique<EnvOverride>("BVHEIC_DATA_DIR", (m_data.Path() / "data").string());
        m_ui = std::thread([this] {
            m_ctrl = std::make_unique<CBLLMain>();
            m_shell.controller = m_ctrl.get();
            PrepareController(*m_ctrl);
            m_exit = m_ctrl->Run();
            m_loopEnded = true;
        });
        // The main window exists once the page host does; a first call
        // proves that the loop runs.
        ASSERT_TRUE(WaitFor([this] { return m_shell.partMgr != nullptr; }));
        Call([] {});
    }

    void TearDown() override
    {
        if (!m_loopEnded) {
            m_engineUi.m_fallback = TIP_END_OK;
            CallNoWait([this] {
                if (HWND main = m_shell.main->GetHwnd())
                    DestroyWindow(main);
            });
        }
        if (m_ui.joinable()) {
            ASSERT_TRUE(WaitFor([this] { return m_loopEnded.load(); }));
            m_ui.join();
        }
        m_ctrl.reset();
        // A close during a batch shut outputs and reservations out for the
        // rest of the process; the next test's program starts afresh.
        ReopenOutputGate();
        CReservedOutput::AllowAgain();
    }

    // A hook for tests that set the controller up before the window is built.
    virtual void PrepareController(CBLLMain&) {}

    // Runs `fn` on the UI thread and waits for it (bounded).
    void Call(std::function<void()> fn)
    {
        auto done = std::make_shared<std::promise<void>>();
        auto future = done->get_future();
        auto* call = new std::function<void()>([fn = std::move(fn), done] {
            fn();
            done->set_value();
        });
        // The closure deletes itself once run; a posted message never lost.
        auto* wrapper = new std::function<void()>();
        *wrapper = [call, wrapper] {
            (*call)();
            delete call;
            delete wrapper;
        };
        ASSERT_TRUE(PostMessageW(MainHwnd(), WM_TEST_CALL, reinterpret_cast<WPARAM>(wrapper), 0));
        ASSERT_EQ(future.wait_for(30s), std::future_status::ready) << "the UI thread did not answer";
    }
    void CallNoWait(std::function<void()> fn)
    {
        auto* wrapper = new std::function<void()>();
        *wrapper = [fn = std::move(fn), wrapper] {
            fn();
            delete wrapper;
        };
        PostMessageW(MainHwnd(), WM_TEST_CALL, reinterpret_cast<WPARAM>(wrapper), 0);
    }

    HWND MainHwnd() { return m_shell.main->GetHwnd(); }
    CBLLMain& Ctrl() { return *m_ctrl; }
    CIAdapterData& List() { return *m_ctrl->ImgModule().GetAdapter(); }
    FakePart& Page() { return m_shell.partMgr.load()->parts[m_shell.partMgr.load()->current]; }

    TempDir m_data;
    std::unique_ptr<EnvOverride> m_dataGuard;
    FakeEngineUi m_engineUi;
    FakeShell m_shell;
    FakeUsage m_usage;
    std::unique_ptr<CBLLMain> m_ctrl;
    std::thread m_ui;
    std::atomic<bool> m_loopEnded{false};
    std::atomic<int> m_exit{0};
};

} // namespace ctrltest
