// A decode stops where it stands once its conversion is cancelled or its
// work budget is spent: the relay's deadline answers as a cancel does, and
// libde265 is asked between the units it decodes, on the calling thread and
// on the threads libheif decodes a grid's tiles on (the direct road's grid
// stopped by its budget is among HevcDirectRoad's).

#include <gtest/gtest.h>

#include <libheif/heif.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "file_io.h"
#include "heif_grid.h"
#include "heif_reader.h"
#include "heif_tamper.h"
#include "hevc_decoder.h"
#include "imaging/monitor_progress.h"
#include "picture.h"
#include "progress_relay.h"
#include "support.h"
#include "thread_budget.h"
#include "wait.h"

namespace test {
namespace {

TEST(DecodeStop, ARelayPastItsDeadlineAnswersAsCancelled)
{
    imaging::ProgressRelay relay;
    EXPECT_FALSE(relay.Cancelled());
    relay.SetDeadline(std::chrono::steady_clock::now() + std::chrono::hours(1));
    EXPECT_FALSE(relay.Cancelled());
    EXPECT_FALSE(relay.OverBudget());
    relay.SetDeadline(std::chrono::steady_clock::now() - std::chrono::milliseconds(1));
    EXPECT_TRUE(relay.Cancelled());
    EXPECT_TRUE(relay.OverBudget());

    // On a machine busy with other work the deadline passes before the
    // process has had the budget's processor time: not spent until it has.
    imaging::ProgressRelay busy;
    busy.SetDeadline(std::chrono::steady_clock::now() + std::chrono::hours(1));
    busy.ShiftDeadline(-std::chrono::hours(2));
    EXPECT_FALSE(busy.Cancelled());
    EXPECT_FALSE(busy.OverBudget());
    imaging::ProgressRelay working;
    working.SetDeadline(std::chrono::steady_clock::now() + std::chrono::milliseconds(20));
    working.ShiftDeadline(-std::chrono::hours(1));
    EXPECT_TRUE(testsupport::SpinUntil([&] { return working.Cancelled(); }));
    EXPECT_TRUE(working.OverBudget());
}

TEST(DecodeStop, Libde265StopsBetweenUnitsWhenAsked)
{
    std::vector<unsigned char> grey(64 * 64 * 3, 128);
    const std::string coded = testsupport::HevcStream(testsupport::WriteHeifPicture(grey.data(), 64, 64));
    int asked = 0;
    const imaging::HevcDecodeStop stop([&] { return ++asked > 0; });
    std::vector<uint8_t> stream(coded.begin(), coded.end());
    imaging::HevcContext context;
    const de265_image* picture = nullptr;
    const imaging::Error error = imaging::DecodeHevc(stream, 0, false, context, picture);
    EXPECT_EQ(picture, nullptr);
    EXPECT_EQ(error.Code(), imaging::ErrorCode::Cancelled);
    EXPECT_EQ(error.Reason(), imaging::kHevcStopped);
    EXPECT_GT(asked, 0);
}

// Cancels once a thread other than the one that made it asks: a decode
// that never asks on its tiles' threads is not stopped.
class CancelWhenATileThreadAsks final : public IMonitorProgress {
public:
    bool OnProgress(const char*, int, int) override { return true; }
    bool IsCancelled() override
    {
        if (std::this_thread::get_id() != m_owner)
            m_asked = true;
        return m_asked;
    }
    bool Asked() const { return m_asked; }

private:
    const std::thread::id m_owner = std::this_thread::get_id();
    std::atomic<bool> m_asked{false};
};

TEST(DecodeStop, TilesOnLibheifsThreadsStopWithTheirConversion)
{
    if (imaging::ProcessThreads().Cores() < 2)
        GTEST_SKIP() << "libheif decodes the tiles on the calling thread with one core";
    std::vector<unsigned char> grey(512 * 512 * 3, 128);
    testsupport::HeifGridOptions options;
    options.tileWidth = options.tileHeight = 64;
    const std::string grid = testsupport::WriteHeifGrid(grey.data(), 512, 512, options); // 8 x 8 tiles
    const std::string path = NewFolder("tile-stop") + "/grid.heic";
    WriteFile(path, Bytes(grid.begin(), grid.end()));
    for (const bool fromFile : {false, true})
        for (const bool forJpeg : {true, false}) {
            SCOPED_TRACE(std::string(fromFile ? "from a file" : "from memory") + (forJpeg ? ", for a JPEG" : ""));
            imaging::Picture picture;
            imaging::ProgressRelay relay;
            if (fromFile) {
                auto file = std::make_unique<imaging::InputFile>();
                ASSERT_FALSE(file->Open(path));
                ASSERT_FALSE(imaging::ReadHeif(std::move(file), relay, picture));
            } else {
                ASSERT_FALSE(imaging::ReadHeif(Bytes(grid.begin(), grid.end()), false, relay, picture));
            }
            CancelWhenATileThreadAsks monitor;
            relay.SetMonitor(0, &monitor);
            const imaging::Error error = imaging::DecodeHeif(picture, forJpeg, relay);
            EXPECT_TRUE(monitor.Asked());
            EXPECT_EQ(error.Code(), imaging::ErrorCode::Cancelled) << error.Reason();
        }
}

} // namespace
} // namespace test
