#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

#include "analysis/analyze_task.h"
#include "job/task_result.h"
#include "test_window.h"
#include "wait.h"

namespace {

// A result that counts its deaths, so that "freed exactly once" is visible
// without a leak checker.
struct CountedResult : CImgTaskResult {
    explicit CountedResult(std::atomic<int>& deaths) : m_deaths(deaths) {}
    ~CountedResult() override { ++m_deaths; }
    std::atomic<int>& m_deaths;
};

} // namespace

// Guards against the leak of a result whose window is destroyed while the
// worker waits in the send: the window never handles it, so the worker must
// free it.
TEST(TaskResult, WindowDestroyedWhileTheWorkerWaitsFreesTheResultOnce)
{
    std::atomic<int> deaths{0};
    std::atomic<bool> handled{false};
    wintest::Handler resultHandler = [&](HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_IMG_CONVERT_RESULT)
            handled = true;
        return DefWindowProcW(wnd, message, wParam, lParam);
    };
    HWND resultWnd = wintest::MakeWindow(&resultHandler);
    ASSERT_NE(resultWnd, nullptr);

    // The worker's probe is answered only while it waits in its cross-thread
    // send, so an answer proves that it is waiting on the result window.
    std::promise<HWND> probeMade;
    std::thread worker([&] {
        wintest::WaitProbe probe;
        probeMade.set_value(probe.Window());
        SendTaskResult(resultWnd, WM_IMG_CONVERT_RESULT, std::make_unique<CountedResult>(deaths), 0);
    });
    EXPECT_TRUE(wintest::ProbeAnswered(probeMade.get_future().get()));

    DestroyWindow(resultWnd);
    worker.join();
    EXPECT_FALSE(handled);
    EXPECT_EQ(deaths.load(), 1);
}

// The other ways a send ends: the handler takes the result (it is freed
// where the handler drops it, on the UI thread), the handler leaves it, or
// the window is gone before the send.
TEST(TaskResult, EveryWayASendEndsFreesTheResultOnce)
{
    enum class Window { Takes, Leaves, Gone };
    const struct {
        Window window;
        bool freedByHandler;
    } cases[] = {{Window::Takes, true}, {Window::Leaves, false}, {Window::Gone, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.window));
        std::atomic<int> deaths{0};
        int deathsAfterHandler = -1;
        wintest::Handler handler = [&](HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (message != WM_IMG_ANALYZE_RESULT || c.window != Window::Takes)
                return DefWindowProcW(wnd, message, wParam, lParam);
            EXPECT_EQ(lParam, 7);
            std::unique_ptr<CImgTaskResult> result = TakeTaskResult(wParam);
            EXPECT_EQ(TakeTaskResult(wParam), nullptr); // taken once
            EXPECT_EQ(result->m_sourcePath, L"a.heic");
            result.reset();
            deathsAfterHandler = deaths.load();
            return 0;
        };
        HWND wnd = wintest::MakeWindow(&handler);
        if (c.window == Window::Gone)
            DestroyWindow(wnd);
        std::atomic<bool> sent{false};
        std::thread worker([&] {
            auto result = std::make_unique<CountedResult>(deaths);
            result->m_sourcePath = L"a.heic";
            SendTaskResult(wnd, WM_IMG_ANALYZE_RESULT, std::move(result), 7);
            sent = true;
        });
        EXPECT_TRUE(testsupport::PumpUntil([&] { return sent.load(); }));
        worker.join();
        EXPECT_EQ(deaths.load(), 1);
        EXPECT_EQ(deathsAfterHandler, c.freedByHandler ? 1 : -1);
        if (IsWindow(wnd))
            DestroyWindow(wnd);
    }
}
