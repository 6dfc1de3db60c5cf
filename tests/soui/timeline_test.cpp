// The timeline: a host window ticks its per-frame handlers every 10 ms on
// its own timer while it has any, one tick per frame of the test clock.

#include <functional>

#include "soui/timeline.h"
#include "soui_fixture.h"

using namespace SOUI;

namespace {

struct CountingHandler : ITimelineHandler {
    void OnNextFrame() override
    {
        ++ticks;
        if (onTick)
            onTick();
    }
    int ticks = 0;
    std::function<void()> onTick;
};

using TimelineTest = SouiTest;

TEST_F(TimelineTest, TicksOncePerFrameWhileRegistered)
{
    SHostWnd host(L"LAYOUT:main");
    CreateAndShow(host);
    CountingHandler handler;
    ISwndContainer* container = host.GetRoot()->GetContainer();
    ASSERT_TRUE(container->RegisterTimelineHandler(&handler));
    EXPECT_FALSE(container->RegisterTimelineHandler(&handler));
    backend->Advance(kTimelineFrameMs - 1);
    EXPECT_EQ(handler.ticks, 0);
    backend->Advance(1);
    EXPECT_EQ(handler.ticks, 1);
    for (int i = 0; i < 99; ++i)
        backend->Advance(kTimelineFrameMs);
    EXPECT_EQ(handler.ticks, 100);

    ASSERT_TRUE(container->UnregisterTimelineHandler(&handler));
    EXPECT_FALSE(container->UnregisterTimelineHandler(&handler));
    backend->Advance(10 * kTimelineFrameMs);
    EXPECT_EQ(handler.ticks, 100);

    // Back on, the frames count from the new start.
    ASSERT_TRUE(container->RegisterTimelineHandler(&handler));
    backend->Advance(kTimelineFrameMs);
    EXPECT_EQ(handler.ticks, 101);
    container->UnregisterTimelineHandler(&handler);
}

TEST_F(TimelineTest, HandlersLeavingOrJoiningDuringAFrame)
{
    SHostWnd host(L"LAYOUT:main");
    CreateAndShow(host);
    CountingHandler first, second, late;
    // The first takes the second off and brings in a late one.
    first.onTick = [&] {
        host.UnregisterTimelineHandler(&second);
        host.RegisterTimelineHandler(&late);
    };
    host.RegisterTimelineHandler(&first);
    host.RegisterTimelineHandler(&second);
    backend->Advance(kTimelineFrameMs);
    EXPECT_EQ(first.ticks, 1);
    EXPECT_EQ(second.ticks, 0);
    EXPECT_EQ(late.ticks, 0);
    backend->Advance(kTimelineFrameMs);
    EXPECT_EQ(first.ticks, 2);
    EXPECT_EQ(late.ticks, 1);

    // A handler that leaves in its own tick is not called again.
    late.onTick = [&] { host.UnregisterTimelineHandler(&late); };
    backend->Advance(kTimelineFrameMs);
    backend->Advance(kTimelineFrameMs);
    EXPECT_EQ(late.ticks, 2);
    host.UnregisterTimelineHandler(&first);
}

TEST_F(TimelineTest, HandlersBeforeTheWindowWaitForItAndStopWithIt)
{
    SHostWnd host(L"LAYOUT:main");
    CountingHandler handler;
    ASSERT_TRUE(host.RegisterTimelineHandler(&handler));
    backend->Advance(kTimelineFrameMs);
    EXPECT_EQ(handler.ticks, 0);
    CreateAndShow(host);
    backend->Advance(kTimelineFrameMs);
    EXPECT_EQ(handler.ticks, 1);

    host.DestroyWindow();
    backend->Pump();
    backend->Advance(5 * kTimelineFrameMs);
    EXPECT_EQ(handler.ticks, 1);
    host.UnregisterTimelineHandler(&handler);
}

} // namespace
