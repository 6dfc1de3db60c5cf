// The task manager's import checks on the analysis pool, the generations of
// its conversion tasks and the output path it names without creating
// anything.

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "analysis/analyze_task.h"
#include "controller/img_task_mgr.h"
#include "engine_test_support.h"
#include "image_fixtures.h"
#include "job/convert_task.h"
#include "shell/error_list.h"
#include "test_window.h"
#include "wait.h"

using namespace enginetest;

namespace {

struct AnalyzeResults {
    std::vector<std::pair<std::wstring, LPARAM>> seen;
    wintest::Handler handler = [this](HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_IMG_ANALYZE_RESULT) {
            seen.emplace_back(TakeTaskResult(wParam)->m_sourcePath, lParam);
            return 0;
        }
        return DefWindowProcW(wnd, message, wParam, lParam);
    };
};

} // namespace

TEST(ImgTaskMgr, QueueAnalyzeChecksEachPathOnceAtATime)
{
    TempDir dir;
    WritePgm(dir.Path() / "a.pgm", 8, 4);
    AnalyzeResults results;
    HWND window = wintest::MakeWindow(&results.handler);
    {
        CImgTaskMgr mgr;
        mgr.SetNotifyWnd(window);
        mgr.SetMaxThreads(1);
        // The worker's result waits for this thread, so the first task is
        // still in the pool when the same path comes again.
        EXPECT_TRUE(mgr.QueueAnalyze(dir.W("a.pgm")));
        EXPECT_FALSE(mgr.QueueAnalyze(dir.W("a.pgm")));
        EXPECT_TRUE(mgr.QueueAnalyze(dir.W("missing.pgm")));
        ASSERT_TRUE(testsupport::PumpUntil([&] { return results.seen.size() == 2 && !mgr.IsBusy(); }));
        EXPECT_EQ(results.seen[0], std::make_pair(dir.W("a.pgm"), LPARAM{0}));
        EXPECT_EQ(results.seen[1], std::make_pair(dir.W("missing.pgm"), LPARAM{ERROR_CODE_MISSING}));
        EXPECT_FALSE(mgr.IsConvertBusy()) << "nothing went to the conversion pool";

        // Once its check has left the pool the path may be checked again.
        ASSERT_TRUE(testsupport::PumpUntil([&] { return !mgr.HasAnalyze(dir.W("a.pgm")); }));
        EXPECT_TRUE(mgr.QueueAnalyze(dir.W("a.pgm")));
        ASSERT_TRUE(testsupport::PumpUntil([&] { return results.seen.size() == 3 && !mgr.IsBusy(); }));
    }
    DestroyWindow(window);
}

TEST(ImgTaskMgr, GetOutputPathNamesWhatTheJobStartsFromAndCreatesNothing)
{
    TempDir dir;
    const std::wstring kSub = L"Brivano HEIC to JPG Converter";
    struct Case {
        const wchar_t* format;
        int mode;
        bool subfolder;
        std::string expected;
    };
    const Case cases[] = {
        {L"JPG", OUTPUT_MODE_FOLDER, false, "out/b.jpg"},
        {L"PNG8", OUTPUT_MODE_FOLDER, true, "out/" + UnicodeToUtf8(kSub) + "/b.png"},
        {L"WEBP", OUTPUT_MODE_BESIDE_SOURCE, false, "a/b.webp"},
        {L"TIFF", OUTPUT_MODE_BESIDE_SOURCE, true, "a/" + UnicodeToUtf8(kSub) + "/b.tiff"},
    };
    CImgTaskMgr mgr;
    EXPECT_EQ(mgr.GetOutputPath(dir.W("a/b.heic")), L"") << "no parameters yet";
    for (const Case& c : cases) {
        CImgParam param;
        param.m_formatName = c.format;
        param.m_outputMode = c.mode;
        param.m_outputDir = dir.W("out");
        param.m_subfolder = c.subfolder;
        mgr.SetParam(&param);
        const std::wstring path = mgr.GetOutputPath(dir.W("a/b.heic"));
        EXPECT_EQ(path, dir.W(c.expected)) << c.expected;
        EXPECT_TRUE(fs::is_empty(dir.Path())) << "created something for " << c.expected;

        // A job with the same parameters starts from that name (and, the
        // name being free, keeps it).
        CConvertTask job;
        job.m_param = param;
        job.m_sourcePath = dir.W("a/b.heic");
        job.BuildOutputPath();
        EXPECT_EQ(job.m_outputPath, path);
        fs::remove_all(dir.Path() / "a");
        fs::remove_all(dir.Path() / "out");
    }
    mgr.SetParam(nullptr);
}

