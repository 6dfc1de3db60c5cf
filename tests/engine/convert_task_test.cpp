#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <thread>

#include "engine_test_support.h"
#include "image_fixtures.h"
#include "imaging/cmn_progress.h"
#include "imaging/output_gate.h"
#include "job/convert_task.h"
#include "output/reserved_output.h"
#include "task/task_pool.h"
#include "test_window.h"

using namespace enginetest;
using namespace std::chrono_literals;

namespace {

const std::string kSub = "Brivano HEIC to JPG Converter";

// A window on the test thread that keeps the results sent to it.
class ResultWindow {
public:
    ResultWindow() : m_wnd(wintest::MakeWindow(&m_handler)) {}
    ~ResultWindow()
    {
        if (IsWindow(m_wnd))
            DestroyWindow(m_wnd);
    }
    HWND Wnd() const { return m_wnd; }
    bool WaitFor(std::size_t count)
    {
        return testsupport::PumpUntil([&] { return m_results.size() >= count; });
    }

    std::vector<std::unique_ptr<CImgTaskResult>> m_results;

private:
    wintest::Handler m_handler = [this](HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_IMG_CONVERT_RESULT) {
            m_results.push_back(TakeTaskResult(wParam));
            return 0;
        }
        return DefWindowProcW(wnd, message, wParam, lParam);
    };
    HWND m_wnd;
};

template <class Task = CConvertTask>
std::shared_ptr<Task> MakeTask(const ResultWindow& window, const fs::path& source, const CImgParam& param)
{
    auto task = std::make_shared<Task>();
    task->m_resultWnd = window.Wnd();
    task->m_param = param;
    task->m_progress = std::make_shared<std::atomic<std::int32_t>>(0);
    task->m_sourcePath = W(source);
    return task;
}

CImgParam FolderParam(const fs::path& out, const wchar_t* format = L"JPG", int percent = 100)
{
    CImgParam param;
    param.m_outputMode = OUTPUT_MODE_FOLDER;
    param.m_outputDir = W(out);
    param.m_subfolder = false;
    param.m_formatName = format;
    param.m_resolution = percent;
    return param;
}

// A job that stops itself at the library's first report of the write, so
// the cancel always comes while the output is being written.
class StopDuringWrite : public CConvertTask {
protected:
    std::unique_ptr<CCMNProgress> MakeMonitor(int stage) override
    {
        struct Stopping : CCMNProgress {
            Stopping(StopDuringWrite& task, int stage)
                : CCMNProgress(task.m_progress, task.m_cancel, stage), m_task(task)
            {
            }
            bool OnProgress(const char* tag, int done, int total) override
            {
                if (tag != nullptr && std::string(tag).rfind("Save", 0) == 0 && m_task.StopsAt(done, total))
                    m_task.Stop();
                return CCMNProgress::OnProgress(tag, done, total);
            }
            StopDuringWrite& m_task;
        };
        return std::make_unique<Stopping>(*this, stage);
    }
    virtual bool StopsAt(int done, int total) const { return done < total; }
};

// The same at the last report of the file's bytes, which come after the
// encoder's rows: the picture is complete, and the cancel still removes it.
class StopAtTheEndOfTheWrite : public StopDuringWrite {
protected:
    static constexpr int kRows = 1500;
    bool StopsAt(int done, int total) const override { return done == total && total > kRows; }
};

// A job that is stopped, or meets the exit's closed output gate, at the
// library's last report of the file's bytes (the picture is complete and
// only its placement is left), and that looks at the output's name right
// after the library's placement step.
class StopBeforeThePlacement : public CConvertTask {
public:
    bool closeGate = false;
    std::atomic<bool> placementAsked{false};
    std::atomic<bool> pictureAtTheName{false};

protected:
    std::unique_ptr<CCMNProgress> MakeMonitor(int stage) override
    {
        struct Watching : CCMNProgress {
            Watching(StopBeforeThePlacement& task, int stage)
                : CCMNProgress(task.m_progress, task.m_cancel, stage), m_task(task)
            {
            }
            bool OnProgress(const char* tag, int done, int total) override
            {
                if (tag != nullptr && std::string(tag).rfind("Save", 0) == 0 && done == total && total > 1500) {
                    if (m_task.closeGate)
                        CloseOutputGate();
                    else
                        m_task.Stop();
                }
                return CCMNProgress::OnProgress(tag, done, total);
            }
            bool PlaceUnlessStopped(void (*place)(void* context), void* context) override
            {
                m_task.placementAsked = true;
                const bool placed = CCMNProgress::PlaceUnlessStopped(place, context);
                std::error_code error;
                if (fs::file_size(fs::path(m_task.m_outputPath), error) > 0 && !error)
                    m_task.pictureAtTheName = true;
                return placed;
            }
            StopBeforeThePlacement& m_task;
        };
        return std::make_unique<Watching>(*this, stage);
    }
};

