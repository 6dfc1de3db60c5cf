#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "sys/top_windows.h"
#include "test_window.h"
#include "wait.h"

using namespace std::chrono_literals;

namespace {

// A window on a thread of its own that serves messages until stopped, or
// never pumps at all (a hung window).
class WindowThread {
public:
    WindowThread(const wchar_t* title, bool pumps) : m_pumps(pumps)
    {
        m_thread = std::thread([this, title] {
            wintest::Handler handler;
            HWND w = wintest::MakeWindow(&handler, nullptr, title);
            m_hwnd = w;
            // A hung window's thread serves nothing while it waits.
            const auto stopped = [this] { return m_stop.load(); };
            if (m_pumps)
                testsupport::PumpUntil(stopped);
            else
                testsupport::WaitFor(stopped);
            if (m_pumps)
                DestroyWindow(w);
        });
        testsupport::WaitFor([this] { return m_hwnd.load() != nullptr; });
    }
    ~WindowThread()
    {
        m_stop = true;
        m_thread.join();
    }
    HWND Get() const { return m_hwnd; }

private:
    bool m_pumps;
    std::atomic<bool> m_stop{false};
    std::atomic<HWND> m_hwnd{nullptr};
    std::thread m_thread;
};

} // namespace

TEST(WindowHelpers, ActivateWindowWaitEnds)
{
    wintest::Handler handler;
    HWND w = wintest::MakeWindow(&handler, nullptr, L"wait");
    ShowWindow(w, SW_MINIMIZE);

    EXPECT_TRUE(ActivateWindowWait(w, HWND_TOP, 0, nullptr)); // no wait at all
    EXPECT_FALSE(IsIconic(w));

    // The window is in front, so only the cancel can make the wait fail.
    ASSERT_EQ(GetForegroundWindow(), w);
    const std::uint8_t cancelled = 1;
    EXPECT_FALSE(ActivateWindowWait(w, HWND_TOP, 10000, &cancelled));

    const std::uint8_t running = 0;
    EXPECT_TRUE(ActivateWindowWait(w, HWND_TOP, 10000, &running));

    EXPECT_TRUE(ActivateWindowTop(w));
    EXPECT_EQ(win::WindowZOrder().front(), w);
    HideWindow(w);
    EXPECT_FALSE(IsWindowVisible(w));
    EXPECT_TRUE(IsIconic(w));
    EXPECT_FALSE(FindAndActivateWindow(L"NoSuchClass", L"", 0));
    EXPECT_TRUE(FindAndActivateWindow(L"TestWindow", L"wait", 0));
    EXPECT_EQ(GetForegroundWindow(), w);
    DestroyWindow(w);
}

TEST(WindowHelpers, PlacingAndParents)
{
    wintest::Handler handler;
    HWND ref = wintest::MakeWindow(&handler, nullptr, L"ref");
    HWND w = wintest::MakeWindow(&handler, nullptr, L"moved");
    MoveWindow(ref, 0, 0, 800, 600, TRUE);
    for (std::uint8_t async : {0, 1}) {
        MoveWindow(w, 7, 9, 200, 100, TRUE);
        EXPECT_TRUE(CenterWindowOver(ref, w, async));
        RECT r;
        GetWindowRect(w, &r);
        EXPECT_EQ(r.left, 300) << int(async);
        EXPECT_EQ(r.top, 250) << int(async);
        EXPECT_EQ(r.right - r.left, 200) << int(async);
        EXPECT_EQ(r.bottom - r.top, 100) << int(async);
    }

    EXPECT_EQ(SetParentWindow(w, ref), nullptr);
    EXPECT_EQ(GetParent(w), ref);
    EXPECT_EQ(SetParentWindow(w, ref), ref); // same parent: nothing changes
    EXPECT_EQ(GetParent(w), ref);
    EXPECT_EQ(SetParentWindow(w, nullptr), ref);
    EXPECT_EQ(GetParent(w), nullptr);
    DestroyWindow(w);
    DestroyWindow(ref);
}

TEST(WindowHelpers, ReadingWindows)
{
    EXPECT_EQ(GetWindowTitle(nullptr), L"");
    EXPECT_EQ(GetWindowClass(nullptr), L"");
    wintest::Handler handler;
    HWND w = wintest::MakeWindow(&handler, nullptr, L"Title ü");
    EXPECT_EQ(GetWindowTitle(w), L"Title ü");
    EXPECT_EQ(GetWindowTitleA(w), "Title ü");
    EXPECT_EQ(GetWindowClass(w), L"TestWindow");
    EXPECT_EQ(GetWindowClassA(w), "TestWindow");
    EXPECT_EQ(GetWindowTitleTimeout(w, 100), L"Title ü");
    DestroyWindow(w);

    {
        WindowThread answering(L"answers", true);
        EXPECT_EQ(GetWindowTitle(answering.Get()), L"answers");
        EXPECT_EQ(GetWindowTitleTimeout(answering.Get(), 2000), L"answers");
    }
    {
        // Only the time-out can end this wait: the window's thread never answers.
        WindowThread hung(L"hung", false);
        EXPECT_EQ(GetWindowTitleTimeout(hung.Get(), 100), L"");
    }
}

TEST(WindowHelpers, SystemQuestions)
{
    EXPECT_FALSE(IsWow64());
    std::uint32_t flags = 99;
    IsInternetConnected(&flags);
    EXPECT_EQ(flags, 0u);

    EXPECT_FALSE(ReleaseSemaphoreRetry(nullptr, 1, nullptr));
    HANDLE sem = CreateSemaphoreW(nullptr, 1, 1, nullptr);
    ASSERT_NE(sem, nullptr);
    EXPECT_FALSE(ReleaseSemaphore(sem, 1, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_TOO_MANY_POSTS);
    // Full: the release waits until another thread takes a count. It can
    // only succeed after the take, so it must see the flag set before it.
    std::atomic<bool> taking{false};
    auto release = std::async(std::launch::async, [&] {
        LONG previous = -1;
        const bool ok = ReleaseSemaphoreRetry(sem, 1, &previous);
        return std::make_pair(ok ? previous : -2, taking.load());
    });
    taking = true;
    EXPECT_EQ(WaitForSingleObject(sem, 1000), WAIT_OBJECT_0);
    ASSERT_EQ(release.wait_for(testsupport::kWaitBound), std::future_status::ready);
    EXPECT_EQ(release.get(), std::make_pair(LONG{0}, true));
    EXPECT_EQ(WaitForSingleObject(sem, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(sem, 10), WAIT_TIMEOUT);
    EXPECT_TRUE(CloseHandle(sem));
    EXPECT_FALSE(ReleaseSemaphoreRetry(sem, 1, nullptr)); // closed: another failure, no retries
}
