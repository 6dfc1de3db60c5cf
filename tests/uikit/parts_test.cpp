// Parts: their content from "src", their handlers, and the window base's
// relay of commands, timers, copy-data and user messages to them in order.

#include <string>
#include <vector>

#include "soui/kit_messages.h"
#include "uikit/ctrl_part.h"
#include "uikit/dlg_base_wnd.h"
#include "uikit_fixture.h"

using namespace SOUI;

namespace {

using Log = std::vector<std::wstring>;

// Writes each call as "<name>:<what>"; takes the messages named in `claim`.
class RecordingHandler : public ISCtrlPartHandler {
public:
    // `log` is held only by reference, so it must outlive the handler. The part goes to the base
    // class, but the part learns of this handler only through a separate SetHandler call.
    RecordingHandler(SHostWnd* host, SCtrlPart* part, std::wstring name, Log& log)
        : ISCtrlPartHandler(host, part), m_name(std::move(name)), m_log(log)
    {
    }
    ~RecordingHandler() override = default;

    void OnPartInit() override { Add(L"init"); }
    void OnPartCommand(UINT code, UINT id, HWND control) override
    {
        // Logs code/id/control in that order: MAKEWPARAM(12, 3) with lParam 77 shows as "command
        // 3/12/77", because the high word is the code and the low word the id.
        Add(L"command " + std::to_wstring(code) + L"/" + std::to_wstring(id) + L"/" +
            std::to_wstring(reinterpret_cast<LPARAM>(control)));
        Claim(WM_COMMAND);
    }
    LRESULT OnPartMessage(UINT msg, WPARAM wParam, LPARAM) override
    {
        Add(L"message " + std::to_wstring(msg) + L"/" + std::to_wstring(wParam));
        Claim(msg);
        // This 7 never reaches SendMessageW's caller, since the relay test expects 0 for every
        // message.
        return 7;
    }
    void OnPartCopyData(HWND sender, COPYDATASTRUCT* data) override
    {
        // The sender is whatever wParam the window was sent, so wParam 99 with dwData 42 logs
        // "copydata 99/42".
        Add(L"copydata " + std::to_wstring(reinterpret_cast<LPARAM>(sender)) + L"/" + std::to_wstring(data->dwData));
        Claim(WM_COPYDATA);
    }
    void OnPartTimer(UINT_PTR id) override
    {
        Add(L"timer " + std::to_wstring(id));
        // The base timer handler runs before the claim, so a claim decides only whether the relay
        // stops, not whether the base ran.
        ISCtrlPartHandler::OnPartTimer(id);
        Claim(WM_TIMER);
    }

    // Messages this handler marks handled. When it is empty, every call is logged and then left
    // for the next part.
    std::vector<UINT> claim;

private:
    void Add(const std::wstring& what) { m_log.push_back(m_name + L":" + what); }
    // SetMsgHandled(true) is what stops the relay at this part; a message outside `claim` leaves
    // the flag untouched.
    void Claim(UINT msg)
    {
        if (std::find(claim.begin(), claim.end(), msg) != claim.end())
            SetMsgHandled(true);
    }
    std::wstring m_name;
    Log& m_log;
};

// A window base that notes the messages its host map got after the relay.
class PartsWindow : public SDlgBaseWnd {
public:
    PartsWindow() : SDlgBaseWnd(L"LAYOUT:parts") {}
    bool ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        const bool handled = SDlgBaseWnd::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
        // Only the relayed kinds are noted, so the window's other messages never show up in
        // hostSaw.
        if (!handled && (msg == WM_COMMAND || msg == WM_TIMER || msg == WM_COPYDATA || msg >= WM_USER))
            hostSaw.push_back(msg);
        return handled;
    }
    std::vector<UINT> hostSaw;
};

class PartsTest : public UikitTest {
protected:
    // An ASSERT_* in SetUp ends the test before its body runs, so every test can use `title` and
    // `body` without checking them.
    void SetUp() override
    {
        UikitTest::SetUp();
        ASSERT_NE(wnd.Create(), nullptr);
        title = wnd.FindChildByName2<SCtrlPart>(L"part_title");
        body = wnd.FindChildByName2<SCtrlPart>(L"part_body");
        ASSERT_NE(title, nullptr);
        ASSERT_NE(body, nullptr);
    }
    void TearDown() override
    {
        // The window is destroyed before UikitTest tears down the toolkit it runs on.
        wnd.DestroyWindow();
        UikitTest::TearDown();
    }
    PartsWindow wnd;
    SCtrlPart* title = nullptr;
    SCtrlPart* body = nullptr;
    Log log;
};

} // namespace

