// The memory every conversion of the process pays its pixels from: a
// reservation larger than the pool is refused at once, one that does not
// fit now waits for others to end (or for a stop), holders that all wait
// for more do not wait for ever, and a batch never holds more than the pool.

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

#include "fixtures.h"
#include "peak_memory.h"
#include "picture_limits.h"
#include "support.h"

namespace test {
namespace {

constexpr uint64_t kMiB = 1 << 20;

// A stop that records its first question: a reservation asks it only while
// it waits.
struct WaitProbe {
    std::promise<void> waiting;
    std::atomic<bool> asked{false};
    std::atomic<bool> stop{false};
    std::function<bool()> Stop()
    {
        return [this] {
            if (!asked.exchange(true))
                waiting.set_value();
            return stop.load();
        };
    }
};

TEST(MemoryPool, RefusesWhatCanNeverFitAndWaitsForWhatFitsLater)
{
    imaging::MemoryPool pool(100);
    // Larger than the whole pool: refused at once, in words a user understands.
    const imaging::Error tooLarge = pool.Take(0, 101, nullptr);
    EXPECT_EQ(tooLarge.Code(), ImgErrorCode::TooLarge);
    EXPECT_NE(tooLarge.Reason().find("too large for this computer"), std::string::npos) << tooLarge.Reason();

    ASSERT_FALSE(pool.Take(0, 60, nullptr));
    // 50 more do not fit beside the 60: the second waits until they are given back.
    WaitProbe probe;
    std::future<imaging::Error> second = std::async(std::launch::async, [&] { return pool.Take(0, 50, probe.Stop()); });
    probe.waiting.get_future().wait();
    EXPECT_EQ(pool.InUse(), 60u);
    pool.Give(60, true);
    EXPECT_FALSE(second.get());
    EXPECT_EQ(pool.InUse(), 50u);
    EXPECT_EQ(pool.Peak(), 60u);

    // A stop ends a wait as a cancel, and takes nothing.
    WaitProbe stopped;
    stopped.stop = true;
    const imaging::Error cancelled = pool.Take(0, 60, stopped.Stop());
    EXPECT_EQ(cancelled.Code(), ImgErrorCode::Cancelled);
    EXPECT_EQ(pool.InUse(), 50u);
}

TEST(MemoryPool, HoldersThatAllWaitForMoreDoNotWaitForEver)
{
    imaging::MemoryPool pool(100);
    ASSERT_FALSE(pool.Take(0, 40, nullptr));
    ASSERT_FALSE(pool.Take(0, 40, nullptr));
    // The first holder waits for more while the second still works.
    WaitProbe probe;
    std::future<imaging::Error> first = std::async(std::launch::async, [&] { return pool.Take(40, 30, probe.Stop()); });
    probe.waiting.get_future().wait();
    // Now the second wants more too: neither would ever give back, so it is refused.
    const imaging::Error refused = pool.Take(40, 30, nullptr);
    EXPECT_EQ(refused.Code(), ImgErrorCode::TooLarge);
    EXPECT_NE(refused.Reason().find("beside the other pictures"), std::string::npos) << refused.Reason();
    // Its end makes room for the first.
    pool.Give(40, true);
    EXPECT_FALSE(first.get());
    EXPECT_EQ(pool.InUse(), 70u);
}

TEST(MemoryPool, APictureLargerThanThePoolIsRefusedOnEveryRoad)
{
    const std::string folder = NewFolder("pool-small");
    const struct {
        const char* name;
        std::string coder;
    } cases[] = {{"photo.png", "PNG"}, {"page.tiff", "TIFF"}, {"photo.jpg", "JPEG"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(folder + "/" + c.name, MakePicture(c.coder, 1600, 1200));
        {
            // 1600 x 1200 takes more than 8 MB on any road.
            imaging::MemoryPoolScope small(8 * kMiB);
            const Outcome outcome = Convert(folder + "/" + c.name, folder + "/refused.jpg", As("JPG"));
            EXPECT_FALSE(outcome.ok);
            EXPECT_EQ(outcome.code, ImgErrorCode::TooLarge);
            EXPECT_NE(outcome.error.find(std::string(c.name) + " is too large for this computer"), std::string::npos)
                << outcome.error;
            EXPECT_FALSE(Exists(folder + "/refused.jpg"));
            EXPECT_EQ(small.Pool().InUse(), 0u);
        }
        imaging::MemoryPoolScope ample(1024 * kMiB);
        const Outcome outcome = Convert(folder + "/" + c.name, folder + "/" + c.name + ".jpg", As("JPG"));
        EXPECT_TRUE(outcome.ok) << outcome.error;
        EXPECT_EQ(ample.Pool().InUse(), 0u) << "a finished conversion gives its memory back";
    }
}

// Four large pictures side by side in a pool that holds about one of them:
// they take turns, the pool is never over, the process's memory follows the
// pool, and a photo queued behind them still converts.
TEST(MemoryPool, ABatchNeverHoldsMoreThanThePool)
{
    const std::string folder = NewFolder("pool-batch");
    const Bytes large = MakePicture("TIFF", 3000, 3000);
    for (int i = 0; i < 4; ++i)
        WriteFile(folder + "/large" + std::to_string(i) + ".tiff", large);
    WriteFile(folder + "/photo.jpg", MakePicture("JPEG", 4000, 3000));
    constexpr uint64_t kPool = 600 * kMiB;
    const auto peak = MeasurePeakInChild([&] {
        imaging::MemoryPoolScope scope(kPool);
        std::vector<std::future<Outcome>> runs;
        for (int i = 0; i < 4; ++i)
            runs.push_back(std::async(std::launch::async, [&, i] {
                const std::string name = folder + "/large" + std::to_string(i);
                return Convert(name + ".tiff", name + ".jpg", As("JPG"));
            }));
        std::string result;
        for (auto& run : runs) {
            const Outcome outcome = run.get();
            result += outcome.ok ? "ok " : outcome.error + " ";
        }
        const Outcome photo = Convert(folder + "/photo.jpg", folder + "/photo.png", As("PNG"));
        result += photo.ok ? "ok " : photo.error + " ";
        return result + "peak " + std::to_string(scope.Pool().Peak() / kMiB);
    });
    ASSERT_TRUE(peak.has_value()) << "the batch died";
    std::printf("%s MB reserved at most, %ld MB grown\n", peak->outcome.c_str(), peak->growthKb / 1024);
    EXPECT_EQ(peak->outcome.rfind("ok ok ok ok ok peak ", 0), 0u) << peak->outcome;
    const uint64_t poolPeak = std::stoull(peak->outcome.substr(peak->outcome.rfind(' ') + 1));
    EXPECT_LE(poolPeak * kMiB, kPool);
    EXPECT_GT(poolPeak * kMiB, kPool / 4) << "the pictures reserved next to nothing";
    EXPECT_LT(uint64_t(peak->growthKb) * 1024, (kPool + 200 * kMiB) * kPeakAllowance);
}

// Small files whose honest claims still add up to gigabytes, side by side:
// an animation of a thousand frames on a 16-megapixel screen kept whole is
// more than the computer has and is refused at once, as is an animated WebP
// (its reader lays every frame on the canvas); the first frame of a GIF
// alone, and a few large pages, wait their turn; the pool is never over and
// a photo behind them converts.
TEST(MemoryPool, SmallFilesThatClaimGigabytesTogetherNeverHoldMoreThanThePool)
{
    const std::string folder = NewFolder("pool-claims");
    const struct {
        const char* name;
        Bytes file;
        const char* format;
        bool converts;
    } cases[] = {
        {"screen.gif", MakeGifOnScreen(4000, 4000, 1000), "GIF", false},
        {"canvas.webp", MakeWebpOnCanvas(4000, 4000, 1000), "PNG", false},
        {"first.gif", MakeGifOnScreen(4000, 4000, 1000), "JPG", true},
        {"pages.tiff", MakeFrames("TIFF", 3000, 2000, 3), "TIFF", true},
    };
    for (const auto& c : cases)
        WriteFile(folder + "/" + c.name, c.file);
    WriteFile(folder + "/photo.jpg", MakePicture("JPEG", 4000, 3000));
    constexpr uint64_t kPool = 1024 * kMiB;
    const auto peak = MeasurePeakInChild([&] {
        imaging::MemoryPoolScope scope(kPool);
        std::vector<std::future<Outcome>> runs;
        for (const auto& c : cases)
            runs.push_back(std::async(std::launch::async, [&] {
                return Convert(folder + "/" + c.name, folder + "/" + c.name + "." + c.format, As(c.format));
            }));
        std::string result;
        for (size_t i = 0; i < runs.size(); ++i) {
            const Outcome outcome = runs[i].get();
            result += outcome.ok ? "ok\n" : outcome.error + "\n";
        }
        const Outcome photo = Convert(folder + "/photo.jpg", folder + "/photo.png", As("PNG"));
        result += photo.ok ? "ok\n" : photo.error + "\n";
        return result + std::to_string(scope.Pool().Peak() / kMiB);
    });
    ASSERT_TRUE(peak.has_value()) << "the batch died";
    std::printf("%s MB reserved at most, %ld MB grown, %ld ms\n", peak->outcome.c_str(), peak->growthKb / 1024,
                peak->cpuMs);
    std::vector<std::string> lines;
    for (size_t at = 0, next; at < peak->outcome.size(); at = next + 1) {
        next = peak->outcome.find('\n', at);
        lines.push_back(peak->outcome.substr(at, next == std::string::npos ? std::string::npos : next - at));
        if (next == std::string::npos)
            break;
    }
    ASSERT_EQ(lines.size(), std::size(cases) + 2);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        if (cases[i].converts) {
            EXPECT_EQ(lines[i], "ok");
        } else {
            EXPECT_NE(lines[i].find(std::string(cases[i].name) + " is too large for this computer"), std::string::npos)
                << lines[i];
        }
    }
    EXPECT_EQ(lines[std::size(cases)], "ok") << "the photo behind them";
    EXPECT_LE(std::stoull(lines.back()) * kMiB, kPool);
    EXPECT_LT(uint64_t(peak->growthKb) * 1024, (kPool + 200 * kMiB) * kPeakAllowance);
}

} // namespace
} // namespace test
