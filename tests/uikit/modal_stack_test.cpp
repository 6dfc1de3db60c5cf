// The modal stack on a fake window system, with fake dialogs that end the
// way real ones do: closing one removes it from the stack.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "uikit/mgr_modal_stack.h"

namespace {

// Tests CMgrModalStack against FakeWindows, an IModalWindowSystem over a map from handles to
// enabled, visible and minimised flags that logs every EnableWindow call, and against FakeDlg,
// whose CloseDlg logs the close, sets its end code and removes the dialog from the stack. The
// fixture registers two application windows and prepares dialogs A, B and C; tests push dialogs by
// letter and check which dialogs get closed, how many remain, whether the application windows are
// enabled, and which window counts as the top. Removal and top-window behaviour are table-driven,
// each row on a fresh fixture.
HWND H(std::uintptr_t n) { return reinterpret_cast<HWND>(n); }
// Returned by GetDesktopWindow; GetTopWindow falls back to it when no dialog or window is shown.
const HWND kDesktop = H(0xDE5C);

struct FakeWindows : IModalWindowSystem {
    // The default State is enabled, visible and not minimised, which is what assigning {} gives a
    // window.
    struct State {
        bool enabled = true;
        bool visible = true;
        bool iconic = false;
    };
    std::map<HWND, State> windows;
    std::vector<std::pair<HWND, bool>> enableCalls;

    void EnableWindow(HWND hwnd, bool enable) override
    {
        enableCalls.emplace_back(hwnd, enable);
        // operator[] creates the entry if the handle is unknown, so enabling a missing window
        // makes IsWindow true for it.
        windows[hwnd].enabled = enable;
    }
    bool IsWindow(HWND hwnd) override { return windows.count(hwnd) != 0; }
    // IsWindow is checked first so that looking up an unknown handle does not insert it.
    bool IsWindowVisible(HWND hwnd) override { return IsWindow(hwnd) && windows[hwnd].visible; }
    bool IsIconic(HWND hwnd) override { return IsWindow(hwnd) && windows[hwnd].iconic; }
    HWND GetDesktopWindow() override { return kDesktop; }
};

struct FakeDlg : IDlgRecall {
    FakeDlg(CMgrModalStack& s, std::vector<std::string>& l, std::string n, HWND h)
        : stack(s), log(l), name(std::move(n)), hwnd(h)
    {
    }
    int CloseDlg() override
    {
        log.push_back("close " + name);
        endCode = DLG_CODE_RECALL_CLOSED;
        stack.RemoveDialog(this); // as EndDialog does
        return DLG_CODE_RECALL_CLOSED;
    }
    HWND GetHwnd() override { return hwnd; }

    CMgrModalStack& stack;
    std::vector<std::string>& log;
    std::string name;
    HWND hwnd;
    // Stays 0 until CloseDlg runs; the removal table checks it for each dialog.
    int endCode = 0;
};

const HWND kMain = H(0x100);
const HWND kSecond = H(0x200);

// Dialogs A, B and C and two registered application windows, all shown.
class ModalStackTest : public ::testing::Test {
protected:
    ModalStackTest()
    {
        // FakeDlg keeps references to stack and log, which are built before the constructor body
        // runs; std::map keeps each element at a fixed address, so the pointers Dlg returns stay
        // valid.
        for (auto [name, hwnd] : {std::pair{"A", H(0xA)}, {"B", H(0xB)}, {"C", H(0xC)}}) {
            system.windows[hwnd] = {};
            dialogs.emplace(name, FakeDlg(stack, log, name, hwnd));
        }
        system.windows[kMain] = {};
        system.windows[kSecond] = {};
        // kSecond is registered last, and it is the window GetTopWindow gives when no dialog is
        // pushed.
        stack.AddWindow(kMain);
        stack.AddWindow(kSecond);
    }
    // at throws for a name that was not prepared.
    IDlgRecall* Dlg(char name) { return &dialogs.at(std::string(1, name)); }
    void Push(const std::string& names)
    {
        for (char c : names)
            stack.PushDialog(Dlg(c));
    }
    // A mixed state makes AppEnabled and AppDisabled both false, so checking both catches a
    // half-enabled application.
    bool AppEnabled() { return system.windows[kMain].enabled && system.windows[kSecond].enabled; }
    bool AppDisabled() { return !system.windows[kMain].enabled && !system.windows[kSecond].enabled; }