TEST_F(PartsTest, InitRunsInsideSetHandler)
{
    RecordingHandler handler(&wnd, title, L"title", log);
    // OnPartInit fires during SetHandler itself, so the log already holds the entry when the next
    // line checks it.
    title->SetHandler(&handler);
    EXPECT_EQ(log, Log{L"title:init"}) << "before SetHandler returned";
    EXPECT_EQ(title->GetHandler(), &handler);
}

TEST_F(PartsTest, TheWindowRelaysToItsPartsInOrderUntilOneTakesTheMessage)
{
    RecordingHandler first(&wnd, title, L"title", log);
    RecordingHandler second(&wnd, body, L"body", log);
    title->SetHandler(&first);
    body->SetHandler(&second);
    // The relay order is the order of the AddPart calls, so title is asked before body.
    wnd.AddPart(title);
    wnd.AddPart(body);
    COPYDATASTRUCT data;
    data.dwData = 42;
    struct Case {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
        std::vector<UINT> firstClaims;
        Log expected;
        bool hostSees;
    };
    // Each row holds the message, wParam, lParam, what the title handler claims, the expected log,
    // and whether the host map still gets the message. WM_USER + 11 is logged as 1035 because
    // WM_USER is 1024.
    const Case cases[] = {
        {WM_COMMAND, MAKEWPARAM(12, 3), 77, {}, {L"title:command 3/12/77", L"body:command 3/12/77"}, true},
        {WM_COMMAND, MAKEWPARAM(12, 3), 77, {WM_COMMAND}, {L"title:command 3/12/77"}, false},
        {WM_TIMER, 5, 0, {}, {L"title:timer 5", L"body:timer 5"}, true},
        {WM_TIMER, 5, 0, {WM_TIMER}, {L"title:timer 5"}, false},
        {WM_COPYDATA, 99, reinterpret_cast<LPARAM>(&data), {}, {L"title:copydata 99/42", L"body:copydata 99/42"}, true},
        {WM_USER + 11, 4, 0, {}, {L"title:message 1035/4", L"body:message 1035/4"}, true},
        {31024, 1, 0, {31024}, {L"title:message 31024/1"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msg);
        log.clear();
        wnd.hostSaw.clear();
        // Only the first part's claims vary. The body never claims, so in these rows an unclaimed
        // message reaches both parts and then the host.
        first.claim = c.firstClaims;
        EXPECT_EQ(SendMessageW(wnd.m_hWnd, c.msg, c.wParam, c.lParam), 0) << "the relay answers 0";
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(!wnd.hostSaw.empty(), c.hostSees) << "unclaimed messages go on to the host's map";
    }

    // The toolkit's own messages at or above WM_USER never reach the handlers.
    log.clear();
    // UM_SETSCALE with 150 goes to the controls, which GetScale confirms below. UM_TIMER2 is sent
    // straight to the part rather than through the window.
    SendMessageW(wnd.m_hWnd, UM_SETSCALE, 150, 0);
    title->SSendMessage(UM_TIMER2, 1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(title->GetScale(), 150) << "the scale went to the controls, not to the handlers";

    // Removing a part keeps the order of the rest; a part listed twice is asked twice.
    wnd.RemovePart(title);
    // Title is gone and body is now listed twice, so one WM_TIMER logs two body entries and none
    // for title.
    wnd.AddPart(body);
    log.clear();
    SendMessageW(wnd.m_hWnd, WM_TIMER, 1, 0);
    EXPECT_EQ(log, (Log{L"body:timer 1", L"body:timer 1"}));
}

TEST_F(PartsTest, AWindowWithoutPartsPassesEverythingToTheHostMap)
{
    // With no part listed, nothing marks these messages handled, so each one reaches the host map
    // in the order it was sent.
    for (UINT msg : {UINT(WM_COMMAND), UINT(WM_TIMER), UINT(WM_USER + 23)})
        SendMessageW(wnd.m_hWnd, msg, 0, 0);
    EXPECT_EQ(wnd.hostSaw, (std::vector<UINT>{WM_COMMAND, WM_TIMER, WM_USER + 23}));
}

TEST_F(PartsTest, AHandlerDeletedFirstUnbindsItselfFromItsPart)
{
    auto handler = std::make_unique<RecordingHandler>(&wnd, title, L"title", log);
    title->SetHandler(handler.get());
    wnd.AddPart(title);
    // Destroying the handler clears the part's pointer to it, so the relay below has no handler to
    // call.
    handler.reset();
    EXPECT_EQ(title->GetHandler(), nullptr);
    log.clear();
    SendMessageW(wnd.m_hWnd, WM_USER + 12, 0, 0);
    EXPECT_TRUE(log.empty());

    // A part destroyed while listed is skipped by the relay, and its handler
    // no longer reaches it.
    RecordingHandler orphan(&wnd, body, L"body", log);
    body->SetHandler(&orphan);
    wnd.AddPart(body);
    // The part is destroyed while it is still in the part list and still has a handler; the send
    // below only has to complete.
    body->DestroyWindow();
    EXPECT_EQ(orphan.GetPart(), nullptr);
    EXPECT_EQ(orphan.FindChildByName(L"first"), nullptr);
    SendMessageW(wnd.m_hWnd, WM_USER + 12, 0, 0);
}

TEST_F(PartsTest, SrcReplacesAllOfThePartsChildren)
{
    // The layout gives body the src "part_two", which loads two children before any case runs.
    ASSERT_EQ(body->GetChildrenCount(), 2) << "the layout's src loaded";
    EXPECT_EQ(body->GetSrc(), L"part_two");
    struct Case {
        const wchar_t* src;
        int children;
        const wchar_t* keptSrc;
    };
    // The cases run in order on the same part. The empty-src row therefore sees the "part_two" set
    // by the row before it, and the missing row ends with no children.
    const Case cases[] = {
        {L"LAYOUT:part_two", 2, L"LAYOUT:part_two"}, // again: the earlier two are gone
        {L"part_two", 2, L"part_two"},               // no colon: a LAYOUT
        {L"", 2, L"part_two"},                       // empty: nothing changes
        {L"LAYOUT:missing", 0, L"LAYOUT:missing"},   // missing: no children, no error
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.src);
        // The attribute name is written "SRC", and the call is expected to succeed even when the
        // layout named by the value does not exist.
        EXPECT_TRUE(SUCCEEDED(body->SetAttribute(L"SRC", c.src, false)));
        EXPECT_EQ(body->GetChildrenCount(), c.children);
        EXPECT_EQ(body->GetSrc(), c.keptSrc);
    }
    EXPECT_EQ(body->LoadSrc(L""), S_OK);
    EXPECT_EQ(body->LoadSrc(L"part_two"), E_NOTIMPL);
    ASSERT_NE(body->FindChildByName(L"second"), nullptr);
    RecordingHandler handler(&wnd, body, L"body", log);
    // The handler looks names up inside its part and finds the same child that the part itself
    // finds.
    EXPECT_EQ(handler.FindChildByName(L"second"), body->FindChildByName(L"second"));
}

TEST_F(PartsTest, PressingAnEmptyPartAreaDragsTheHostWindow)
{
    wnd.ShowWindow(SW_SHOWNORMAL);
    wnd.UpdateWindow();
    backend->ClearMoveDragRequests();
    // The point (200, 20) is taken as part area without a child, so the press asks the backend to
    // move-drag the host window.
    ASSERT_TRUE(backend->InjectMouse(wnd.m_hWnd, WM_LBUTTONDOWN, CPoint(200, 20)));
    backend->Pump();
    EXPECT_EQ(backend->MoveDragRequests(), std::vector<HWND>{wnd.m_hWnd});

    // In self drag the control moves inside the host instead.
    title->SetMode(SCaptionEx::SelfDrag);
    backend->ClearMoveDragRequests();
    const CRect before = title->GetWindowRect();
    backend->InjectMouse(wnd.m_hWnd, WM_LBUTTONDOWN, CPoint(200, 20));
    backend->InjectMouse(wnd.m_hWnd, WM_MOUSEMOVE, CPoint(210, 25), MK_LBUTTON);
    backend->InjectMouse(wnd.m_hWnd, WM_LBUTTONUP, CPoint(210, 25));
    backend->Pump();
    EXPECT_TRUE(backend->MoveDragRequests().empty());
    EXPECT_EQ(title->GetWindowRect(), CRect(before.left + 10, before.top + 5, before.right + 10, before.bottom + 5));
}
