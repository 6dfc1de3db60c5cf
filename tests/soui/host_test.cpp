/*
 * Drives host windows and modal dialogs through a test backend that pumps messages, injects mouse
 * and key input, moves native focus and advances a test clock. MainHost is the host most tests
 * use: it answers a private ping from worker threads itself and hands every framework event to a
 * per-test callback, so a test sets onEvent or onPing before it injects input. Dialog tests
 * register backend->SetModalHook, which is given the dialog's window while DoModal runs, and act
 * from there. The DoModal call itself stays blocked until the dialog ends.
 */
#include "soui_fixture.h"

#include <future>
#include <thread>

#include "soui/kit_messages.h"
#include "wait.h"

using namespace SOUI;
using namespace std::chrono_literals;

namespace {

// Sent by a worker thread to the main host; MainHost answers with wParam + 1, so sending 41
// returns 42.
constexpr UINT WM_WORKER_PING = WM_USER + 77;

// Host for the "main" layout whose behaviour is set per test through public callbacks instead of
// subclasses.
class MainHost : public SHostWnd {
public:
    MainHost() : SHostWnd(L"LAYOUT:main") {}
    // Receives each event that reaches the host; its result is the handled flag, and when it is
    // empty the event counts as unhandled.
    std::function<bool(EventArgs&)> onEvent;
    // Runs inside the ping handler, so it executes on the thread whose message loop dispatched the
    // ping.
    std::function<void()> onPing;
    std::vector<UINT> seen;
    int pings = 0;

    // Pings are answered here and return true, so the base class never sees them; every other
    // message still goes to SHostWnd.
    bool ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        if (msg == WM_WORKER_PING) {
            ++pings;
            if (onPing)
                onPing();
            result = static_cast<LRESULT>(wParam) + 1;
            return true;
        }
        if (msg == WM_INITDIALOG)
            seen.push_back(msg);
        return SHostWnd::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
    }

protected:
    // Returning false without a callback leaves the event unhandled so it keeps its normal course.
    bool OnEvent(EventArgs& evt) override { return onEvent ? onEvent(evt) : false; }
};

// The point at which tests inject clicks and mouse moves for a control.
CPoint Center(SWindow* w) { return w->GetWindowRect().CenterPoint(); }

} // namespace

// The click's command reaches onEvent, which runs the dialog modally inside the event handler. A
// cross-thread SendMessageW is only delivered while the receiving thread is retrieving messages,
// so the ping sent during the dialog is served by the dialog's nested loop, and serving it clicks
// close.
TEST_F(SouiTest, ClickOpensAModalDialogThatServesWorkersUntilItsCloseButtonEndsIt)
{
    MainHost host;
    ASSERT_NE(host.Create(), nullptr);
    host.ShowWindow(SW_SHOWNORMAL);
    // Lets queued show and paint messages run before the title is read.
    backend->Pump();
    EXPECT_EQ(backend->GetTitle(host.m_hWnd), L"Converter") << "title through @string and the translator";

    std::future<LRESULT> workerReply;
    INT_PTR dialogResult = -1;
    bool ownerDisabledDuringDialog = false;
    int commands = 0;
    host.onEvent = [&](EventArgs& evt) {
        if (evt.id != EventCmd::EventID || evt.nameFrom != L"btn_open")
            return false;
        ++commands;
        SHostDialog dlg(L"LAYOUT:dlg");
        backend->SetModalHook([&](HWND dlgWnd) {
            ownerDisabledDuringDialog = !backend->IsWindowEnabled(host.m_hWnd);
            // A worker sends to the main window; only the dialog's loop can serve it,
            // and serving it clicks the dialog's close button (id 8).
            host.onPing = [&, dlgWnd] {
                SWindow* close = dlg.FindChildByName(L"btn_close");
                ASSERT_NE(close, nullptr);
                EXPECT_TRUE(backend->InjectClick(dlgWnd, Center(close)));
            };
            HWND target = host.m_hWnd;
            // The future is kept in workerReply: a discarded std::async future blocks in its
            // destructor until the task ends, which would stall this thread, the only one that can
            // serve the ping.
            workerReply =
                std::async(std::launch::async, [target] { return SendMessageW(target, WM_WORKER_PING, 41, 0); });
        });
        // Passing the host as owner is what disables it for the life of the dialog.
        dialogResult = dlg.DoModal(host.m_hWnd);
        return true;
    };

    SWindow* btn = host.FindChildByName(L"btn_open");
    host.UpdateWindow();
    ASSERT_TRUE(backend->InjectClick(host.m_hWnd, Center(btn)));
    // WaitFor keeps pumping until DoModal has returned, and fails the test if it never does.
    ASSERT_TRUE(testsupport::WaitFor([&] {
        backend->Pump();
        return dialogResult != -1;
    }));
    EXPECT_EQ(commands, 1);
    EXPECT_EQ(dialogResult, 8);
    EXPECT_TRUE(ownerDisabledDuringDialog);
    EXPECT_TRUE(backend->IsWindowEnabled(host.m_hWnd));
    ASSERT_TRUE(workerReply.valid());
    EXPECT_EQ(workerReply.get(), 42);
    host.DestroyWindow();
}