namespace {

// A conversion that stays in the pool until let go; a stop only marks it,
// as a conversion finishes its step before it leaves.
class ParkedTask : public ITask {
public:
    bool Run() override
    {
        std::unique_lock lock(m_lock);
        m_wake.wait(lock, [this] { return m_go; });
        return true;
    }
    void Cancel() override {}
    void LetGo()
    {
        {
            std::lock_guard lock(m_lock);
            m_go = true;
        }
        m_wake.notify_all();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_go = false;
};

} // namespace

// A row queued again while its earlier task is still leaving the pool gets
// its own task at once; only the newest queueing's answer counts.
TEST(ImgTaskMgr, EachQueueingOfARowHasItsOwnGenerationAndOnlyTheNewestAnswerCounts)
{
    TempDir dir;
    WriteFile(dir.Path() / "a.png", "x");
    const std::wstring path = dir.W("a.png");
    auto row = std::make_shared<CIImage>(path);
    std::vector<std::pair<std::uint64_t, std::shared_ptr<ParkedTask>>> made;
    CImgTaskMgr mgr;
    mgr.SetMaxThreads(3);
    mgr.SetTaskMaker([&made](const ConvertJob& job) {
        made.emplace_back(job.generation, std::make_shared<ParkedTask>());
        return made.back().second;
    });

    ASSERT_TRUE(mgr.QueueConvert(row));
    const ProgressCounter firstCounter = row->m_progress;
    EXPECT_TRUE(mgr.IsConverting(path));
    EXPECT_FALSE(mgr.QueueConvert(row)) << "one unanswered task per row";

    // Stopped but still leaving: the row goes again at once.
    EXPECT_TRUE(mgr.CancelConvert(path));
    EXPECT_FALSE(mgr.IsConverting(path));
    ASSERT_TRUE(mgr.QueueConvert(row));
    ASSERT_EQ(made.size(), 2u);
    EXPECT_NE(made[0].first, made[1].first);
    EXPECT_NE(row->m_progress, firstCounter) << "the leaving task writes into a counter of its own";
    EXPECT_FALSE(mgr.TakeConvertResult(path, made[0].first)) << "the stopped task's late answer is out of date";
    EXPECT_TRUE(mgr.IsConverting(path));
    EXPECT_TRUE(mgr.TakeConvertResult(path, made[1].first));
    EXPECT_FALSE(mgr.TakeConvertResult(path, made[1].first)) << "a queueing is answered once";

    // Answered while its task is still in the pool: queued again at once.
    EXPECT_TRUE(mgr.HasConvert(path));
    ASSERT_TRUE(mgr.QueueConvert(row));
    ASSERT_EQ(made.size(), 3u);

    // A row that left the list: whatever its tasks say is out of date.
    mgr.ForgetConvert(path);
    EXPECT_FALSE(mgr.TakeConvertResult(path, made[2].first));
    for (auto& [generation, task] : made)
        task->LetGo();
    ASSERT_TRUE(testsupport::WaitFor([&] { return !mgr.IsBusy(); }));
    EXPECT_FALSE(mgr.HasConvert(path));
}
