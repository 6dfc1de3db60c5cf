// A decode stops where it stands once its conversion is cancelled or its
// work budget is spent: the relay's deadline answers as a cancel does, and
// libde265 is asked between the units it decodes (the direct road's grid
// stopped by its budget is among HevcDirectRoad's).

#include <gtest/gtest.h>

#include <libheif/heif.h>

#include <chrono>
#include <string>
#include <vector>

#include "heif_grid.h"
#include "heif_tamper.h"
#include "hevc_decoder.h"
#include "progress_relay.h"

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
}

TEST(DecodeStop, Libde265StopsBetweenUnitsWhenAsked)
{
    std::vector<unsigned char> grey(64 * 64 * 3, 128);
    const std::string coded = testsupport::HevcStream(testsupport::WriteHeifPicture(grey.data(), 64, 64));
    int asked = 0;
    const imaging::HevcDecodeStop stop([&] { return ++asked > 0; });
    std::vector<uint8_t> stream(coded.begin(), coded.end());
    imaging::HevcContext context;
    heif_error error;
    EXPECT_EQ(imaging::DecodeHevc(stream, 0, false, context, error), nullptr);
    EXPECT_STREQ(error.message, imaging::kHevcStopped);
    EXPECT_GT(asked, 0);
}

} // namespace
} // namespace test