// Each case builds a fresh dialog and performs one action from the hook. WM_CLOSE and Escape end
// it with IDCANCEL, Return and the OK button with IDOK, and EndDialog passes its value through
// unchanged.
TEST_F(SouiTest, DialogEndCodes)
{
    struct Case {
        const char* what;
        std::function<void(SHostDialog&, HWND)> act;
        INT_PTR expected;
    };
    const Case cases[] = {
        {"close message", [](SHostDialog&, HWND h) { PostMessageW(h, WM_CLOSE, 0, 0); }, IDCANCEL},
        {"escape", [this](SHostDialog&, HWND) { backend->InjectKey(VK_ESCAPE); }, IDCANCEL},
        {"return", [this](SHostDialog&, HWND) { backend->InjectKey(VK_RETURN); }, IDOK},
        {"ok button", [this](SHostDialog& d, HWND h) { backend->InjectClick(h, Center(d.FindChildByName(L"btn_ok"))); },
         IDOK},
        {"end dialog", [](SHostDialog& d, HWND) { d.EndDialog(1234); }, 1234},
    };
    for (const auto& c : cases) {
        SHostDialog dlg(L"LAYOUT:dlg");
        // The hook captures c and dlg by reference; both outlive the DoModal call of this
        // iteration.
        backend->SetModalHook([&](HWND h) { c.act(dlg, h); });
        EXPECT_EQ(dlg.DoModal(), c.expected) << c.what;
        // After DoModal returns the dialog's window is gone and the handle is cleared.
        EXPECT_EQ(dlg.m_hWnd, nullptr) << c.what;
    }
    // A layout that does not exist cannot be created; DoModal then returns 0, which differs from
    // IDOK (1) and IDCANCEL (2).
    SHostDialog missing(L"LAYOUT:nothing");
    EXPECT_EQ(missing.DoModal(), 0) << "a dialog that cannot be created";
}

// Return stands for the OK command: where the user cannot press OK (hidden,
// disabled, or no control with id 1), Return must not end the dialog with 1.
TEST_F(SouiTest, ReturnEndsADialogOnlyThroughAShownEnabledOk)
{
    struct Case {
        const char* what;
        std::function<void(SWindow&)> change;
        INT_PTR expected;
    };
    // "parent hidden" hides the button only through an ancestor, and that still counts as not
    // shown.
    const Case cases[] = {
        {"shown and enabled", [](SWindow&) {}, IDOK},
        {"hidden", [](SWindow& ok) { ok.SetVisible(false); }, IDCANCEL},
        {"disabled", [](SWindow& ok) { ok.EnableWindow(false); }, IDCANCEL},
        {"parent hidden", [](SWindow& ok) { ok.GetParent()->SetVisible(false); }, IDCANCEL},
        {"no id 1", [](SWindow& ok) { ok.SetID(0); }, IDCANCEL},
    };
    for (const auto& c : cases) {
        SHostDialog dlg(L"LAYOUT:dlg");
        // The OK button is changed before the key is injected so that Return meets the changed
        // state.
        backend->SetModalHook([&](HWND h) {
            SWindow* ok = dlg.FindChildByName(L"btn_ok");
            ASSERT_NE(ok, nullptr);
            c.change(*ok);
            // The close command queued behind the key ends a dialog that Return left open.
            backend->InjectKey(VK_RETURN);
            PostMessageW(h, WM_CLOSE, 0, 0);
        });
        EXPECT_EQ(dlg.DoModal(), c.expected) << c.what;
    }
}