// A job whose output folder is swapped for a link to another folder once
// the name is reserved and before the picture is written, as someone who
// may write in the folder's parent could do.
class SwapFolderAfterReserving : public CConvertTask {
public:
    fs::path folder, moved, elsewhere;

protected:
    std::unique_ptr<CCMNProgress> MakeMonitor(int stage) override
    {
        if (!fs::is_symlink(folder)) {
            fs::rename(folder, moved);
            fs::create_directory_symlink(elsewhere, folder);
        }
        return CConvertTask::MakeMonitor(stage);
    }
};

// Runs tasks on their own threads (as pool workers would) while the test
// thread serves their results.
void RunOnWorkers(ResultWindow& window, const std::vector<std::shared_ptr<CConvertTask>>& tasks)
{
    const std::size_t before = window.m_results.size();
    std::vector<std::thread> workers;
    for (const auto& task : tasks)
        workers.emplace_back([task] { task->Run(); });
    EXPECT_TRUE(window.WaitFor(before + tasks.size()));
    for (std::thread& worker : workers)
        worker.join();
}

} // namespace

TEST(ConvertTask, OutputPathFromFormatModeAndSubfolder)
{
    TempDir dir;
    fs::create_directories(dir.Path() / "a");
    struct Case {
        const wchar_t* format;
        int mode;
        bool subfolder;
        std::string expected;
    };
    const Case cases[] = {
        {L"PNG24", OUTPUT_MODE_FOLDER, false, "out/b.png"},
        {L"PNG", OUTPUT_MODE_FOLDER, false, "out/b(1).png"},
        {L"JPEG", OUTPUT_MODE_FOLDER, false, "out/b.jpeg"},
        {L"TIFF", OUTPUT_MODE_FOLDER, true, "out/" + kSub + "/b.tiff"},
        {L"JPG", OUTPUT_MODE_BESIDE_SOURCE, false, "a/b.jpg"},
        {L"JPG", OUTPUT_MODE_BESIDE_SOURCE, true, "a/" + kSub + "/b.jpg"},
        {L"JPG", 0, false, "a/b(1).jpg"}, // any mode but 2 writes beside the source
    };
    for (const Case& c : cases) {
        CConvertTask task;
        task.m_param = FolderParam(dir.Path() / "out", c.format);
        task.m_param.m_outputMode = c.mode;
        task.m_param.m_subfolder = c.subfolder;
        task.m_sourcePath = dir.W("a/b.heic");
        task.BuildOutputPath();
        EXPECT_EQ(task.m_outputPath, dir.W(c.expected)) << c.expected;
        // The name is reserved: an empty file of that name now exists.
        EXPECT_TRUE(fs::is_regular_file(UnicodeToUtf8(task.m_outputPath)));
    }
}

TEST(ConvertTask, ConvertsAndScalesRealImages)
{
    TempDir dir;
    WritePgm(dir.Path() / "big.pgm", 4000, 3000);
    WritePgm(dir.Path() / "odd.pgm", 1001, 999);
    ResultWindow window;
    const auto half = MakeTask(window, dir.Path() / "big.pgm", FolderParam(dir.Path() / "out", L"JPG", 50));
    const auto third = MakeTask(window, dir.Path() / "odd.pgm", FolderParam(dir.Path() / "out", L"PNG24", 33));
    const auto same = MakeTask(window, dir.Path() / "odd.pgm", FolderParam(dir.Path() / "out", L"BMP", 100));
    RunOnWorkers(window, {half, third, same});

    struct Expect {
        std::string file;
        std::int64_t width, height;
    };
    const Expect expected[] = {{"big.jpg", 2000, 1500}, {"odd.png", 330, 329}, {"odd.bmp", 1001, 999}};
    for (const Expect& e : expected) {
        const ImageFacts facts = ReadFacts(dir.Path() / "out" / e.file);
        EXPECT_TRUE(facts.readable) << e.file;
        EXPECT_EQ(facts.width, e.width) << e.file;
        EXPECT_EQ(facts.height, e.height) << e.file;
    }
    for (const auto& result : window.m_results) {
        EXPECT_EQ(result->m_status, IMG_RESULT_CONVERTED) << UnicodeToUtf8(result->m_errorText);
        EXPECT_EQ(result->m_cancelled, 0);
        EXPECT_TRUE(result->m_errorText.empty());
    }
    EXPECT_EQ(half->m_progress->load(), 100);
    EXPECT_EQ(third->m_progress->load(), 100);
}