    FakeWindows system;
    // Declared after system, so it is built after the window system it is given.
    CMgrModalStack stack{system};
    std::vector<std::string> log;
    std::map<std::string, FakeDlg> dialogs;
};

// One table row per scenario, each on a fresh stack.
struct RemoveCase {
    const char* what;
    std::string pushed;
    char removed; // 0: null
    int mode;
    std::string gone; // dialogs whose window no longer exists
    std::vector<std::string> closes;
    int left;
    bool enabled;
};

class ModalStackRemoveTest : public ModalStackTest, public ::testing::WithParamInterface<RemoveCase> {};

TEST_P(ModalStackRemoveTest, RemovingADialogClosesTheOnesOpenedAfterItAsTheModeSays)
{
    const RemoveCase& c = GetParam();
    // Windows are erased before pushing, so those dialogs already have no window when the removal
    // runs.
    for (char g : c.gone)
        system.windows.erase(dialogs.at(std::string(1, g)).hwnd);
    Push(c.pushed);
    ASSERT_TRUE(AppDisabled());
    // Cleared so that only the calls made by the removal are counted.
    system.enableCalls.clear();

    IDlgRecall* target = c.removed == 0 ? nullptr : Dlg(c.removed);
    const int result = c.mode == 0 ? stack.RemoveDialog(target) : stack.RemoveDialogEx(target, c.mode);

    // Every table row expects 100, the null and unknown dialogs included.
    EXPECT_EQ(result, 100);
    EXPECT_EQ(log, c.closes);
    EXPECT_EQ(stack.GetDialogCount(), c.left);
    EXPECT_EQ(AppEnabled(), c.enabled);
    EXPECT_EQ(AppDisabled(), !c.enabled);
    // Only the removal that empties the list touches the windows.
    EXPECT_EQ(system.enableCalls.size(), c.enabled ? 2u : 0u);
    for (const auto& [name, dlg] : dialogs) {
        const bool closed = std::find(c.closes.begin(), c.closes.end(), "close " + name) != c.closes.end();
        EXPECT_EQ(dlg.endCode, closed ? DLG_CODE_RECALL_CLOSED : 0) << name;
    }
}

// Removing A from ABC closes C and then B, newest first, and empties the stack; with B's window
// gone only C is closed, yet the count still reaches 0.
INSTANTIATE_TEST_SUITE_P(
    Table, ModalStackRemoveTest,
    ::testing::Values(RemoveCase{"oldest of three", "ABC", 'A', 0, "", {"close C", "close B"}, 0, true},
                      RemoveCase{"middle of three", "ABC", 'B', 0, "", {"close C"}, 1, false},
                      RemoveCase{"newest", "ABC", 'C', 0, "", {}, 2, false},
                      RemoveCase{"a later window already gone", "ABC", 'A', 0, "B", {"close C"}, 0, true},
                      RemoveCase{"only its entry", "AB", 'A', 1, "", {}, 1, false},
                      RemoveCase{"last entry, only its own", "A", 'A', 1, "", {}, 0, true},
                      RemoveCase{"other modes remove nothing", "AB", 'A', 2, "", {}, 2, false},
                      RemoveCase{"unknown dialog", "A", 'B', 0, "", {}, 1, false},
                      RemoveCase{"null", "A", 0, 0, "", {}, 1, false}));

TEST_F(ModalStackTest, RemoveDialogExRestoresTheModeAfterTheCall)
{
    Push("ABC");
    // Removing only A's entry closes nothing and leaves B and C.
    stack.RemoveDialogEx(Dlg('A'), CMgrModalStack::MODE_REMOVE_ONLY);
    EXPECT_EQ(stack.GetDialogCount(), 2);
    EXPECT_TRUE(log.empty());
    stack.RemoveDialog(Dlg('B'));
    EXPECT_EQ(log, std::vector<std::string>{"close C"}) << "back in the closing mode";
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_TRUE(AppEnabled());
}

TEST_F(ModalStackTest, WindowsAreDisabledExactlyWhileADialogRuns)
{
    EXPECT_TRUE(AppEnabled());
    // The first push disables both registered windows and returns 101.
    EXPECT_EQ(stack.PushDialog(Dlg('A')), 101);
    EXPECT_TRUE(AppDisabled());
    stack.PushDialog(Dlg('B'));

    const HWND late = H(0x300);
    system.windows[late] = {};
    stack.AddWindow(late);
    // A second AddWindow of the same handle does not add it again.
    stack.AddWindow(late);
    EXPECT_EQ(stack.GetWindows().size(), 3u) << "registered once";
    EXPECT_FALSE(system.windows[late].enabled) << "registered while a dialog runs";

    // Removing B while A remains keeps the windows disabled.
    stack.RemoveDialogEx(Dlg('B'), CMgrModalStack::MODE_REMOVE_ONLY);
    EXPECT_TRUE(AppDisabled()) << "A still runs";
    stack.RemoveWindow(late);
    EXPECT_TRUE(system.windows[late].enabled) << "a window let go is usable";
    EXPECT_FALSE(stack.IsWindowRegistered(late));
    stack.RemoveDialog(Dlg('A'));
    EXPECT_TRUE(AppEnabled());

    system.enableCalls.clear();
    // late and A are no longer registered, so these calls make no EnableWindow call.
    stack.RemoveWindow(late);
    stack.RemoveDialog(Dlg('A'));
    EXPECT_TRUE(system.enableCalls.empty()) << "unknown window and dialog change nothing";
}

struct TopCase {
    const char* what;
    std::string pushed;
    std::function<void(FakeWindows&)> change;
    HWND expected;
};

class ModalStackTopTest : public ModalStackTest, public ::testing::WithParamInterface<TopCase> {};

TEST_P(ModalStackTopTest, TopWindowIsTheNewestShownDialogThenTheLastShownWindowThenTheDesktop)
{
    Push(GetParam().pushed);
    GetParam().change(system);
    EXPECT_EQ(stack.GetTopWindow(), GetParam().expected);
}

// Top search order: the newest dialog that exists, is visible and is not minimised; then the last
// registered window in the same state; then the desktop.
INSTANTIATE_TEST_SUITE_P(
    Table, ModalStackTopTest,
    ::testing::Values(
        TopCase{"no dialog", "", [](FakeWindows&) {}, kSecond},
        TopCase{"newest dialog", "AB", [](FakeWindows&) {}, H(0xB)},
        TopCase{"newest hidden", "AB", [](FakeWindows& w) { w.windows[H(0xB)].visible = false; }, H(0xA)},
        TopCase{"newest minimised", "AB", [](FakeWindows& w) { w.windows[H(0xB)].iconic = true; }, H(0xA)},
        TopCase{"newest gone", "AB", [](FakeWindows& w) { w.windows.erase(H(0xB)); }, H(0xA)},
        TopCase{"dialogs hidden or minimised", "AB",
                [](FakeWindows& w) {
                    w.windows[H(0xA)].visible = false;
                    w.windows[H(0xB)].iconic = true;
                },
                kSecond},
        TopCase{"last window minimised", "", [](FakeWindows& w) { w.windows[kSecond].iconic = true; }, kMain},
        TopCase{"everything hidden or minimised", "A",
                [](FakeWindows& w) {
                    w.windows[H(0xA)].visible = false;
                    w.windows[kMain].iconic = true;
                    w.windows[kSecond].visible = false;
                },
                kDesktop}));

TEST_F(ModalStackTest, CloseAllClosesNewestFirst)
{
    // On an empty stack CloseAll returns 100; with dialogs it returns 101.
    EXPECT_EQ(stack.CloseAll(), 100) << "nothing to close";
    Push("ABC");
    EXPECT_EQ(stack.CloseAll(), 101);
    EXPECT_EQ(log, (std::vector<std::string>{"close C", "close B", "close A"}));
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_TRUE(AppEnabled());
}

} // namespace