// One hook serves both dialogs and tells them apart by window handle. The outer hook runs the
// inner dialog nested; the inner hook ends the outer first, but the outer DoModal cannot return
// while the inner loop is still on the stack, so inner returns 6 and only then does outer return
// 5.
TEST_F(SouiTest, EndingAnOuterDialogWaitsForTheInnerLoop)
{
    SHostDialog outer(L"LAYOUT:dlg");
    SHostDialog inner(L"LAYOUT:dlg");
    std::vector<std::string> order;
    backend->SetModalHook([&](HWND h) {
        if (h == outer.m_hWnd) {
            order.push_back("outer started");
            // This entry is pushed only after the inner DoModal returns, so it lands after the
            // inner hook's entry.
            order.push_back("inner ended " + std::to_string(inner.DoModal(outer.m_hWnd)));
        } else {
            outer.EndDialog(5);
            order.push_back("outer ended while inner runs");
            // Ending the outer dialog leaves the nested inner loop running.
            EXPECT_TRUE(inner.IsModalRunning());
            inner.EndDialog(6);
        }
    });
    EXPECT_EQ(outer.DoModal(), 5);
    EXPECT_EQ(order, (std::vector<std::string>{"outer started", "outer ended while inner runs", "inner ended 6"}));
}

// A command visits btn's own subscriber, then its parent body, then the host's OnEvent. Each
// subscriber returns false, so the bubble continues; the host returns true, and that is what
// FireCommand reports.
TEST_F(SouiTest, EventsBubbleToParentsAndCanBeMuted)
{
    MainHost host;
    ASSERT_NE(host.Create(), nullptr);
    SWindow* btn = host.FindChildByName(L"btn_open");
    SWindow* body = host.FindChildByName(L"body");
    std::vector<std::wstring> log;
    // Subscribing by event name reaches the same command event as subscribing by its id.
    btn->SubscribeEvent(L"on_command", [&](EventArgs* e) {
        log.push_back(L"btn:" + e->nameFrom);
        return false;
    });
    body->SubscribeEvent(EventCmd::EventID, [&](EventArgs* e) {
        log.push_back(L"body:" + e->nameFrom);
        return false;
    });
    host.onEvent = [&](EventArgs& e) {
        log.push_back(L"host:" + std::to_wstring(e.idFrom));
        return true;
    };
    EXPECT_TRUE(btn->FireCommand());
    // The host sees the source by its id, 100 for btn_open.
    EXPECT_EQ(log, (std::vector<std::wstring>{L"btn:btn_open", L"body:btn_open", L"host:100"}));

    log.clear();
    btn->SetMute(true);
    // A muted control fires nothing: no subscriber runs and FireCommand returns false.
    EXPECT_FALSE(btn->FireCommand());
    EXPECT_TRUE(log.empty());
    btn->SetMute(false);

    // A handled event stops; an owner takes the bubble instead of the parent.
    log.clear();
    SWindow* header = host.FindChildByName(L"header");
    // Returning true marks the event handled, so neither body nor the host gets it afterwards.
    header->SubscribeEvent(EventCmd::EventID, [&](EventArgs*) {
        log.push_back(L"owner");
        return true;
    });
    btn->SetOwner(header);
    btn->FireCommand();
    EXPECT_EQ(log, (std::vector<std::wstring>{L"btn:btn_open", L"owner"}));
    // An unknown event name cannot be subscribed and returns false.
    EXPECT_FALSE(btn->SubscribeEvent(L"on_no_such_event", [](EventArgs*) { return true; }));
    host.DestroyWindow();
}

