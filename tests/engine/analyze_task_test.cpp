/*
 * Checks the image analysis path end to end on real files: the bridge over a list of paths, the
 * single-file analyser and the task that delivers its result to a window. Each bridge test starts
 * a run, then blocks on Completion until the bridge's callback fires. Only after that does it read
 * the records and errors the run collected. The window test routes the delivered result through a
 * test window handler, which takes ownership of it.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "engine_test_support.h"
#include "image_fixtures.h"
#include "record/figure_texts.h"
#include "shell/error_list.h"
#include "test_window.h"

using namespace enginetest;

namespace {

// Waits (bounded) for the bridge's completion callback.
struct Completion {
    std::mutex lock;
    std::condition_variable done;
    // Counts callback invocations under lock, so a test that reads it after Wait sees every call
    // made up to then.
    int calls = 0;

    // The lambda captures this, so the Completion must outlive any call the bridge makes through
    // it.
    std::function<void()> Callback()
    {
        return [this] {
            std::lock_guard guard(lock);
            ++calls;
            done.notify_all();
        };
    }
    // Gives false if no call arrives within 30 seconds, so a hung run fails the test instead of
    // blocking it; the predicate also covers a call made before Wait began.
    bool Wait()
    {
        std::unique_lock guard(lock);
        return done.wait_for(guard, std::chrono::seconds(30), [this] { return calls > 0; });
    }
};

} // namespace

TEST(ImportAnalysis, MixedListGivesRecordsAndErrors)
{
    TempDir dir;
    WritePgm(dir.Path() / "wide.pgm", 4032, 30);
    WritePgm(dir.Path() / "small.pgm", 40, 30);
    WriteFile(dir.Path() / "text.png", "plain text with an image extension");
    // The cases are a readable wide picture, a path that does not exist, a non-image named like
    // one, a small picture and an empty path. Records and errors are expected in this input order.
    const std::vector<std::wstring> paths = {dir.W("wide.pgm"), dir.W("missing.jpg"), dir.W("text.png"),
                                             dir.W("small.pgm"), L""};
    CIBLLAnalyBridge bridge(paths);
    EXPECT_EQ(bridge.GetCount(), 5);
    Completion completion;
    bridge.Start(completion.Callback());
    ASSERT_TRUE(completion.Wait());

    // Only the two pictures yield records; every other path lands in m_errors instead.
    ASSERT_EQ(bridge.m_results.size(), 2u);
    const CIImage& wide = *bridge.m_results[0];
    EXPECT_EQ(wide.m_sourcePath, dir.W("wide.pgm"));
    EXPECT_EQ(wide.m_displayName, L"wide.pgm");
    EXPECT_EQ(wide.m_width, 4032);
    EXPECT_EQ(wide.m_height, 30);
    EXPECT_EQ(wide.m_dimensionText, L"4032*30");
    EXPECT_EQ(wide.m_sizeText, FormatFileSize(fs::file_size(dir.Path() / "wide.pgm")));
    EXPECT_NE(wide.m_file, IMG_NO_FILE); // the listed file is kept open
    EXPECT_EQ(bridge.m_results[1]->m_dimensionText, L"40*30");

    ASSERT_EQ(bridge.m_errors.size(), 3u);
    EXPECT_EQ(bridge.m_errors[0].path, dir.W("missing.jpg"));
    EXPECT_EQ(bridge.m_errors[1].path, dir.W("text.png"));
    EXPECT_EQ(bridge.m_errors[2].path, L"");
    // A file gone since it was chosen reads apart from one that cannot be read.
    EXPECT_EQ(bridge.m_errors[0].code, ERROR_CODE_MISSING);
    EXPECT_EQ(bridge.m_errors[1].code, ANALYSIS_UNREADABLE);
    EXPECT_EQ(bridge.m_errors[2].code, ANALYSIS_UNREADABLE);

    std::wstring current;
    // After the run, GetCurrent reports the count of paths handled, five, and the last path, which
    // here is the empty one.
    EXPECT_EQ(bridge.GetCurrent(current), 5);
    EXPECT_EQ(current, L"");
    EXPECT_EQ(bridge.GetCurrentPercent(), 0);
}

TEST(ImportAnalysis, CurrentAfterOnePath)
{
    TempDir dir;
    WritePgm(dir.Path() / "one.pgm", 4, 4);
    CIBLLAnalyBridge bridge({dir.W("one.pgm")});
    std::wstring current;
    // Before Start the index is 0, yet the first path is already reported as current.
    EXPECT_EQ(bridge.GetCurrent(current), 0);
    EXPECT_EQ(current, dir.W("one.pgm"));
    Completion completion;
    bridge.Start(completion.Callback());
    ASSERT_TRUE(completion.Wait());
    current.clear();
    EXPECT_EQ(bridge.GetCurrent(current), 1);
    EXPECT_EQ(current, dir.W("one.pgm"));
}

TEST(ImportAnalysis, CancelBeforeTheFirstFile)
{
    TempDir dir;
    WritePgm(dir.Path() / "one.pgm", 4, 4);
    // Cancelling before Start makes the run handle neither path, but the completion callback still
    // fires exactly once.
    CIBLLAnalyBridge bridge({dir.W("one.pgm"), dir.W("one.pgm")});
    bridge.Cancel();
    Completion completion;
    bridge.Start(completion.Callback());
    ASSERT_TRUE(completion.Wait());
    EXPECT_TRUE(bridge.m_results.empty());
    EXPECT_TRUE(bridge.m_errors.empty());
    EXPECT_EQ(completion.calls, 1);
}

TEST(ImportAnalysis, AnalyseFillsTheResult)
{
    TempDir dir;
    WritePgm(dir.Path() / "a.pgm", 64, 32);
    CImgAnalyzeTask analyser;
    CImgTaskResult result;
    EXPECT_EQ(analyser.Analyse(&result), ANALYSIS_UNREADABLE); // empty path: result unchanged
    EXPECT_EQ(result.m_status, IMG_RESULT_FAILED);
    result.m_sourcePath = dir.W("a.pgm");
    // Zero means success; status and dimension text are filled in from the file.
    EXPECT_EQ(analyser.Analyse(&result), 0);
    EXPECT_EQ(result.m_status, IMG_RESULT_READABLE);
    EXPECT_EQ(result.m_dimensionText, L"64*32");
    result.m_sourcePath = dir.W("missing.pgm");
    // A missing file returns the missing code and also leaves it in the result as its error code,
    // with an unreadable status.
    EXPECT_EQ(analyser.Analyse(&result), ERROR_CODE_MISSING);
    EXPECT_EQ(result.m_errorCode, ImgErrorCode::Missing);
    EXPECT_EQ(result.m_status, IMG_RESULT_UNREADABLE);
}

TEST(ImportAnalysis, InitTaskSendsItsResult)
{
    TempDir dir;
    WritePgm(dir.Path() / "a.pgm", 10, 20);
    struct Seen {
        std::unique_ptr<CImgTaskResult> result;
        LPARAM code = -1;
    } seen;
    // Takes ownership of the result carried in wParam and keeps the code carried in lParam.
    wintest::Handler handler = [&](HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_IMG_ANALYZE_RESULT) {
            seen.result = TakeTaskResult(wParam);
            seen.code = lParam;
            return 0;
        }
        return DefWindowProcW(wnd, message, wParam, lParam);
    };
    HWND window = wintest::MakeWindow(&handler);

    CInitTask task;
    task.m_resultWnd = window;
    task.m_sourcePath = dir.W("a.pgm");
    // The result must be delivered before Run returns, since the checks right after it read what
    // the handler stored.
    EXPECT_TRUE(task.Run());
    ASSERT_TRUE(seen.result);
    EXPECT_EQ(seen.code, 0);
    EXPECT_EQ(seen.result->m_dimensionText, L"10*20");

    CInitTask stopped;
    stopped.m_resultWnd = window;
    stopped.m_sourcePath = dir.W("a.pgm");
    // A task cancelled before Run still delivers a result, with code 1 and an unreadable status.
    stopped.Cancel();
    stopped.Run();
    EXPECT_EQ(seen.code, 1); // not analysed
    EXPECT_EQ(seen.result->m_status, IMG_RESULT_UNREADABLE);

    // A window that is gone gets nothing; the result is freed by the sender.
    DestroyWindow(window);
    seen.code = -1;
    // Run still returns true with the window gone; seen.code staying -1 shows the handler was
    // never reached.
    EXPECT_TRUE(task.Run());
    EXPECT_EQ(seen.code, -1);
}
