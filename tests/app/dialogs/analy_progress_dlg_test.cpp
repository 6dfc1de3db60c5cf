// The analysis progress dialog: what it shows while files are analysed, its
// end when the analysis reports it, and that closing it only asks the
// analysis to stop.

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "../adapters/list_ui_fixture.h"
#include "analysis/analyze_task.h"
#include "dialogs/analy_progress_dlg.h"
#include "dialogs/run_dialogs.h"
#include "shell/shell_messages.h"
#include "soui/controls/basic_controls.h"
#include "uikit/mgr_modal_stack.h"
#include "wait.h"
#include "win/winapi.h"

using namespace SOUI;
using namespace listtest;

namespace {

// An analysis the test steps by hand: its thread analyses a file each time
// the test lets it, and ends after the last file or at a stop request.
class SteppedAnalysis : public IAnalyInterface {
public:
    explicit SteppedAnalysis(std::vector<std::wstring> paths) : m_paths(std::move(paths)) {}
    ~SteppedAnalysis()
    {
        Release(1000);
        if (m_thread.joinable())
            m_thread.join();
    }
    int GetCount() override { return static_cast<int>(m_paths.size()); }
    int GetCurrent(std::wstring& path) override
    {
        const int i = m_index;
        path = i < GetCount() ? m_paths[i] : std::wstring();
        if (i >= GetCount())
            ++pathReadsPastEnd;
        return i;
    }
    int GetCurrentPercent() override { return percent; }
    void Start(std::function<void()> done) override
    {
        ++starts;
        m_thread = std::thread([this, done = std::move(done)] {
            while (m_index < GetCount() && !m_cancel) {
                std::unique_lock lock(m_lock);
                m_wake.wait(lock, [this] { return m_allowed > 0; });
                --m_allowed;
                ++analysed;
                ++m_index;
            }
            done();
        });
    }
    void Cancel() override
    {
        ++cancels;
        m_cancel = true;
    }
    // Lets the thread finish `files` more files.
    void Release(int files)
    {
        {
            std::lock_guard lock(m_lock);
            m_allowed += files;
        }
        m_wake.notify_all();
    }
    bool WaitForIndex(int index) const
    {
        return testsupport::WaitFor([this, index] { return m_index.load() >= index; });
    }

    std::atomic<int> starts{0};
    std::atomic<int> cancels{0};
    std::atomic<int> analysed{0};
    std::atomic<int> percent{0};
    std::atomic<int> pathReadsPastEnd{0};

private:
    std::vector<std::wstring> m_paths;
    std::atomic<int> m_index{0};
    std::atomic<bool> m_cancel{false};
    std::mutex m_lock;
    std::condition_variable m_wake;
    int m_allowed = 0;
    std::thread m_thread;
};

class AnalyDialogTest : public AppUiTest {
protected:
    // Runs the dialog; `act` runs once it is modal, with the dialog.
    int Run(IAnalyInterface& analysis, std::function<void(SDlgAnalyProgress&)> act)
    {
        SDlgAnalyProgress dlg(analysis);
        backend->SetModalHook([&](HWND h) {
            if (h == dlg.m_hWnd)
                act(dlg);
        });
        const int code = static_cast<int>(dlg.DoModal(nullptr));
        backend->SetModalHook(nullptr);
        return code;
    }
    static std::wstring Text(SDlgAnalyProgress& dlg, const wchar_t* name)
    {
        return dlg.FindChildByName(name)->GetWindowText(false);
    }
    static int Bar(SDlgAnalyProgress& dlg)
    {
        return dlg.FindChildByName2<SProgress>(R::name::progress_analy)->GetValue();
    }
    // One tick of the dialog's refresh timer.
    void Tick()
    {
        backend->Advance(1000);
        backend->Pump();
    }
};

} // namespace

TEST(AnalyProgressParts, BarAndFileName)
{
    EXPECT_EQ(SDlgAnalyProgress::ProgressValue(0, 1, 0), 0u);
    EXPECT_EQ(SDlgAnalyProgress::ProgressValue(1, 3, 0), 33u);
    EXPECT_EQ(SDlgAnalyProgress::ProgressValue(1, 4, 50), 37u);
    EXPECT_EQ(SDlgAnalyProgress::ProgressValue(3, 3, 0), 100u);
    EXPECT_EQ(SDlgAnalyProgress::ProgressValue(0, 0, 0), 0u) << "no division by an empty list";
    EXPECT_EQ(SDlgAnalyProgress::FileNameOf(L"/a/b/c.heic"), L"c.heic");
    EXPECT_EQ(SDlgAnalyProgress::FileNameOf(L"c.heic"), L"");
    EXPECT_EQ(SDlgAnalyProgress::FileNameOf(L"/a/b/"), L"");
    EXPECT_EQ(SDlgAnalyProgress::FileNameOf(L"/a/b\\c.heic"), L"b\\c.heic") << "a backslash is a name character";
}

TEST_F(AnalyDialogTest, OneFileShowsZeroOfOneAndEndsByItself)
{
    SteppedAnalysis analysis({L"/photos/IMG_0001.heic"});
    std::wstring name, counter;
    int bar = -1;
    const int code = Run(analysis, [&](SDlgAnalyProgress& dlg) {
        name = Text(dlg, R::name::txt_filename);
        counter = Text(dlg, R::name::txt_analyprogress);
        bar = Bar(dlg);
        analysis.Release(1);
    });
    EXPECT_EQ(code, 1);
    EXPECT_EQ(name, L"IMG_0001.heic");
    EXPECT_EQ(counter, L"0/1");
    EXPECT_EQ(bar, 0);
    EXPECT_EQ(analysis.starts, 1);
    EXPECT_EQ(analysis.cancels, 0);
}