// Expected states: entering gives Hover, pressing adds PushDown, dragging out drops Hover but
// keeps PushDown while the press lasts, and releasing outside returns to Normal with no command
// and one leave event.
TEST_F(SouiTest, MouseHoverLeaveStateAndDisabledControls)
{
    MainHost host;
    ASSERT_NE(host.Create(), nullptr);
    host.ShowWindow(SW_SHOWNORMAL);
    host.UpdateWindow();
    SWindow* btn = host.FindChildByName(L"btn_open");
    std::vector<DWORD> states;
    int leaves = 0, commands = 0;
    btn->SubscribeEvent(EventSwndStateChanged::EventID, [&](EventArgs* e) {
        states.push_back(static_cast<EventSwndStateChanged*>(e)->dwNewState);
        return false;
    });
    // The comma operator counts the call and returns true.
    btn->SubscribeEvent(L"on_mouse_leave", [&](EventArgs*) { return ++leaves, true; });
    btn->SubscribeEvent(EventCmd::EventID, [&](EventArgs*) { return ++commands, true; });

    backend->InjectMouse(host.m_hWnd, WM_MOUSEMOVE, Center(btn));
    backend->InjectMouse(host.m_hWnd, WM_LBUTTONDOWN, Center(btn));
    // Dragged off while pressed: capture keeps the control, release outside is no click.
    backend->InjectMouse(host.m_hWnd, WM_MOUSEMOVE, CPoint(5, 5), MK_LBUTTON);
    backend->InjectMouse(host.m_hWnd, WM_LBUTTONUP, CPoint(5, 5));
    backend->Pump();
    EXPECT_EQ(commands, 0);
    EXPECT_EQ(leaves, 1);
    EXPECT_EQ(states, (std::vector<DWORD>{WndState_Hover, WndState_Hover | WndState_PushDown, WndState_PushDown,
                                          WndState_Normal}));

    btn->EnableWindow(false);
    backend->InjectClick(host.m_hWnd, Center(btn));
    backend->Pump();
    EXPECT_EQ(commands, 0) << "a disabled control takes no clicks";
    btn->EnableWindow(true);
    backend->EnableWindow(host.m_hWnd, false);
    // With the native window disabled the backend refuses the injected click; the disabled control
    // above still received its click but raised no command.
    EXPECT_FALSE(backend->InjectClick(host.m_hWnd, Center(btn))) << "a disabled window takes no input";
    backend->EnableWindow(host.m_hWnd, true);
    backend->InjectClick(host.m_hWnd, Center(btn));
    backend->Pump();
    EXPECT_EQ(commands, 1);

    // A right click asks for the context menu; a handler may cancel it.
    CPoint menuAt;
    btn->SubscribeEvent(L"on_context_menu", [&](EventArgs* e) {
        auto* evt = static_cast<EventCtxMenu*>(e);
        menuAt = evt->pt;
        evt->bCancel = true;
        return true;
    });
    // The point is packed into lParam; the handler cancels the menu and sees that same point, and
    // the call returns 1.
    EXPECT_EQ(btn->SSendMessage(WM_RBUTTONUP, 0, MAKELPARAM(Center(btn).x, Center(btn).y)), 1);
    EXPECT_EQ(menuAt, Center(btn));
    host.DestroyWindow();
}

TEST_F(SouiTest, KeysGoToTheFocusThenToAcceleratorsOfVisibleEnabledControls)
{
    MainHost host;
    ASSERT_NE(host.Create(), nullptr);
    host.ShowWindow(SW_SHOWNORMAL);
    SWindow* btn = host.FindChildByName(L"btn_open");
    SWindow* other = host.FindChildByName(L"btn_named");
    int commands = 0;
    btn->SubscribeEvent(EventCmd::EventID, [&](EventArgs*) { return ++commands, true; });
    ASSERT_EQ(btn->SetAttribute(L"accel", L"ctrl+n", false), S_FALSE);
    // Plain N without Ctrl must not trigger the "ctrl+n" accelerator.
    backend->InjectKey('N');
    backend->Pump();
    EXPECT_EQ(commands, 0) << "without ctrl";
    // The posted Ctrl key-down comes before N, and with it the accelerator fires.
    PostMessageW(host.m_hWnd, WM_KEYDOWN, VK_CONTROL, 0);
    backend->InjectKey('N');
    backend->Pump();
    EXPECT_EQ(commands, 1);
    btn->SetVisible(false);
    backend->InjectKey('N');
    backend->Pump();
    EXPECT_EQ(commands, 1) << "hidden targets ignore accelerators";
    btn->SetVisible(true);

    // Focus moves between controls with set/kill focus; the host keeps it across native focus changes.
    other->SetFocus();
    EXPECT_TRUE(other->IsFocused());
    // Taking native focus from the host clears the control's focus; giving it back restores it to
    // the same control.
    backend->SetFocus(nullptr);
    EXPECT_FALSE(other->IsFocused());
    backend->SetFocus(host.m_hWnd);
    EXPECT_TRUE(other->IsFocused());
    host.DestroyWindow();
}

