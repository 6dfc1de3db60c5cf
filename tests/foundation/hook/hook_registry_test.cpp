/*
 * Drives HookWndProc and UnHookWndProc against a CountingWindow to check how hooks steer a
 * message. Each hook has a variable that HookWndProc fills with the hooked window and
 * UnHookWndProc clears back to null. Pre handlers run in ascending order of those variables'
 * addresses, and their results decide both the answer and whether the window's own procedure runs;
 * post handlers follow. The tests also cover refused hooks, hooks removed while handlers run, and
 * hooks that end when their window is destroyed.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "hook/hook_registry.h"
#include "hook_test_support.h"

using namespace hooktest;

namespace {

// A handler that gives `result` for WM_PING (passes on otherwise) and notes its name.
WndHookFunc Handler(std::vector<std::string>& calls, std::string name, LRESULT result)
{
    // The handler keeps copies of name and result but refers to calls, so that vector must outlive
    // every hook made with it.
    return [&calls, name, result](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
        // Any other message gets 1, which passes it on as if the handler were absent, so creation
        // and destruction traffic leave calls untouched.
        if (message != WM_PING)
            return 1;
        calls.push_back(name);
        return result;
    };
}

} // namespace

TEST(HookRegistry, PreHandlerResultsSteerTheMessage)
{
    struct Case {
        std::vector<std::optional<LRESULT>> pre; // nullopt: an empty handler
        LRESULT result;
        bool ownRuns;
        std::vector<std::string> calls;
    };
    // A pre handler returning 0 ends the pre handlers and answers 0. Otherwise the last pre
    // handler called decides: 1 lets the window's own procedure answer, and any other value is the
    // answer itself, as {2, 1} and {1, 2} show. Post handlers run in every case, and an empty pre
    // handler is skipped.
    const std::vector<Case> cases = {
        {{0}, 0, false, {"pre0", "post0"}},
        {{2}, 2, false, {"pre0", "post0"}},
        {{1}, kOwnResult, true, {"pre0", "post0"}},
        {{2, 1}, kOwnResult, true, {"pre0", "pre1", "post0", "post1"}},
        {{1, 2}, 2, false, {"pre0", "pre1", "post0", "post1"}},
        {{0, 1}, 0, false, {"pre0", "post0", "post1"}},
        {{std::nullopt}, kOwnResult, true, {"post0"}},
        {{std::nullopt, 3}, 3, false, {"pre1", "post0", "post1"}},
    };
    for (std::size_t n = 0; n < cases.size(); ++n) {
        const Case& c = cases[n];
        CountingWindow window;
        std::vector<std::string> calls;
        HWND ids[2] = {}; // ascending addresses: ids[0] runs first
        for (std::size_t i = 0; i < c.pre.size(); ++i) {
            WndHookFunc pre = c.pre[i] ? Handler(calls, "pre" + std::to_string(i), *c.pre[i]) : WndHookFunc();
            // Each id starts null; a successful hook returns 0 and writes the hooked window into
            // it, which is what the unhooking below relies on.
            ASSERT_EQ(HookWndProc(&ids[i], window.Wnd(), pre, Handler(calls, "post" + std::to_string(i), 1)), 0);
            EXPECT_EQ(ids[i], window.Wnd());
        }
        EXPECT_EQ(window.Ping(), c.result) << "case " << n;
        EXPECT_EQ(window.OwnPings(), c.ownRuns ? 1 : 0) << "case " << n;
        EXPECT_EQ(calls, c.calls) << "case " << n;
        // Unhooking every id must give the window back its own procedure, which the Subclassed
        // check confirms.
        for (HWND& id : ids)
            EXPECT_EQ(UnHookWndProc(&id), 0);
        EXPECT_FALSE(window.Subclassed()) << "case " << n;
    }
}

TEST(HookRegistry, APostHandlerReturningZeroEndsThePostHandlersButNotTheResult)
{
    CountingWindow window;
    std::vector<std::string> calls;
    HWND ids[3] = {};
    for (int i = 0; i < 3; ++i)
        HookWndProc(&ids[i], window.Wnd(), WndHookFunc(), Handler(calls, "post" + std::to_string(i), i == 1 ? 0 : 7));
    EXPECT_EQ(window.Ping(), kOwnResult);
    EXPECT_EQ(calls, (std::vector<std::string>{"post0", "post1"}));
}

TEST(HookRegistry, TheWindowIsRestoredWithItsLastHookAndCanBeHookedAgain)
{
    CountingWindow window;
    std::vector<std::string> calls;
    HWND first = nullptr;
    HWND second = nullptr;
    // Two hooks on one window: the window stays subclassed until the last of them is removed.
    HookWndProc(&first, window.Wnd(), Handler(calls, "first", 1), WndHookFunc());
    HookWndProc(&second, window.Wnd(), Handler(calls, "second", 1), WndHookFunc());

    EXPECT_EQ(UnHookWndProc(&first), 0);
    // Unhooking clears the variable, so first can hook again further down.
    EXPECT_EQ(first, nullptr);
    EXPECT_TRUE(window.Subclassed());
    EXPECT_EQ(window.Ping(), kOwnResult);
    EXPECT_EQ(calls, (std::vector<std::string>{"second"}));

    EXPECT_EQ(UnHookWndProc(&second), 0);
    EXPECT_FALSE(window.Subclassed());
    window.Ping();
    EXPECT_EQ(calls.size(), 1u);
    // The first ping passed through second's 1 and the second ping met no hook, so the own
    // procedure counts both.
    EXPECT_EQ(window.OwnPings(), 2);

    // A window restored this way takes a new hook, and that handler's 5 becomes the answer.
    ASSERT_EQ(HookWndProc(&first, window.Wnd(), Handler(calls, "again", 5), WndHookFunc()), 0);
    EXPECT_TRUE(window.Subclassed());
    EXPECT_EQ(window.Ping(), 5);
    EXPECT_EQ(calls.back(), "again");
    UnHookWndProc(&first);
}

TEST(HookRegistry, RefusedHooksAndEmptyUnhooksChangeNothing)
{
    CountingWindow window;
    CountingWindow other;
    std::vector<std::string> calls;
    HWND gone = CountingWindow().Wnd(); // destroyed at once

    HWND busy = other.Wnd(); // not 0: refused, handlers dropped
    EXPECT_EQ(HookWndProc(&busy, window.Wnd(), Handler(calls, "pre", 1), Handler(calls, "post", 1)), -1);
    HWND unused = nullptr;
    // A window that no longer exists, a null window and a null variable pointer are each refused
    // with -1.
    EXPECT_EQ(HookWndProc(&unused, gone, Handler(calls, "pre", 1), WndHookFunc()), -1);
    EXPECT_EQ(HookWndProc(&unused, nullptr, Handler(calls, "pre", 1), WndHookFunc()), -1);
    EXPECT_EQ(HookWndProc(nullptr, window.Wnd(), Handler(calls, "pre", 1), WndHookFunc()), -1);
    // A refused hook leaves its variable as it was and installs neither handler, so the ping below
    // records no calls.
    EXPECT_EQ(unused, nullptr);
    EXPECT_EQ(busy, other.Wnd());
    EXPECT_FALSE(window.Subclassed());
    window.Ping();
    EXPECT_TRUE(calls.empty());

    // Unhooking what is not hooked returns 0 and leaves the variable alone.
    EXPECT_EQ(UnHookWndProc(&unused), 0);
    EXPECT_EQ(UnHookWndProc(&busy), 0);
    EXPECT_EQ(busy, other.Wnd());
    EXPECT_EQ(UnHookWndProc(nullptr), 0);

    // Hooking twice with one variable is refused too.
    HWND id = nullptr;
    ASSERT_EQ(HookWndProc(&id, window.Wnd(), Handler(calls, "once", 1), WndHookFunc()), 0);
    EXPECT_EQ(HookWndProc(&id, window.Wnd(), Handler(calls, "twice", 1), WndHookFunc()), -1);
    window.Ping();
    // Only the first handler was installed, so the ping records "once" alone.
    EXPECT_EQ(calls, (std::vector<std::string>{"once"}));
    UnHookWndProc(&id);
}

TEST(HookRegistry, AHandlerMayUnhookItselfAndOthersWhileTheHandlersRun)
{
    CountingWindow window;
    std::vector<std::string> calls;
    HWND ids[3] = {};
    // The first removes itself and the third; the second stays.
    HookWndProc(
        &ids[0], window.Wnd(),
        [&](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
            if (message == WM_PING) {
                calls.push_back("pre0");
                // Removing its own hook mid-message also drops post0, and removing ids[2] before
                // its turn keeps pre2 and post2 from running, as the expected calls show.
                UnHookWndProc(&ids[0]);
                UnHookWndProc(&ids[2]);
            }
            return 1;
        },
        Handler(calls, "post0", 1));
    HookWndProc(&ids[1], window.Wnd(), Handler(calls, "pre1", 1), Handler(calls, "post1", 1));
    HookWndProc(&ids[2], window.Wnd(), Handler(calls, "pre2", 1), Handler(calls, "post2", 1));

    EXPECT_EQ(window.Ping(), kOwnResult);
    // pre1 still runs after the removals, and its 1 lets the window answer.
    EXPECT_EQ(calls, (std::vector<std::string>{"pre0", "pre1", "post1"}));
    EXPECT_EQ(ids[0], nullptr);
    EXPECT_EQ(ids[2], nullptr);
    EXPECT_TRUE(window.Subclassed());

    // The last hook removes itself: the message still reaches the window once.
    calls.clear();
    // ids[1] is unhooked and hooked again so that the window holds a single hook, which then
    // removes itself.
    UnHookWndProc(&ids[1]);
    HookWndProc(
        &ids[1], window.Wnd(),
        [&](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
            if (message == WM_PING)
                UnHookWndProc(&ids[1]);
            return 1;
        },
        Handler(calls, "post1", 1));
    EXPECT_EQ(window.Ping(), kOwnResult);
    // The removed hook's post handler never runs, while the own procedure counts this ping on top
    // of the earlier one.
    EXPECT_EQ(window.OwnPings(), 2);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(window.Subclassed());
}

TEST(HookRegistry, HooksEndWithTheirWindow)
{
    auto captured = std::make_shared<int>(0);
    std::vector<UINT> seen;
    HWND id = nullptr;
    {
        CountingWindow window;
        HookWndProc(
            &id, window.Wnd(),
            [&seen, captured](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
                seen.push_back(message);
                return 1;
            },
            WndHookFunc());
        // While the window is hooked, the handler's copy of captured is its only other owner, so
        // the count is 2.
        EXPECT_EQ(captured.use_count(), 2);
    }
    // The handlers saw the window go and were released with it.
    ASSERT_FALSE(seen.empty());
    // The hook saw the window's messages up to WM_NCDESTROY, the last one delivered before it
    // ended.
    EXPECT_EQ(seen.back(), WM_NCDESTROY);
    EXPECT_EQ(captured.use_count(), 1);

    // The hook is over: unhooking clears the variable, which can hook again.
    EXPECT_EQ(UnHookWndProc(&id), 0);
    EXPECT_EQ(id, nullptr);
    CountingWindow next;
    std::vector<std::string> calls;
    // Reusing id for another window works only because the unhook above cleared it; a non-null
    // variable is refused.
    EXPECT_EQ(HookWndProc(&id, next.Wnd(), Handler(calls, "next", 1), WndHookFunc()), 0);
    next.Ping();
    EXPECT_EQ(calls, (std::vector<std::string>{"next"}));
    UnHookWndProc(&id);
}
