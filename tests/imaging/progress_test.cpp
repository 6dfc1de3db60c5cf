/*
 * Checks how progress monitors turn the library's per-stage reports into one shared percentage.
 * Each monitor built from kProgressStages owns a slice (base and span) and a tag, every report
 * reaches all monitors, and the shared counter only rises to the largest value any monitor
 * computes. A null tag, an unknown tag or a zero total leaves the counter alone, while done beyond
 * total overshoots. The output gate case shows that closing the gate refuses placements and
 * removes only hidden files still registered as being written.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "imaging/cmn_progress.h"
#include "imaging/output_gate.h"
#include "imaging/progress_stages.h"
#include "temp_dir.h"

namespace {

struct Monitors {
    // One counter and one cancel flag are shared by every monitor, so all stages raise the same
    // value and see the same stop.
    std::shared_ptr<std::atomic<int>> counter = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>>(false);
    std::vector<std::unique_ptr<CCMNProgress>> all;
    Monitors()
    {
        for (const ProgressStage& s : kProgressStages) {
            all.push_back(std::make_unique<CCMNProgress>(counter, cancel, s.stage));
            // The slice each stage's done/total is scaled into; the expected values below follow
            // from it.
            all.back()->SetRange(s.base, s.span);
            all.back()->SetTag(s.tag);
        }
    }
    // What the library does: every report goes to every monitor.
    void Report(const char* tag, int done, int total)
    {
        // Every monitor must answer true to each report, even one whose tag it ignores.
        for (auto& m : all)
            EXPECT_TRUE(m->OnProgress(tag, done, total));
    }
};

TEST(CCMNProgress, MapsEachStageOntoItsSlice)
{
    struct Case {
        const char* tag;
        int done, total, expected;
    };
    // The Save rows fix its slice: 1/1 gives 100, 2/3 gives 95 and 1/2 gives 92, so the base is 85
    // and the span 15 (85 + 7.5 truncates to 92).
    const Case cases[] = {
        {"Load/Image", 1, 2, 10}, {"Resize/Image", 1, 2, 30}, {"Save/Image", 1, 1, 100},
        {"Load/Image", 0, 5, 0},  {"Save/Image", 2, 3, 95},   {"Resize/Image", 5, 5, 40},
    };
    for (const Case& c : cases) {
        Monitors m;
        m.Report(c.tag, c.done, c.total);
        EXPECT_EQ(m.counter->load(), c.expected) << c.tag << " " << c.done << "/" << c.total;
    }
}

TEST(CCMNProgress, StageThreeTruncatesAndSharedDitherTagTakesTheLarger)
{
    auto counter = std::make_shared<std::atomic<int>>(0);
    // A null cancel flag is accepted; this monitor only writes the counter.
    CCMNProgress stage3(counter, nullptr, 3);
    stage3.SetRange(40, 25);
    stage3.SetTag("Dithe");
    stage3.OnProgress("Dither/Image", 1, 2);
    EXPECT_EQ(counter->load(), 52); // 40 + 12.5 truncated

    Monitors m;
    m.Report("Dither/Image", 1, 2);
    EXPECT_EQ(m.counter->load(), 75); // stage 4: 65 + 10 beats stage 3's 52
}

TEST(CCMNProgress, IgnoresOtherTagsShortTagsAndBadTotals)
{
    Monitors m;
    m.Report("Save/Image", 1, 2);
    const int afterSave = m.counter->load();
    EXPECT_EQ(afterSave, 92);
    m.Report("Load", 1, 1); // shorter than five characters: matches nothing
    m.Report("Other/Image", 1, 1);
    // A zero total would divide by zero, so the report is dropped.
    m.Report("Save/Image", 2, 0);
    m.Report(nullptr, 1, 1);
    EXPECT_EQ(m.counter->load(), afterSave);
}

TEST(CCMNProgress, NeverLowersTheCounterAndOvershootsWithoutClamp)
{
    Monitors m;
    // The counter already sits above Load's slice, and Load at 1/1 reaches only 20, so it stays at
    // 65.
    m.counter->store(65);
    m.Report("Load/Image", 1, 1);
    EXPECT_EQ(m.counter->load(), 65);
    m.Report("Save/Image", 2, 1);
    EXPECT_EQ(m.counter->load(), 115); // no clamping, as the engine expects
    m.Report("Save/Image", std::numeric_limits<int>::max(), 1);
    EXPECT_EQ(m.counter->load(), 115); // out of range: left unchanged
}

TEST(CCMNProgress, WithoutTagAnswersEveryTagAndWithoutCounterDoesNothing)
{
    auto counter = std::make_shared<std::atomic<int>>(0);
    // With no tag set, the monitor takes reports of every tag: 10 + 10 * 1/1 gives 20.
    CCMNProgress any(counter, nullptr, 0);
    any.SetRange(10, 10);
    EXPECT_TRUE(any.OnProgress("x", 1, 1));
    EXPECT_EQ(counter->load(), 20);
    // With no counter there is nothing to raise, yet the report still answers true.
    CCMNProgress none(nullptr, nullptr, 0);
    EXPECT_TRUE(none.OnProgress("Load/Image", 1, 1));
    EXPECT_FALSE(none.IsCancelled());
}

TEST(CCMNProgress, ReportsStageAndCancelFlag)
{
    Monitors m;
    EXPECT_EQ(m.all[1]->GetStage(), 2);
    EXPECT_FALSE(m.all[0]->IsCancelled());
    m.cancel->store(true);
    for (auto& monitor : m.all)
        EXPECT_TRUE(monitor->IsCancelled());
    // The monitor keeps asking the library to go on: cancellation travels only through IsCancelled.
    EXPECT_TRUE(m.all[0]->OnProgress("Load/Image", 1, 2));
}

TEST(CCMNProgress, CounterIsAMonotonicMaximumUnderTwoThreads)
{
    auto counter = std::make_shared<std::atomic<int>>(0);
    CCMNProgress up(counter, nullptr, 0), down(counter, nullptr, 0);
    up.SetRange(0, 100);
    down.SetRange(0, 100);
    std::atomic<bool> lowered{false};
    // One monitor climbs from 0 to 100 while the other falls from 100 to 0 on the same counter; a
    // falling report must never pull the shared value down.
    std::thread rising([&] {
        for (int i = 0; i <= 1000; ++i)
            up.OnProgress("Load/", i, 1000);
    });
    std::thread falling([&] {
        int seen = 0;
        for (int i = 1000; i >= 0; --i) {
            down.OnProgress("Load/", i, 1000);
            const int now = counter->load();
            if (now < seen)
                lowered = true;
            seen = now;
        }
    });
    rising.join();
    falling.join();
    EXPECT_FALSE(lowered.load());
    // The rising thread's last report, 1000/1000, gives 0 + 100, and nothing may lower it
    // afterwards.
    EXPECT_EQ(counter->load(), 100);
}

// The program's end closes the output gate while conversions run: a stop
// or the closed gate refuses a placement, and the hidden files of outputs
// still being written (no unnamed files on their file system) go, while a
// hidden file its writer left stays the writer's to remove and nothing else
// in the folder is touched.
TEST(OutputGate, ClosingRefusesPlacementsAndRemovesOnlyTheHiddenFilesStillWritten)
{
    TempDir dir;
    const std::filesystem::path folder = dir.Path();
    for (const char* name : {".converting-left", ".converting-written", ".converting-late", "photo.jpg"})
        WriteFile(folder / name, "x");
    // OnHiddenFile is given this descriptor together with names inside the folder it opens.
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    Monitors m;
    CCMNProgress& monitor = *m.all[0];
    int placed = 0;
    // Counts the placements actually run, so a refused placement shows up as an unchanged count.
    const auto place = [](void* count) { ++*static_cast<int*>(count); };

    EXPECT_TRUE(monitor.PlaceUnlessStopped(place, &placed));
    // True registers the file as being written; false withdraws it and answers whether the file is
    // still the writer's.
    monitor.OnHiddenFile(fd, ".converting-left", true);
    EXPECT_TRUE(monitor.OnHiddenFile(fd, ".converting-left", false)) << "left before the end: still the writer's";
    monitor.OnHiddenFile(fd, ".converting-written", true);

    // Closing removes the files still registered as being written, here only .converting-written,
    // and leaves .converting-left and photo.jpg in place.
    CloseOutputGate();
    EXPECT_FALSE(monitor.PlaceUnlessStopped(place, &placed));
    EXPECT_EQ(placed, 1);
    EXPECT_TRUE(std::filesystem::exists(folder / ".converting-left"));
    EXPECT_FALSE(std::filesystem::exists(folder / ".converting-written"));
    EXPECT_TRUE(std::filesystem::exists(folder / "photo.jpg"));
    EXPECT_FALSE(monitor.OnHiddenFile(fd, ".converting-written", false)) << "removed by the end: not the writer's";
    // Once the gate is closed, a hidden file registered afterwards is removed at once.
    monitor.OnHiddenFile(fd, ".converting-late", true);
    EXPECT_FALSE(std::filesystem::exists(folder / ".converting-late")) << "made once the end began";
    // The gate is reopened so that the refusal below comes from the stop alone.
    ReopenOutputGate();

    // A stop raised at the gate refuses the placement too.
    RaiseCancelAtGate(*m.cancel);
    EXPECT_FALSE(monitor.PlaceUnlessStopped(place, &placed));
    EXPECT_EQ(placed, 1);
    close(fd);
}

} // namespace
