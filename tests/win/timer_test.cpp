/*
 * Tests window timers against a clock the test advances by hand, and once against the real clock.
 * ManualClock turns the manual clock on for its lifetime. DrainTimers empties the thread's queue
 * and returns the WM_TIMER ids in the order they came. A killed id or a destroyed window must fire
 * no more.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "test_window.h"

using namespace wintest;

namespace {

struct ManualClock {
    ManualClock() { win::UseManualClock(true); }
    ~ManualClock() { win::UseManualClock(false); }
};

std::vector<UINT_PTR> DrainTimers()
{
    std::vector<UINT_PTR> ticks;
    MSG m;
    // PeekMessage never blocks, so the drain ends as soon as the queue is empty; each message is
    // still dispatched so the window sees it.
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_TIMER)
            ticks.push_back(m.wParam);
        DispatchMessageW(&m);
    }
    return ticks;
}

} // namespace

TEST(Timers, FireInDueOrderOnTheManualClock)
{
    ManualClock clock;
    Handler handler;
    HWND hwnd = MakeWindow(&handler);
    ASSERT_EQ(SetTimer(hwnd, 38, 1000, nullptr), 38u);
    ASSERT_EQ(SetTimer(hwnd, 99, 400, nullptr), 99u);

    struct Step {
        std::uint64_t advance;
        std::vector<UINT_PTR> expected;
    };
    // Advances add up. At t=3200 the 400 ms timer has been due since 1600 and the 1000 ms one
    // since 2000, so 99 comes first, and each fires only once despite the missed periods.
    const std::vector<Step> steps = {
        {399, {}},        // nothing due yet
        {1, {99}},        // t=400
        {400, {99}},      // t=800
        {200, {38}},      // t=1000
        {200, {99}},      // t=1200
        {2000, {99, 38}}, // t=3200: each late timer fires once, earliest due first
    };
    for (const Step& step : steps) {
        win::AdvanceTestClock(step.advance);
        EXPECT_EQ(DrainTimers(), step.expected) << "after advancing " << step.advance;
    }

    EXPECT_TRUE(KillTimer(hwnd, 99));
    EXPECT_FALSE(KillTimer(hwnd, 99));
    win::AdvanceTestClock(1000);
    // With 99 killed, only 38 is left to fire at t=4200.
    EXPECT_EQ(DrainTimers(), (std::vector<UINT_PTR>{38}));
    DestroyWindow(hwnd);
    win::AdvanceTestClock(5000);
    EXPECT_TRUE(DrainTimers().empty());
}

TEST(Timers, AdvancingTheClockWakesABlockedLoop)
{
    ManualClock clock;
    std::promise<HWND> probeMade;
    std::promise<UINT_PTR> fired;
    std::thread ui([&] {
        Handler handler;
        HWND hwnd = MakeWindow(&handler);
        SetTimer(hwnd, 7, 1000, nullptr);
        WaitProbe probe;
        probeMade.set_value(probe.Window());
        MSG m;
        // With the manual clock on, real time passing never makes the timer due, so this waits
        // until AdvanceTestClock moves the clock.
        GetMessageW(&m, nullptr, 0, 0); // blocks until the clock moves
        fired.set_value(m.message == WM_TIMER ? m.wParam : 0);
        DestroyWindow(hwnd);
    });
    auto result = fired.get_future();
    // The loop serves the probe while it waits, and waits on.
    EXPECT_TRUE(ProbeAnswered(probeMade.get_future().get())) << "the loop never waited";
    // Nothing has fired yet, because the clock has not moved, even though the loop was already
    // waiting.
    EXPECT_FALSE(Ready(result));
    win::AdvanceTestClock(1000);
    ASSERT_TRUE(Ready(result, testsupport::kWaitBound));
    EXPECT_EQ(result.get(), 7u);
    ui.join();
}

TEST(Timers, RealClockTimerFiresThroughGetMessage)
{
    Handler handler;
    HWND hwnd = MakeWindow(&handler);
    // On the real clock 20 ms pass by themselves, so GetMessage returns the timer without any
    // advance.
    SetTimer(hwnd, 1, 20, nullptr);
    MSG m;
    ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_TIMER);
    EXPECT_EQ(m.wParam, 1u);
    DestroyWindow(hwnd);
}