TEST(ConvertTask, NeverTouchesAnExistingFileAndNumbersTheNewOne)
{
    TempDir dir;
    fs::create_directories(dir.Path() / "one");
    fs::create_directories(dir.Path() / "two");
    WritePgm(dir.Path() / "one/x.pgm", 64, 48);
    WritePgm(dir.Path() / "two/x.pgm", 32, 24);
    fs::create_directories(dir.Path() / "out");
    const std::string precious = "not an image, but the user's file";
    WriteFile(dir.Path() / "out/x.jpg", precious);
    const auto before = fs::last_write_time(dir.Path() / "out/x.jpg");

    ResultWindow window;
    const CImgParam param = FolderParam(dir.Path() / "out");
    // Two jobs of the same title into one folder, at once.
    RunOnWorkers(
        window, {MakeTask(window, dir.Path() / "one/x.pgm", param), MakeTask(window, dir.Path() / "two/x.pgm", param)});

    EXPECT_EQ(ReadFile(dir.Path() / "out/x.jpg"), precious);
    EXPECT_EQ(fs::last_write_time(dir.Path() / "out/x.jpg"), before);
    const ImageFacts first = ReadFacts(dir.Path() / "out/x(1).jpg");
    const ImageFacts second = ReadFacts(dir.Path() / "out/x(2).jpg");
    EXPECT_TRUE(first.readable);
    EXPECT_TRUE(second.readable);
    EXPECT_EQ(first.width + second.width, 64 + 32);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path() / "out"), fs::directory_iterator()), 3);
}

TEST(ConvertTask, ReadFailureReportsTheLibraryTextAndLeavesNoOutput)
{
    TempDir dir;
    WriteFile(dir.Path() / "broken.jpg", "this is not a JPEG at all");
    ResultWindow window;
    const auto task = MakeTask(window, dir.Path() / "broken.jpg", FolderParam(dir.Path() / "out", L"PNG"));
    RunOnWorkers(window, {task});
    ASSERT_EQ(window.m_results.size(), 1u);
    const CImgTaskResult& result = *window.m_results[0];
    EXPECT_EQ(result.m_status, IMG_RESULT_FAILED);
    EXPECT_EQ(result.m_cancelled, 0);
    EXPECT_FALSE(result.m_errorText.empty());
    EXPECT_EQ(result.m_sourcePath, dir.W("broken.jpg"));
    EXPECT_EQ(result.m_outputPath, dir.W("out/broken.png"));
    EXPECT_FALSE(fs::exists(dir.Path() / "out/broken.png"));
    EXPECT_EQ(task->m_progress->load(), 100);
    EXPECT_EQ(ReadFile(dir.Path() / "broken.jpg"), "this is not a JPEG at all");
}

TEST(ConvertTask, CancelDuringTheWriteLeavesNoOutput)
{
    TempDir dir;
    WritePgm(dir.Path() / "big.pgm", 2000, 1500);
    ResultWindow window;
    const std::shared_ptr<CConvertTask> tasks[] = {
        MakeTask<StopDuringWrite>(window, dir.Path() / "big.pgm", FolderParam(dir.Path() / "out", L"PNG")),
        MakeTask<StopAtTheEndOfTheWrite>(window, dir.Path() / "big.pgm", FolderParam(dir.Path() / "out", L"PNG"))};
    for (const auto& task : tasks) {
        RunOnWorkers(window, {task});
        ASSERT_EQ(window.m_results.size(), 1u);
        EXPECT_EQ(window.m_results[0]->m_cancelled, 1);
        EXPECT_FALSE(fs::exists(dir.Path() / "out/big.png"));
        EXPECT_EQ(task->m_progress->load(), 100);
        window.m_results.clear();
    }
}

// A stop that came once the picture was complete used to let it take its
// name and then removed it; an exit then could end the process in between
// and leave the picture. Neither the stop nor the exit's closed gate lets
// it take its name at all, and its reservation goes.
TEST(ConvertTask, AStopOrTheExitBeforeThePlacementKeepsThePictureFromItsName)
{
    TempDir dir;
    WritePgm(dir.Path() / "big.pgm", 2000, 1500);
    ResultWindow window;
    for (const bool exit : {false, true}) {
        SCOPED_TRACE(exit ? "exit" : "stop");
        auto task =
            MakeTask<StopBeforeThePlacement>(window, dir.Path() / "big.pgm", FolderParam(dir.Path() / "out", L"PNG"));
        task->closeGate = exit;
        RunOnWorkers(window, {task});
        ReopenOutputGate();
        ASSERT_EQ(window.m_results.size(), 1u);
        EXPECT_TRUE(task->placementAsked.load());
        EXPECT_FALSE(task->pictureAtTheName.load()) << "the picture took its name after the stop";
        if (exit)
            EXPECT_EQ(window.m_results[0]->m_status, IMG_RESULT_FAILED) << "nothing was converted";
        else
            EXPECT_EQ(window.m_results[0]->m_cancelled, 1);
        EXPECT_FALSE(fs::exists(dir.Path() / "out/big.png"));
        window.m_results.clear();
    }
}