TEST_F(SouiTest, ControlTimersArriveAsTheKitMessageOnTheTestClock)
{
    // Records the id carried in wParam of every timer message that reaches the control.
    struct Ticker : SWindow {
        std::vector<UINT_PTR> ticks;
        bool ProcessSwndMessage(UINT msg, WPARAM w, LPARAM l, LRESULT& r) override
        {
            if (msg == UM_TIMER2)
                ticks.push_back(w);
            return SWindow::ProcessSwndMessage(msg, w, l, r);
        }
    };
    EXPECT_EQ(UM_TIMER2, 6456u);
    MainHost host;
    ASSERT_NE(host.Create(), nullptr);
    auto* ticker = new Ticker;
    host.GetRoot()->InsertChild(ticker);
    ASSERT_TRUE(ticker->SetTimer(2022072717, 100));
    ASSERT_TRUE(ticker->SetTimer(7, 250));
    // Timeline: the 100 ms timer fires at 100, 200 and 300, and the 250 ms one at 250, so after
    // 99+1+150+100 = 350 ms the ids arrive in the order 100 ms, 100 ms, 250 ms, 100 ms.
    backend->Advance(99);
    EXPECT_TRUE(ticker->ticks.empty());
    backend->Advance(1);
    backend->Advance(150);
    backend->Advance(100);
    EXPECT_EQ(ticker->ticks, (std::vector<UINT_PTR>{2022072717, 2022072717, 7, 2022072717}));
    ticker->KillTimer(2022072717);
    host.GetRoot()->DestroyChild(ticker);
    // Timer 7 was never killed, so this advance covers its next periods after its control has been
    // destroyed.
    backend->Advance(500);
    host.DestroyWindow();
}

// WM_CLOSE is queued before Run starts; Run dispatches it, the main window is destroyed, and the
// loop returns the closed-window code with the host's handle cleared.
TEST_F(SouiTest, MainLoopEndsWhenTheMainWindowIsDestroyed)
{
    MainHost host;
    ASSERT_NE(host.Create(), nullptr);
    PostMessageW(host.m_hWnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(app->Run(host.m_hWnd), kMainWindowClosedExitCode);
    EXPECT_EQ(host.m_hWnd, nullptr);
}

TEST_F(SouiTest, CenterWindowUsesTheOwnerOrTheWorkArea)
{
    MainHost host;
    ASSERT_NE(host.Create(nullptr, 100, 100, 0, 0), nullptr);
    host.CenterWindow();
    // The host is 400x300, so centring it on (960, 520) gives left 960 - 200 = 760 and top 520 -
    // 150 = 370.
    EXPECT_EQ(host.GetWindowRect(), CRect(760, 370, 1160, 670));
    host.ShowWindow(SW_SHOWNORMAL);
    SHostWnd child(L"LAYOUT:dlg");
    ASSERT_NE(child.Create(host.m_hWnd), nullptr);
    child.CenterWindow(host.m_hWnd);
    // The 200x120 child is centred on the same point as its owner: 960 - 100 = 860 and 520 - 60 =
    // 460.
    EXPECT_EQ(child.GetWindowRect(), CRect(860, 460, 1060, 580));
    child.DestroyWindow();
    host.DestroyWindow();
}

// A window created hidden is laid out but not drawn until it is shown, in
// whatever way it is shown; an explicit update still draws it.
TEST_F(SouiTest, AHiddenWindowIsDrawnWhenShownAndNotBefore)
{
    // GetPixel returns the colour with alpha in the top byte; 0 at (2, 2) means nothing was drawn
    // there and 255 means the layout was painted.
    const auto alphaAt = [](SHostWnd& host) { return host.GetSurface()->GetPixel(2, 2) >> 24; };
    // Way 0 shows the window with ShowWindow, way 1 through SetWindowPos with SWP_SHOWWINDOW, and
    // way 2 only forces an update.
    for (const int way : {0, 1, 2}) {
        SHostWnd host(L"LAYOUT:render");
        ASSERT_NE(host.Create(), nullptr);
        backend->Pump();
        ASSERT_NE(host.GetSurface(), nullptr);
        EXPECT_EQ(alphaAt(host), 0u) << "drawn while hidden, way " << way;
        EXPECT_EQ(host.GetRoot()->FindChildByName(L"long")->GetWindowRect(), CRect(20, 120, 100, 140))
            << "laid out while hidden";
        if (way == 0)
            host.ShowWindow(SW_SHOWNORMAL);
        else if (way == 1)
            host.SetWindowPos(host.GetWindowRect(), SWP_NOZORDER | SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
        else
            host.UpdateWindow();
        backend->Pump();
        EXPECT_EQ(alphaAt(host), 255u) << "way " << way;
        host.DestroyWindow();
        // Lets the destroyed window's queued messages finish before the next iteration creates
        // another host.
        backend->Pump();
    }
}
