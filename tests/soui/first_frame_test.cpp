// Work that waits for the first frame on the screen: held while no shown
// window has presented one, then run from the loop, in order, one task a
// turn, never from inside the call that asks.

#include "soui_fixture.h"

#include <string>
#include <vector>

#include "win/message_loop.h"

using namespace SOUI;

namespace {

constexpr UINT WM_BETWEEN_TASKS = WM_USER + 91;

class RecordingHost : public SHostWnd {
public:
    RecordingHost() : SHostWnd(L"LAYOUT:main") {}
    std::vector<std::string>* log = nullptr;

    bool ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        if (msg == WM_BETWEEN_TASKS) {
            log->push_back("message");
            return true;
        }
        return SHostWnd::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
    }
};

class FirstFrameTest : public SouiTest {
protected:
    void SetUp() override
    {
        SouiTest::SetUp();
        backend->ForgetFirstFrame();
    }
};

TEST_F(FirstFrameTest, TasksWaitForAShownWindowsFrameAndRunInOrderOneATurn)
{
    std::vector<std::string> log;
    RecordingHost host;
    host.log = &log;
    ASSERT_NE(host.Create(), nullptr);
    backend->CallAfterFirstFrame([&] {
        log.push_back("first");
        // Served before the next task: the loop turns between them.
        PostMessageW(host.m_hWnd, WM_BETWEEN_TASKS, 0, 0);
    });
    backend->CallAfterFirstFrame([&] { log.push_back("second"); });
    backend->Pump();
    host.UpdateWindow();
    backend->Pump();
    EXPECT_TRUE(log.empty()) << "a hidden window's frame is not on the screen";

    host.ShowWindow(SW_SHOWNORMAL);
    backend->Pump();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "message", "second"}));

    // Once a frame is shown, what is asked runs on the loop's next turn.
    backend->CallAfterFirstFrame([&] { log.push_back("later"); });
    EXPECT_EQ(log.size(), 3u) << "never from inside the call";
    backend->Pump();
    EXPECT_EQ(log.back(), "later");
}

TEST_F(FirstFrameTest, ATaskThatAsksForAnotherGetsItOnALaterTurn)
{
    std::vector<std::string> log;
    RecordingHost host;
    host.log = &log;
    CreateAndShow(host);
    backend->CallAfterFirstFrame([&] {
        log.push_back("outer");
        backend->CallAfterFirstFrame([&] { log.push_back("inner"); });
        EXPECT_EQ(log.size(), 1u);
    });
    backend->Pump();
    EXPECT_EQ(log, (std::vector<std::string>{"outer", "inner"}));
}

} // namespace
