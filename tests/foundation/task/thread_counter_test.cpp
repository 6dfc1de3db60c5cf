/*
 * Checks the bit-set helper CStateUtil and the worker counter CThreadCounter. Word rebuilds a
 * state's whole value by probing each bit with Has, so states compare as plain numbers. The
 * counter tests step a counter through worker start, pause, resume and exit and check the flags
 * each update returns. They then check how the maximum limits ReserveWorker and TryWorkerExit.
 */
#include <gtest/gtest.h>

#include <memory>

#include "task/state_util.h"
#include "task/thread_counter.h"

namespace {

// bit runs over each power of two; shifting the top bit left wraps it to 0, which ends the loop
// after all 32 bits.
std::uint32_t Word(const CStateUtil& state)
{
    std::uint32_t word = 0;
    for (std::uint32_t bit = 1; bit != 0; bit <<= 1)
        word |= state.Has(bit) ? bit : 0;
    return word;
}

} // namespace

TEST(CStateUtil, SetAddRemoveHas)
{
    CStateUtil state;
    EXPECT_EQ(Word(state), 0u);
    state.Add(1 | 4);
    EXPECT_TRUE(state.Has(1 | 4));
    EXPECT_FALSE(state.Has(1 | 2)); // every given bit must be set
    state.Remove(1);
    EXPECT_EQ(Word(state), 4u);
    state.Set(2);
    EXPECT_EQ(Word(state), 2u);
    CStateUtil copy(state);
    copy.Add(8);
    // The copy holds 2|8 = 10 while the original keeps 2, so the copy shares no bits with it.
    EXPECT_EQ(Word(copy), 10u);
    EXPECT_EQ(Word(state), 2u);
}

TEST(CStateUtil, ADerivedObjectDeletedThroughTheBaseIsDestroyedWhole)
{
    struct Flags : CStateUtil {
        explicit Flags(bool* destroyed) : m_destroyed(destroyed) {}
        // override compiles only because CStateUtil's destructor is virtual, so resetting the base
        // pointer runs this destructor.
        ~Flags() override { *m_destroyed = true; }
        bool* m_destroyed;
    };
    bool destroyed = false;
    std::unique_ptr<CStateUtil> base = std::make_unique<Flags>(&destroyed);
    base.reset();
    EXPECT_TRUE(destroyed);
}

TEST(CThreadCounter, UpdatesReportThePoolStateAfterTheChange)
{
    CThreadCounter counter;
    // A fresh counter's maximum is 1, so the two workers started below put it over the maximum.
    EXPECT_EQ(counter.GetMax(), 1);
    EXPECT_EQ(Word(counter.OnWorkerStart()), 0u);
    EXPECT_EQ(Word(counter.OnWorkerStart()), 0u);
    EXPECT_EQ(counter.GetAlive(), 2);
    EXPECT_TRUE(counter.IsOverMax());

    EXPECT_EQ(Word(counter.OnTaskPaused()), 0u); // active 1
    EXPECT_EQ(Word(counter.OnTaskPaused()), POOL_STATE_NO_ACTIVE);
    EXPECT_EQ(counter.GetPaused(), 2);
    EXPECT_FALSE(counter.HasActive());
    // One worker is active again against a maximum of 1, so the at-max and over-max checks follow
    // the active count, not the two alive workers.
    EXPECT_EQ(Word(counter.OnTaskResumed()), 0u);
    EXPECT_TRUE(counter.IsAtMax());
    EXPECT_FALSE(counter.IsOverMax());

    EXPECT_EQ(Word(counter.OnWorkerExit()), POOL_STATE_NO_ACTIVE); // alive 1, active 0
    counter.IncActive();
    // IncActive makes the last worker active, so its exit takes active and alive both from 1 to 0
    // and reports both flags.
    EXPECT_EQ(Word(counter.OnWorkerExit()), POOL_STATE_NO_ACTIVE | POOL_STATE_NO_THREAD);
    EXPECT_EQ(counter.GetAlive(), 0);
    EXPECT_EQ(counter.GetActive(), 0);
    counter.DecActive();
    // DecActive does not stop at zero.
    EXPECT_EQ(counter.GetActive(), -1);
}

TEST(CThreadCounter, ReserveWorkerCountsOnlyBelowTheMaximum)
{
    CThreadCounter counter;
    counter.SetMax(2);
    // Each reservation raises both alive and active; the third fails at the maximum of 2 and
    // changes neither.
    EXPECT_TRUE(counter.ReserveWorker());
    EXPECT_TRUE(counter.ReserveWorker());
    EXPECT_FALSE(counter.ReserveWorker());
    EXPECT_EQ(counter.GetAlive(), 2);
    EXPECT_EQ(counter.GetActive(), 2);

    counter.SetMax(0); // stored as it is: nothing more starts
    EXPECT_EQ(counter.GetMax(), 0);
    counter.OnWorkerExit();
    counter.OnWorkerExit();
    // Alive is back to 0, yet with a maximum of 0 no reservation succeeds.
    EXPECT_FALSE(counter.ReserveWorker());
    EXPECT_EQ(counter.GetAlive(), 0);
}

TEST(CThreadCounter, AWorkerWithinMaxStaysWhileWorkWaits)
{
    CThreadCounter counter;
    counter.SetMax(2);
    counter.OnWorkerStart();
    counter.OnWorkerStart();
    bool asked = false;
    // At the maximum the callback is asked whether work waits; true keeps the worker, gives no
    // state and leaves both active.
    EXPECT_FALSE(counter.TryWorkerExit([&] { return asked = true; }).has_value());
    EXPECT_TRUE(asked);
    EXPECT_EQ(counter.GetActive(), 2);

    // False lets a worker leave; one remains, so no flag is set.
    std::optional<CStateUtil> state = counter.TryWorkerExit([] { return false; });
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(Word(*state), 0u);

    // Over max (lowered meanwhile): it leaves whatever waits.
    counter.OnWorkerStart();
    // Two alive against a maximum of 1: the worker over the maximum leaves even though the
    // callback says work waits.
    counter.SetMax(1);
    state = counter.TryWorkerExit([] { return true; });
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(counter.GetActive(), 1);
    // The last worker leaves when nothing waits and reports both empty flags.
    state = counter.TryWorkerExit([] { return false; });
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(Word(*state), POOL_STATE_NO_ACTIVE | POOL_STATE_NO_THREAD);
}
