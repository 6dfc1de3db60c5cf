// The process-wide count of decoding threads: a picture never takes cores
// that other conversions hold, shares the idle ones fairly, and gives back
// what it took.

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "thread_budget.h"

namespace imaging {
namespace {

TEST(ThreadBudget, GrantsIdleCoresFairlyAndNeverOversubscribes)
{
    struct Case {
        int cores, seats, extraInUse, request, granted;
    } cases[] = {
        {8, 1, 0, 7, 7},                   // a lone picture takes every other core
        {8, 0, 0, 7, 7},                   // a decode outside a conversion counts its own thread
        {8, 1, 0, 3, 3},                   // never more than asked
        {8, 4, 0, 7, 1},                   // four conversions: one extra each, 4 x 2 = 8
        {8, 3, 0, 7, 2},                   // three: 2 + 2 + 1 extras fill the 5 idle cores
        {8, 3, 4, 7, 1},  {8, 3, 5, 7, 0}, // the idle cores are taken
        {8, 8, 0, 7, 0},                   // as many conversions as cores: one thread each
        {8, 12, 0, 7, 0},                  // more workers than cores take nothing extra
        {8, 1, 0, 0, 0},  {8, 1, 0, -3, 0},
        {1, 1, 0, 7, 0},  {0, 1, 0, 7, 0}, // a machine of unknown size counts as one core
    };
    for (const Case& c : cases) {
        ThreadBudget budget(c.cores);
        for (int i = 0; i < c.seats; ++i)
            budget.Sit();
        // Other pictures' threads, taken one at a time.
        for (int i = 0; i < c.extraInUse; ++i)
            ASSERT_EQ(budget.TakeExtra(1), 1) << "setup of case " << c.cores << "/" << c.seats;
        EXPECT_EQ(budget.TakeExtra(c.request), c.granted)
            << "cores " << c.cores << ", seats " << c.seats << ", extra in use " << c.extraInUse << ", request "
            << c.request;
    }
}

TEST(ThreadBudget, ThreadsGivenBackServeTheNextPicture)
{
    ThreadBudget budget(8);
    budget.Sit();
    const int first = budget.TakeExtra(7);
    EXPECT_EQ(first, 7);
    budget.Sit();
    EXPECT_EQ(budget.TakeExtra(7), 0) << "the first picture holds every idle core";
    EXPECT_EQ(budget.Busy(), 9);
    budget.GiveExtra(first);
    budget.Stand();
    EXPECT_EQ(budget.Busy(), 1);
    EXPECT_EQ(budget.TakeExtra(7), 7);
    // Giving back more than was taken, or standing up unseated, cannot push
    // the count below zero and so hand out cores that do not exist.
    budget.GiveExtra(100);
    budget.Stand();
    budget.Stand();
    EXPECT_EQ(budget.Busy(), 0);
    EXPECT_EQ(budget.Seats(), 0);
    EXPECT_EQ(budget.TakeExtra(100), 7);
}

TEST(ThreadBudget, SeatsAndExtrasFromManyThreadsBalance)
{
    ThreadBudget budget(8);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                budget.Sit();
                budget.GiveExtra(budget.TakeExtra(7));
                budget.Stand();
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(budget.Busy(), 0);
}

// Four conversions on eight cores: each decoder holds the one core its
// picture may add, so the encoder finds none until its decoder is done and
// gives its core back; the encoder then takes it, and gives every core
// back once, whatever it took.
TEST(ThreadBudget, ADecodersCoreGoesToItsEncoderOnceTheDecodeIsDone)
{
    ThreadBudget budget(8);
    for (int i = 0; i < 4; ++i)
        budget.Sit();
    std::vector<std::unique_ptr<ExtraThreads>> decoders;
    for (int i = 0; i < 4; ++i)
        decoders.push_back(std::make_unique<ExtraThreads>(budget, 1));
    EXPECT_EQ(decoders[0]->Count(), 1);
    EXPECT_EQ(budget.Busy(), 8);
    {
        ExtraThreads encoder(budget, 0);
        EXPECT_EQ(encoder.TakeMore(3), 0);
        decoders[0]->GiveBack();
        EXPECT_EQ(decoders[0]->Count(), 0);
        EXPECT_EQ(budget.Busy(), 7);
        EXPECT_EQ(encoder.TakeMore(3), 1);
        EXPECT_EQ(encoder.Count(), 1);
        EXPECT_EQ(budget.Busy(), 8);
        decoders[0].reset(); // already given back: nothing more
        EXPECT_EQ(budget.Busy(), 8);
    }
    EXPECT_EQ(budget.Busy(), 7);
    decoders.clear();
    EXPECT_EQ(budget.Busy(), 4);
}

TEST(ThreadSeat, StandsOnceAndOnDestruction)
{
    const int before = ProcessThreads().Seats();
    {
        ThreadSeat seat;
        seat.Sit();
        seat.Sit();
        EXPECT_EQ(ProcessThreads().Seats(), before + 1);
        seat.Stand();
        seat.Stand();
        EXPECT_EQ(ProcessThreads().Seats(), before);
        seat.Sit();
    }
    EXPECT_EQ(ProcessThreads().Seats(), before);
}

} // namespace
} // namespace imaging