TEST_F(AnalyDialogTest, TheCompletionCallbackEndsTheDialogFromAnotherThreadAndOutlivesIt)
{
    SteppedAnalysis analysis({L"/photos/a.heic", L"/photos/b.heic"});
    HWND dialog = nullptr;
    const int code = Run(analysis, [&](SDlgAnalyProgress& dlg) {
        dialog = dlg.m_hWnd;
        // The callback needs nothing but the window: it runs on a thread of its own here.
        std::thread([dialog] { SDlgAnalyProgress::PostFinished(dialog); }).join();
    });
    EXPECT_EQ(code, 1);
    EXPECT_EQ(analysis.analysed, 0) << "the dialog ended on the message, not on the analysis";
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(IsWindow(dialog));
    // The analysis ends after the dialog: its callback posts to a window
    // that is gone, which is dropped.
    analysis.Release(2);
    ASSERT_TRUE(analysis.WaitForIndex(2));
    SDlgAnalyProgress::PostFinished(dialog);
    backend->Pump();
}

TEST_F(AnalyDialogTest, TicksFollowTheAnalysisAndPastTheEndReadNoPath)
{
    SteppedAnalysis analysis({L"/p/a.heic", L"/p/b.heic", L"/p/c.heic", L"/p/d.heic"});
    struct Seen {
        std::wstring name, counter;
        int bar;
    };
    std::vector<Seen> seen;
    const int code = Run(analysis, [&](SDlgAnalyProgress& dlg) {
        const auto look = [&] {
            Tick();
            seen.push_back({Text(dlg, R::name::txt_filename), Text(dlg, R::name::txt_analyprogress), Bar(dlg)});
        };
        analysis.Release(1);
        ASSERT_TRUE(analysis.WaitForIndex(1));
        analysis.percent = 50;
        look();
        analysis.percent = 0;
        // The thread is past the last file, and its end message is not yet handled.
        SendMessageW(dlg.m_hWnd, WM_TIMER, 0, 0); // another timer: not a refresh
        analysis.Release(3);
        ASSERT_TRUE(analysis.WaitForIndex(4));
        look();
    });
    EXPECT_EQ(code, 1);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].name, L"b.heic");
    EXPECT_EQ(seen[0].counter, L"1/4");
    EXPECT_EQ(seen[0].bar, 37);
    EXPECT_EQ(seen[1].name, L"");
    EXPECT_EQ(seen[1].counter, L"4/4");
    EXPECT_EQ(seen[1].bar, 100);
}

// Closing asks the analysis to stop after its file; the dialog stays until
// the analysis says it has ended. Every way of closing does the same.
TEST_F(AnalyDialogTest, ClosingOnlyStopsTheAnalysisAfterItsFile)
{
    struct Case {
        const char* what;
        std::function<void(SHeadlessBackend&, SDlgAnalyProgress&)> close;
    };
    const Case cases[] = {
        {"close button",
         [](SHeadlessBackend&, SDlgAnalyProgress& d) { d.FindChildByName(R::name::btn_close)->FireCommand(); }},
        {"Escape", [](SHeadlessBackend& b, SDlgAnalyProgress&) { b.InjectKey(VK_ESCAPE); }},
        {"window manager", [](SHeadlessBackend&, SDlgAnalyProgress& d) { SendMessageW(d.m_hWnd, WM_CLOSE, 0, 0); }},
    };
    for (const Case& c : cases) {
        SteppedAnalysis analysis({L"/p/a.heic", L"/p/b.heic", L"/p/c.heic", L"/p/d.heic", L"/p/e.heic"});
        bool stillShown = false;
        const int code = Run(analysis, [&](SDlgAnalyProgress& dlg) {
            analysis.Release(2); // files 0 and 1 done, the thread waits on file 2
            ASSERT_TRUE(analysis.WaitForIndex(2));
            c.close(*backend, dlg);
            backend->Pump();
            stillShown = IsWindowVisible(dlg.m_hWnd) != FALSE;
            analysis.Release(1); // file 2 is finished, then the stop is seen
        });
        EXPECT_EQ(code, 1) << c.what;
        EXPECT_TRUE(stillShown) << c.what;
        EXPECT_EQ(analysis.cancels, 1) << c.what;
        EXPECT_EQ(analysis.analysed, 3) << c.what << ": files 0 to 2 only";
    }
}

// The real analysis over real files, through the function the shell calls.
TEST_F(AnalyDialogTest, RunsTheImportAnalysisToItsEnd)
{
    TempDir temp;
    temp.Put("one.heic", "not an image");
    temp.Put("two.jpg", "neither");
    CIBLLAnalyBridge bridge({temp.W("one.heic"), temp.W("two.jpg")});
    EXPECT_EQ(RunAnalyProgressDialog(nullptr, bridge), 1);
    EXPECT_EQ(bridge.m_results.size() + bridge.m_errors.size(), 2u);
    EXPECT_TRUE(CMgrModalStack::GetInstance()->IsEmpty());
}

TEST_F(AnalyDialogTest, RendersWhileAnalysing)
{
    SteppedAnalysis analysis({L"/photos/IMG_0001.heic", L"/photos/IMG_20240612_183000_family.heic", L"/p/c.heic"});
    bool written = false;
    Run(analysis, [&](SDlgAnalyProgress& dlg) {
        analysis.Release(1);
        ASSERT_TRUE(analysis.WaitForIndex(1));
        Tick();
        dlg.UpdateWindow();
        written = backend->WritePng(dlg.m_hWnd, OutputPng("analy_progress.png"));
        analysis.Release(5);
    });
    EXPECT_TRUE(written);
}
