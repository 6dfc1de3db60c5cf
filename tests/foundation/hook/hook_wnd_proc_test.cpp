/*
 * Tests CqHookWndProc, an object that subclasses one window either with a handler passed to Hook
 * or through its virtual OnHookMessage via HookWindow, and that unhooks when destroyed. Hooks run
 * in ascending address order. A 0 answers 0 and skips later hooks, 1 passes the message on, and
 * any other value becomes the answer unless a later hook passes the message on. The last test
 * mixes an object hook with a registry hook on the same window and removes them in both orders.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "hook/hook_registry.h"
#include "hook/hook_wnd_proc.h"
#include "hook_test_support.h"

using namespace hooktest;

namespace {

// Answers WM_PING with a set result and counts the pings it saw.
class PingHook : public CqHookWndProc {
public:
    // Other messages get 1 so that creation and destruction traffic passes through, and only
    // WM_PING is counted.
    LRESULT OnHookMessage(HWND, UINT message, WPARAM, LPARAM) override
    {
        if (message != WM_PING)
            return 1;
        ++pings;
        return result;
    }
    LRESULT result = 1;
    int pings = 0;
};

} // namespace

TEST(CqHookWndProc, TheDefaultHookLetsEveryMessageThrough)
{
    CountingWindow window;
    {
        // Constructing the hook with a window subclasses it at once, and the default OnHookMessage
        // lets the ping reach the window's own procedure unchanged.
        CqHookWndProc hook(window.Wnd());
        EXPECT_TRUE(window.Subclassed());
        EXPECT_EQ(window.Ping(), kOwnResult);
        EXPECT_EQ(window.OwnPings(), 1);
    }
    EXPECT_FALSE(window.Subclassed());
}

TEST(CqHookWndProc, HookResultsSteerTheChainInAddressOrder)
{
    struct Case {
        LRESULT first;
        LRESULT second;
        LRESULT result;
        int secondPings;
        bool ownRuns;
    };
    // Each row gives the first result, the second result, the answer, the second hook's pings and
    // whether the own procedure ran; {0, 1} shows a 0 skipping the second hook, and {2, 1} shows a
    // later 1 overriding an earlier 2.
    const std::vector<Case> cases = {
        {1, 1, kOwnResult, 1, true}, {0, 1, 0, 0, false}, {2, 1, kOwnResult, 1, true},
        {1, 2, 2, 1, false},         {1, 0, 0, 1, false},
    };
    for (std::size_t n = 0; n < cases.size(); ++n) {
        const Case& c = cases[n];
        CountingWindow window;
        PingHook hooks[2]; // hooks[0] has the lower address and runs first
        hooks[0].result = c.first;
        hooks[1].result = c.second;
        // hooks[1] hooks first, so the order seen must come from the objects' addresses, not from
        // the order of hooking.
        ASSERT_EQ(hooks[1].HookWindow(window.Wnd()), 0);
        ASSERT_EQ(hooks[0].HookWindow(window.Wnd()), 0);
        EXPECT_EQ(window.Ping(), c.result) << "case " << n;
        EXPECT_EQ(hooks[0].pings, 1) << "case " << n;
        EXPECT_EQ(hooks[1].pings, c.secondPings) << "case " << n;
        EXPECT_EQ(window.OwnPings(), c.ownRuns ? 1 : 0) << "case " << n;
    }
}

TEST(CqHookWndProc, RefusedHooksChangeNothing)
{
    CountingWindow window;
    CountingWindow other;
    HWND gone = CountingWindow().Wnd();
    int called = 0;
    WndHookFunc count = [&](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
        called += message == WM_PING;
        return 1;
    };
    CqHookWndProc hook;
    // A destroyed window and a null window are refused; once hooked, the object also refuses
    // another window and a second hook of the same window.
    EXPECT_EQ(hook.Hook(gone, count), -1);
    EXPECT_EQ(hook.Hook(nullptr, count), -1);
    ASSERT_EQ(hook.Hook(window.Wnd(), count), 0);
    EXPECT_EQ(hook.Hook(other.Wnd(), count), -1);
    EXPECT_EQ(hook.Hook(window.Wnd(), count), -1);
    EXPECT_FALSE(other.Subclassed());
    window.Ping();
    other.Ping();
    // Only window's ping reaches count: the refused hooks installed nothing, and other was never
    // subclassed.
    EXPECT_EQ(called, 1);
}

TEST(CqHookWndProc, AHookMayEndItselfWhileItRuns)
{
    CountingWindow window;
    auto hook = std::make_unique<PingHook>();
    auto self = std::make_unique<CqHookWndProc>();
    ASSERT_EQ(hook->HookWindow(window.Wnd()), 0);
    ASSERT_EQ(self->Hook(window.Wnd(),
                         [&](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
                             if (message == WM_PING) {
                                 // Destroying self frees the object whose handler is running, and
                                 // hook.reset removes the other hook too, so no subclassing
                                 // remains afterwards.
                                 self.reset();
                                 hook.reset();
                             }
                             return 1;
                         }),
              0);
    // Whichever of the two runs first, the message still reaches the window.
    EXPECT_EQ(window.Ping(), kOwnResult);
    EXPECT_EQ(window.OwnPings(), 1);
    EXPECT_EQ(self, nullptr);
    EXPECT_FALSE(window.Subclassed());
}

TEST(CqHookWndProc, AHookEndsWithItsWindow)
{
    PingHook hook;
    {
        CountingWindow window;
        ASSERT_EQ(hook.HookWindow(window.Wnd()), 0);
    }
    CountingWindow next;
    // The object's hook ended with the first window, so hooking another succeeds instead of being
    // refused as already hooked; pings counts only the new window's ping.
    ASSERT_EQ(hook.HookWindow(next.Wnd()), 0);
    next.Ping();
    EXPECT_EQ(hook.pings, 1);
}

// An object hook and a registry hook on one window, removed in either order:
// the remaining hook keeps working and the window never goes dead.
TEST(CqHookWndProc, MixedHooksRemovedInEitherOrderKeepTheWindowAlive)
{
    struct Case {
        bool objectFirst;  // which one subclasses first
        bool unhookObject; // which one goes first
    };
    for (const Case c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << "object first " << c.objectFirst << ", unhook object " << c.unhookObject);
        CountingWindow window;
        auto object = std::make_unique<PingHook>();
        HWND id = nullptr;
        int registryPings = 0;
        // The registry hook's pre handler counts pings and returns 1, so both hooks always pass
        // the ping on to the window.
        auto hookRegistry = [&] {
            HookWndProc(
                &id, window.Wnd(),
                [&](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
                    registryPings += message == WM_PING;
                    return 1;
                },
                WndHookFunc());
        };
        // The order of subclassing varies independently of the order of removal, which gives the
        // four cases.
        if (c.objectFirst) {
            object->HookWindow(window.Wnd());
            hookRegistry();
        } else {
            hookRegistry();
            object->HookWindow(window.Wnd());
        }
        EXPECT_EQ(window.Ping(), kOwnResult);

        if (c.unhookObject)
            object.reset();
        else
            UnHookWndProc(&id);
        EXPECT_EQ(window.Ping(), kOwnResult);
        // The registry handler sees both pings only when it is the hook still installed.
        EXPECT_EQ(registryPings, c.unhookObject ? 2 : 1);
        if (object) {
            EXPECT_EQ(object->pings, 2);
        }

        if (c.unhookObject)
            UnHookWndProc(&id);
        else
            object.reset();
        EXPECT_EQ(window.Ping(), kOwnResult);
        // Each of the three pings reached the window's own procedure, including the last one after
        // both hooks are gone.
        EXPECT_EQ(window.OwnPings(), 3);
    }
}
