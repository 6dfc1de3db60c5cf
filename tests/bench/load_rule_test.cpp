#include "load_rule.h"

#include <gtest/gtest.h>

namespace {

// Benchmark figures are honest only if a busy machine stops the run or
// marks its figures; a misread /proc/loadavg would let a loaded run pass
// as a quiet one.
TEST(LoadRule, ReadsTheThreeAveragesOfProcLoadavg)
{
    const struct {
        const char* text;
        bool valid;
        double one, five, fifteen;
    } cases[] = {
        {"0.52 0.60 0.70 2/345 6789\n", true, 0.52, 0.60, 0.70},
        {"12.25 8.00 3.5 18/276 4181", true, 12.25, 8.00, 3.5},
        {"1.00 1.00 1.00\n", true, 1.0, 1.0, 1.0},
        {"", false, 0, 0, 0},
        {"0.52 0.60", false, 0, 0, 0},                 // cut short
        {"0,52 0,60 0,70 2/345 6789", false, 0, 0, 0}, // a decimal comma is not this file's
        {"abc 0.60 0.70", false, 0, 0, 0},
        {"-1.0 0.60 0.70", false, 0, 0, 0},
        {"0.52x 0.60 0.70", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto load = bench::ParseLoadAverage(c.text);
        ASSERT_EQ(load.has_value(), c.valid);
        if (c.valid) {
            EXPECT_DOUBLE_EQ(load->one, c.one);
            EXPECT_DOUBLE_EQ(load->five, c.five);
            EXPECT_DOUBLE_EQ(load->fifteen, c.fifteen);
        }
    }
}

// Only the 1-minute load above 1.0 counts as busy; --loaded lets the run go
// on, and only then are the figures marked.
TEST(LoadRule, BusyMachineStopsTheRunUnlessLoadedIsGivenAndThenMarksIt)
{
    using bench::LoadVerdict;
    const struct {
        double one;
        bool loadedAllowed;
        LoadVerdict verdict;
        const char* mark;
    } cases[] = {
        {0.0, false, LoadVerdict::Quiet, ""},
        {1.0, false, LoadVerdict::Quiet, ""},
        {1.0, true, LoadVerdict::Quiet, ""},
        {1.01, false, LoadVerdict::Refused, ""},
        {1.01, true, LoadVerdict::Loaded, " [loaded]"},
        {8.08, true, LoadVerdict::Loaded, " [loaded]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.one << (c.loadedAllowed ? " --loaded" : ""));
        const LoadVerdict verdict = bench::JudgeLoad(c.one, c.loadedAllowed);
        EXPECT_EQ(verdict, c.verdict);
        EXPECT_STREQ(bench::LoadMark(verdict), c.mark);
    }
}

} // namespace