// The exit's sweep removes the reservations still empty while their jobs
// run, and nothing else: not a name that holds its picture, nor one that
// someone else's file took meanwhile. Later reservations are refused.
TEST(ReservedOutput, TheExitRemovesOnlyEmptyReservationsAndRefusesNewOnes)
{
    TempDir dir;
    const fs::path out = dir.Path();
    CReservedOutput empty, written, replaced, later;
    ASSERT_TRUE(empty.Reserve(W(out / "empty.jpg")));
    ASSERT_TRUE(written.Reserve(W(out / "written.jpg")));
    ASSERT_TRUE(replaced.Reserve(W(out / "replaced.jpg")));
    // The picture put in place of one reservation, as the library does.
    WriteFile(out / "picture.tmp", "picture");
    fs::rename(out / "picture.tmp", out / "written.jpg");
    written.Refresh();
    // Someone else's file in place of another.
    fs::remove(out / "replaced.jpg");
    WriteFile(out / "replaced.jpg", "theirs");

    EXPECT_EQ(CReservedOutput::RemoveAllEmpty(), 1);
    EXPECT_FALSE(fs::exists(out / "empty.jpg"));
    EXPECT_EQ(ReadFile(out / "written.jpg"), "picture");
    EXPECT_EQ(ReadFile(out / "replaced.jpg"), "theirs");
    EXPECT_FALSE(later.Reserve(W(out / "later.jpg"))) << "a reservation made while the program ends";
    EXPECT_FALSE(fs::exists(out / "later.jpg"));
    // The job's own removal afterwards finds nothing of its own left.
    EXPECT_FALSE(empty.RemoveOwn());
    CReservedOutput::AllowAgain();
    EXPECT_TRUE(later.Reserve(W(out / "later.jpg")));
    EXPECT_TRUE(later.RemoveOwn());
}

TEST(ConvertTask, CancelBeforeTheJobStartsReportsOnce)
{
    TempDir dir;
    WritePgm(dir.Path() / "a.pgm", 8, 8);
    ResultWindow window;
    const auto task = MakeTask(window, dir.Path() / "a.pgm", FolderParam(dir.Path() / "out"));
    task->Cancel(); // on the UI thread: reported at once, from here
    ASSERT_EQ(window.m_results.size(), 1u);
    EXPECT_EQ(window.m_results[0]->m_cancelled, 1);
    EXPECT_EQ(window.m_results[0]->m_status, IMG_RESULT_FAILED);
    EXPECT_EQ(window.m_results[0]->m_sourcePath, dir.W("a.pgm"));
    EXPECT_EQ(task->m_progress->load(), 100);

    // The pool may still start it: it reports nothing more and writes nothing.
    // (A report from here would reach the window at once: same thread.)
    task->Run();
    EXPECT_EQ(window.m_results.size(), 1u);
    EXPECT_FALSE(fs::exists(dir.Path() / "out"));

    // A second cancel of a running or finished job reports nothing either.
    task->Cancel();
    EXPECT_EQ(window.m_results.size(), 1u);
}

TEST(ConvertTask, StoppingAPoolReportsEveryFileExactlyOnce)
{
    TempDir dir;
    constexpr int kFiles = 6;
    for (int i = 0; i < kFiles; ++i)
        WritePgm(dir.Path() / ("f" + std::to_string(i) + ".pgm"), 200, 150);
    ResultWindow window;
    CTaskPool pool(2);
    for (int i = 0; i < kFiles; ++i) {
        const fs::path source = dir.Path() / ("f" + std::to_string(i) + ".pgm");
        pool.AddTask(W(source), MakeTask(window, source, FolderParam(dir.Path() / "out")));
    }
    // Stop while some run and some wait; never wait for workers on this thread.
    pool.StopAll(false);
    ASSERT_TRUE(window.WaitFor(kFiles));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !pool.IsBusy(); }));
    // On a busy machine a worker may finish a file before the stop reaches
    // it: that file is reported done, every other one cancelled.
    std::set<std::wstring> sources;
    std::ptrdiff_t finished = 0;
    for (const auto& result : window.m_results) {
        EXPECT_TRUE(sources.insert(result->m_sourcePath).second) << "reported twice";
        if (result->m_cancelled == 0) {
            EXPECT_EQ(result->m_status, IMG_RESULT_CONVERTED);
            ++finished;
        }
    }
    EXPECT_EQ(window.m_results.size(), static_cast<std::size_t>(kFiles));
    // Cancelled jobs leave no output behind.
    std::ptrdiff_t outputs = 0;
    if (fs::exists(dir.Path() / "out"))
        outputs = std::distance(fs::directory_iterator(dir.Path() / "out"), fs::directory_iterator());
    EXPECT_EQ(outputs, finished);
}

