/*
 * Tests window messaging between windows made by wintest::MakeWindow, whose procedures call the
 * given Handler. The tests cover cross-thread sends that block until the owner pumps and
 * same-thread sends that are direct calls. They also cover sends served in nested loops, sends
 * that return when the target or its thread goes, and the order of posts, destruction and
 * quitting. Replaced procedures and FindWindowW are covered as well. SendFromWaitingThread, Ready
 * and PumpUntil come from test_window.h.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

#include "test_window.h"

using namespace wintest;
using testsupport::kWaitBound;
using testsupport::PumpUntil;

namespace {

// Private message numbers above WM_USER, which no system message uses.
constexpr UINT WM_PING = WM_USER + 1;
constexpr UINT WM_NEST = WM_USER + 2;

} // namespace

TEST(Messaging, CrossThreadSendBlocksUntilTheOwnerHandlesIt)
{
    std::atomic<int> handledOn{0};
    // The handler records the thread it ran on and doubles wParam, so the 21 sent comes back as
    // 42.
    Handler handler = [&](HWND, UINT msg, WPARAM wParam, LPARAM) -> LRESULT {
        if (msg == WM_PING) {
            handledOn = static_cast<int>(GetCurrentThreadId());
            return static_cast<LRESULT>(wParam * 2);
        }
        return 0;
    };
    HWND hwnd = MakeWindow(&handler);
    ASSERT_NE(hwnd, nullptr);
    bool waiting = false;
    auto reply = SendFromWaitingThread(hwnd, WM_PING, 21, waiting);

    // Nobody pumps yet: the sender waits and has no reply.
    EXPECT_TRUE(waiting);
    // No one pumps yet, so the send still has no reply; the check only proves the sender did not
    // run the handler itself.
    EXPECT_FALSE(Ready(reply));
    // Pumping on the owner thread is what serves the waiting send.
    ASSERT_TRUE(PumpUntil([&] { return Ready(reply); }));
    EXPECT_EQ(reply.get(), 42);
    // The handler ran on this thread, which owns the window, and not on the sender's.
    EXPECT_EQ(handledOn.load(), static_cast<int>(GetCurrentThreadId()));
    DestroyWindow(hwnd);
}

TEST(Messaging, SameThreadSendIsADirectCall)
{
    int depth = 0;
    Handler handler = [&](HWND h, UINT msg, WPARAM wParam, LPARAM) -> LRESULT {
        if (msg != WM_PING)
            return DefWindowProcW(h, msg, 0, 0);
        ++depth;
        // Worked trace: a send with 3 recurses with 2, 1 and 0, raising depth four times. The
        // innermost call returns 4, and each level passes that value up.
        return wParam == 0 ? depth : SendMessageW(h, WM_PING, wParam - 1, 0);
    };
    HWND hwnd = MakeWindow(&handler);
    EXPECT_EQ(SendMessageW(hwnd, WM_PING, 3, 0), 4);
    DestroyWindow(hwnd);
}

TEST(Messaging, SentMessagesAreServedInsideANestedLoop)
{
    std::future<LRESULT> reply;
    bool servedWhileNested = false;
    bool nested = false;
    HWND hwnd = nullptr;
    Handler handler = [&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
        if (msg == WM_NEST) {
            // A modal loop of its own, as a dialog runs.
            nested = true;
            // The send comes from another thread while this handler sits in its own loop, so it
            // can be served only inside that loop.
            reply = std::async(std::launch::async, [&] { return SendMessageW(hwnd, WM_PING, 0, 0); });
            MSG m;
            // The loop ends on WM_NULL, or when GetMessageW returns 0 for a quit.
            while (GetMessageW(&m, nullptr, 0, 0) && m.message != WM_NULL)
                DispatchMessageW(&m);
            nested = false;
            return 0;
        }
        if (msg == WM_PING) {
            servedWhileNested = nested;
            PostMessageW(hwnd, WM_NULL, 0, 0); // ends the nested loop
            return 7;
        }
        return 0;
    };
    hwnd = MakeWindow(&handler);
    PostMessageW(hwnd, WM_NEST, 0, 0);
    // valid() comes first, because reply is assigned only once WM_NEST has been dispatched.
    ASSERT_TRUE(PumpUntil([&] { return reply.valid() && Ready(reply); }));
    EXPECT_TRUE(servedWhileNested);
    EXPECT_EQ(reply.get(), 7);
    DestroyWindow(hwnd);
}

TEST(Messaging, SendReturnsWhenTheWindowIsDestroyedWhileTheSenderWaits)
{
    std::atomic<bool> handled{false};
    Handler handler = [&](HWND h, UINT msg, WPARAM, LPARAM) -> LRESULT {
        if (msg == WM_PING)
            handled = true;
        return DefWindowProcW(h, msg, 0, 0);
    };
    HWND hwnd = MakeWindow(&handler);
    bool waiting = false;
    // The window is destroyed while the sender waits; the send must then return 0 without the
    // handler ever seeing WM_PING.
    auto reply = SendFromWaitingThread(hwnd, WM_PING, 0, waiting);
    EXPECT_TRUE(waiting) << "the sender never waited";
    DestroyWindow(hwnd);
    ASSERT_TRUE(Ready(reply, kWaitBound));
    EXPECT_EQ(reply.get(), 0);
    EXPECT_FALSE(handled);
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST(Messaging, SendReturnsWhenTheOwnerThreadEnds)
{
    std::promise<HWND> created;
    std::promise<void> release;
    // The owner thread ends without destroying its window; the waiting send must still return, and
    // the window must be gone afterwards.
    std::thread owner([&] {
        Handler handler;
        created.set_value(MakeWindow(&handler));
        release.get_future().wait();
        // Ends without destroying its window.
    });
    HWND hwnd = created.get_future().get();
    bool waiting = false;
    auto reply = SendFromWaitingThread(hwnd, WM_PING, 0, waiting);
    EXPECT_TRUE(waiting) << "the sender never waited";
    release.set_value();
    owner.join();
    ASSERT_TRUE(Ready(reply, kWaitBound));
    EXPECT_FALSE(IsWindow(hwnd));
    // A send to a handle that no longer exists returns 0.
    EXPECT_EQ(SendMessageW(hwnd, WM_PING, 0, 0), 0);
}

TEST(Messaging, TwoThreadsSendingToEachOtherDoNotDeadlock)
{
    std::promise<HWND> created;
    std::atomic<bool> stop{false};
    HWND mine = nullptr;
    Handler mineHandler = [&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT { return msg == WM_PING ? 1 : 0; };
    mine = MakeWindow(&mineHandler);
    std::thread other([&] {
        Handler handler = [&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
            // Calls back into the first thread while that one waits on us.
            return msg == WM_PING ? 10 + SendMessageW(mine, WM_PING, 0, 0) : 0;
        };
        HWND h = MakeWindow(&handler);
        created.set_value(h);
        // The other thread keeps pumping until stop, so it can serve the send from this thread.
        PumpUntil([&] { return stop.load(); });
        DestroyWindow(h);
    });
    HWND theirs = created.get_future().get();
    // A deferred task runs on this thread at get(), so the main thread is the one that waits in
    // SendMessageW.
    auto reply = std::async(std::launch::deferred, [&] { return SendMessageW(theirs, WM_PING, 0, 0); });
    EXPECT_EQ(reply.get(), 11);
    stop = true;
    other.join();
    DestroyWindow(mine);
}

TEST(Messaging, PostsAreFifoAndPostsToGoneWindowsAreDropped)
{
    std::vector<WPARAM> seen;
    Handler handler = [&](HWND h, UINT msg, WPARAM wParam, LPARAM) -> LRESULT {
        if (msg == WM_PING)
            seen.push_back(wParam);
        return DefWindowProcW(h, msg, 0, 0);
    };
    HWND a = MakeWindow(&handler);
    HWND b = MakeWindow(&handler);
    // The three posts come from another thread and must arrive at a in the order they were posted.
    std::thread poster([&] {
        for (WPARAM i = 1; i <= 3; ++i)
            EXPECT_TRUE(PostMessageW(a, WM_PING, i, 0));
    });
    poster.join();
    PostMessageW(b, WM_PING, 99, 0);
    // The post still waiting for b is dropped with b, and a post to the destroyed handle fails.
    DestroyWindow(b); // its waiting post goes with it
    EXPECT_FALSE(PostMessageW(b, WM_PING, 100, 0));
    // Everything was posted before: one pass serves all of it.
    win::PumpPendingMessages();
    EXPECT_EQ(seen, (std::vector<WPARAM>{1, 2, 3}));
    DestroyWindow(a);
}

TEST(Messaging, HandlesAreNeverReused)
{
    Handler handler;
    HWND first = MakeWindow(&handler);
    DestroyWindow(first);
    // Across 100 make-and-destroy rounds no new window reuses the destroyed handle.
    for (int i = 0; i < 100; ++i) {
        HWND next = MakeWindow(&handler);
        EXPECT_NE(next, first);
        DestroyWindow(next);
    }
    EXPECT_FALSE(IsWindow(first));
}

TEST(Messaging, DestroySendsDestroyThenNcDestroyChildrenFirstAndReleasesTheHandle)
{
    std::vector<std::pair<HWND, UINT>> seen;
    Handler handler = [&](HWND h, UINT msg, WPARAM, LPARAM) -> LRESULT {
        if (msg == WM_DESTROY || msg == WM_NCDESTROY) {
            EXPECT_TRUE(IsWindow(h));
            seen.emplace_back(h, msg);
        }
        return DefWindowProcW(h, msg, 0, 0);
    };
    HWND parent = MakeWindow(&handler);
    HWND child = MakeWindow(&handler, parent);
    EXPECT_EQ(GetParent(child), parent);
    DestroyWindow(parent);
    // WM_DESTROY reaches the parent before its child, while WM_NCDESTROY reaches the child first.
    // The handler's IsWindow check shows that the handle is still valid during both messages.
    EXPECT_EQ(seen, (std::vector<std::pair<HWND, UINT>>{
                        {parent, WM_DESTROY}, {child, WM_DESTROY}, {child, WM_NCDESTROY}, {parent, WM_NCDESTROY}}));
    EXPECT_FALSE(IsWindow(child));
}

TEST(Messaging, ReplacedProcedureReceivesMessagesAndCanChainToTheOldOne)
{
    // previous is static so the capture-free lambda below can reach it and still convert to a
    // WNDPROC.
    static WNDPROC previous = nullptr;
    Handler handler = [&](HWND h, UINT msg, WPARAM, LPARAM) -> LRESULT {
        return msg == WM_PING ? 5 : DefWindowProcW(h, msg, 0, 0);
    };
    HWND hwnd = MakeWindow(&handler);
    WNDPROC sub = [](HWND h, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
        return 100 + CallWindowProcW(previous, h, msg, w, l);
    };
    previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(sub)));
    EXPECT_EQ(GetWindowLongPtrW(hwnd, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(sub));
    // 105 is the 100 added by the new procedure plus the 5 from the old one it chains to.
    EXPECT_EQ(SendMessageW(hwnd, WM_PING, 0, 0), 105);
    PostMessageW(hwnd, WM_PING, 0, 0);
    MSG m;
    ASSERT_TRUE(PeekMessageW(&m, hwnd, 0, 0, PM_REMOVE));
    // A posted message, when dispatched, goes through the replaced procedure as well.
    EXPECT_EQ(DispatchMessageW(&m), 105);
    // The old procedure is put back before the window is destroyed.
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    DestroyWindow(hwnd);
}

TEST(Messaging, QuitEndsTheLoopWithItsCodeAfterEarlierPosts)
{
    int pings = 0;
    Handler handler = [&](HWND h, UINT msg, WPARAM, LPARAM) -> LRESULT {
        if (msg == WM_PING)
            ++pings;
        return DefWindowProcW(h, msg, 0, 0);
    };
    HWND hwnd = MakeWindow(&handler);
    PostMessageW(hwnd, WM_PING, 0, 0);
    // The quit is posted between two pings, yet both pings are handled before RunMessageLoop
    // returns the quit's code.
    PostQuitMessage(3);
    PostMessageW(hwnd, WM_PING, 0, 0);
    EXPECT_EQ(win::RunMessageLoop(), 3);
    EXPECT_EQ(pings, 2);
    DestroyWindow(hwnd);
}

TEST(Messaging, FindWindowMatchesClassAndTitle)
{
    Handler handler;
    HWND hwnd = MakeWindow(&handler, nullptr, L"Finder title");
    // Windows from MakeWindow have the class L"TestWindow"; a null title matches any title.
    EXPECT_EQ(FindWindowW(L"TestWindow", L"Finder title"), hwnd);
    EXPECT_EQ(FindWindowW(L"TestWindow", L"other"), nullptr);
    EXPECT_EQ(FindWindowW(L"Nope", nullptr), nullptr);
    DestroyWindow(hwnd);
    EXPECT_EQ(FindWindowW(L"TestWindow", L"Finder title"), nullptr);
}