TEST(ConvertTask, UnreservableOutputIsAnErrorNotAWrite)
{
    TempDir dir;
    WritePgm(dir.Path() / "a.pgm", 8, 8);
    WriteFile(dir.Path() / "blocker", "a file where the output folder should be");
    ResultWindow window;
    const auto task = MakeTask(window, dir.Path() / "a.pgm", FolderParam(dir.Path() / "blocker"));
    RunOnWorkers(window, {task});
    ASSERT_EQ(window.m_results.size(), 1u);
    EXPECT_EQ(window.m_results[0]->m_status, IMG_RESULT_FAILED);
    EXPECT_NE(window.m_results[0]->m_errorText.find(dir.W("blocker")), std::wstring::npos);
    EXPECT_EQ(ReadFile(dir.Path() / "blocker"), "a file where the output folder should be");
}

TEST(ClearMagickTempFiles, OnlyFilesThatBeginWithTheName)
{
    TempDir dir;
    WriteFile(dir.Path() / "magick-123abc", "x");
    WriteFile(dir.Path() / "x-magick-1", "x");
    fs::create_directory(dir.Path() / "magick-dir");
    WriteFile(dir.Path() / "magick-dir/magick-inner", "x");
    WriteFile(dir.Path() / "outside", "keep");
    fs::create_symlink(dir.Path() / "outside", dir.Path() / "magick-link");
    ClearMagickTempFiles(dir.W() + L"/");
    EXPECT_FALSE(fs::exists(dir.Path() / "magick-123abc"));
    EXPECT_FALSE(fs::is_symlink(dir.Path() / "magick-link"));
    EXPECT_TRUE(fs::exists(dir.Path() / "x-magick-1"));
    EXPECT_TRUE(fs::exists(dir.Path() / "magick-dir/magick-inner"));
    EXPECT_EQ(ReadFile(dir.Path() / "outside"), "keep");
    ClearMagickTempFiles(dir.W("missing/")); // nothing to do, no failure
}

// The picture goes into the folder its name was reserved in: a folder
// swapped for a link meanwhile sends it nowhere else, whether the other
// folder holds an empty file of that name (which would be replaced) or none.
TEST(ConvertTask, AFolderSwappedAfterTheReservationCannotRedirectThePicture)
{
    struct Case {
        const char* what;
        bool emptyFileThere;
    } cases[] = {{"an empty file of the name there", true}, {"no file of the name there", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        WritePgm(dir.Path() / "x.pgm", 32, 24);
        fs::create_directories(dir.Path() / "out");
        fs::create_directories(dir.Path() / "home");
        if (c.emptyFileThere)
            WriteFile(dir.Path() / "home/x.png", "");
        ResultWindow window;
        const auto task =
            MakeTask<SwapFolderAfterReserving>(window, dir.Path() / "x.pgm", FolderParam(dir.Path() / "out", L"PNG"));
        task->folder = dir.Path() / "out";
        task->moved = dir.Path() / "out.reserved";
        task->elsewhere = dir.Path() / "home";
        RunOnWorkers(window, {task});
        ASSERT_EQ(window.m_results.size(), 1u);
        EXPECT_EQ(window.m_results[0]->m_status, IMG_RESULT_CONVERTED)
            << UnicodeToUtf8(window.m_results[0]->m_errorText);
        EXPECT_TRUE(fs::is_symlink(dir.Path() / "out")) << "the swap happened";
        EXPECT_TRUE(ReadFacts(dir.Path() / "out.reserved/x.png").readable);
        EXPECT_EQ(fs::exists(dir.Path() / "home/x.png"), c.emptyFileThere);
        if (c.emptyFileThere) {
            EXPECT_EQ(ReadFile(dir.Path() / "home/x.png"), "");
        }
    }
}
