// The modal dialog base: end codes, the modal stack around nested dialogs,
// and the mask over the owner.

#include <functional>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "uikit/dlg_base.h"

using namespace SOUI;

namespace {

// Uses the centre of a control's window rectangle as the click point, so an injected click lands
// inside that control and not on its edge.
CPoint Center(SWindow* w) { return w->GetWindowRect().CenterPoint(); }

// An owner that answers the mask query.
class AnsweringOwner : public SDlgBaseWnd {
public:
    AnsweringOwner() : SDlgBaseWnd(L"LAYOUT:owner_plain") {}
    // Copied whole into the query that the dialog passes by pointer in lParam, so each test sets
    // hasMargins and the margins before it runs a dialog over this owner.
    DlgMaskQuery answer;
    // Handles WM_DLG_MASK_QUERY and returns true so the query counts as answered; every other
    // message goes to the base window unchanged.
    bool ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        if (msg == WM_DLG_MASK_QUERY) {
            *reinterpret_cast<DlgMaskQuery*>(lParam) = answer;
            return true;
        }
        return SDlgBaseWnd::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
    }
};

// Each case runs one dialog modally. The modal hook fires while the dialog runs: it first records
// whether the main window is disabled with exactly one dialog on the stack, then it performs the
// case's action. Once DoModal returns, the code must match, the main window must be enabled again
// and the stack must be empty.
TEST_F(DialogTest, EndCodes)
{
    struct Case {
        const char* what;
        std::function<void(SDlgBase&, HWND)> act;
        INT_PTR expected;
    };
    // Builds an action that clicks the centre of the named child of the running dialog; the names
    // are string literals, so the captured pointer outlives the loop.
    const auto click = [this](const wchar_t* name) {
        return [this, name](SDlgBase& d, HWND h) { backend->InjectClick(h, Center(d.FindChildByName(name))); };
    };
    // Closing from the system, Escape and b_cancel all end with 2, Return and b_ok with 1, and
    // b_close with 8; CloseDlg returns 100, and DoModal then returns that same 100.
    const Case cases[] = {
        {"system close", [](SDlgBase&, HWND h) { PostMessageW(h, WM_CLOSE, 0, 0); }, 2},
        {"control 1", click(L"b_ok"), 1},
        {"control 2", click(L"b_cancel"), 2},
        {"control 8", click(L"b_close"), 8},
        {"escape", [this](SDlgBase&, HWND) { backend->InjectKey(VK_ESCAPE); }, 2},
        {"return", [this](SDlgBase&, HWND) { backend->InjectKey(VK_RETURN); }, 1},
        {"modal stack", [](SDlgBase& d, HWND) { EXPECT_EQ(d.CloseDlg(), 100); }, 100},
    };
    for (const auto& c : cases) {
        // A fresh dialog for each case, so no end code or mask carries over from the case before.
        SDlgBase dlg(L"LAYOUT:dlg_ids");
        bool disabledMeanwhile = false;
        backend->SetModalHook([&](HWND h) {
            // This is sampled inside the hook, that is while the modal loop runs, not after it has
            // returned.
            disabledMeanwhile = !MainEnabled() && Stack().GetDialogCount() == 1;
            c.act(dlg, h);
        });
        EXPECT_EQ(dlg.DoModal(main.m_hWnd), c.expected) << c.what;
        EXPECT_TRUE(disabledMeanwhile) << c.what;
        EXPECT_TRUE(MainEnabled()) << c.what;
        EXPECT_TRUE(Stack().IsEmpty()) << c.what;
    }
}

TEST_F(DialogTest, EndingADialogClosesTheOnesOpenedAfterItFirst)
{
    SDlgBase outer(L"LAYOUT:dlg_ids");
    SDlgBase inner(L"LAYOUT:dlg_ids");
    std::vector<std::string> order;
    // The same hook fires for both dialogs; the window handle tells the outer from the inner.
    backend->SetModalHook([&](HWND h) {
        if (h == outer.m_hWnd) {
            // The outer dialog must already be the top of the stack, because DoModalTop takes its
            // owner from there.
            EXPECT_EQ(Stack().GetTopWindow(), outer.m_hWnd);
            order.push_back("inner " + std::to_string(inner.DoModalTop()));
        } else {
            // An ASSERT inside the lambda only leaves the lambda; the dialogs are still ended by
            // the outer ones.
            ASSERT_NE(inner.GetMask(), nullptr) << "the inner dialog masks the outer one";
            EXPECT_EQ(backend->GetOwner(inner.GetMask()->m_hWnd), outer.m_hWnd);
            EXPECT_EQ(Stack().GetDialogCount(), 2);
            // Ends the outer dialog while the inner one is still running.
            outer.EndDialog(5);
        }
    });
    order.push_back("outer " + std::to_string(outer.DoModalTop()));
    // The inner dialog returns first with 100, the same code CloseDlg gives, so ending the outer
    // dialog closed the inner one before the outer DoModalTop returned 5.
    EXPECT_EQ(order, (std::vector<std::string>{"inner 100", "outer 5"}));
    EXPECT_TRUE(MainEnabled());
}

// An error report shown over the main window while another dialog runs over
// it: when the report ends, the main window stays disabled for the older one.
TEST_F(DialogTest, ADialogEndingOverTheMainWindowLeavesItDisabledWhileAnOlderOneRuns)
{
    SDlgBase older(L"LAYOUT:dlg_ids");
    SDlgBase report(L"LAYOUT:dlg_ids");
    bool enabledBetween = true;
    backend->SetModalHook([&](HWND h) {
        if (h == older.m_hWnd) {
            // The report also has the main window as its owner and is nested inside the older
            // dialog's modal loop.
            EXPECT_EQ(report.DoModal(main.m_hWnd), 1);
            // Sampled after the report has ended but before the older dialog ends.
            enabledBetween = MainEnabled();
            older.EndDialog(2);
        } else {
            report.EndDialog(1);
        }
    });
    EXPECT_EQ(older.DoModal(main.m_hWnd), 2);
    EXPECT_FALSE(enabledBetween) << "the older dialog still runs";
    EXPECT_TRUE(MainEnabled());
}

TEST_F(DialogTest, ADialogWhoseWindowCannotBeMadeLeavesTheStackClean)
{
    // The layout cannot be loaded, so DoModal returns 0 and must leave no stack entry, no mask and
    // no disabled owner behind.
    SDlgBase broken(L"LAYOUT:no_such_layout");
    EXPECT_EQ(broken.DoModal(main.m_hWnd), 0);
    EXPECT_TRUE(Stack().IsEmpty());
    EXPECT_TRUE(MainEnabled());
    EXPECT_EQ(broken.GetMask(), nullptr);
}

TEST_F(DialogTest, TheMaskCoversTheOwnerAndFollowsIt)
{
    // The second owner is never added to the modal stack; only the main window is registered, in
    // the fixture.
    AnsweringOwner plain;
    ASSERT_NE(plain.Create(nullptr, 100, 100), nullptr);
    plain.ShowWindow(SW_SHOWNORMAL);
    plain.answer.hasMargins = false;
    const CRect glassRect = main.GetWindowRect();
    const CRect plainRect = plain.GetWindowRect();
    struct Seen {
        CRect rect;
        bool visible = false;
        bool ownerEnabled = true;
        HWND dialogOwner = nullptr;
    };
    // Runs one dialog over the given owner and records what the mask looks like inside the hook;
    // the optional step runs before EndDialog(1). The mask must be gone once DoModal returns.
    const auto run = [&](HWND owner, std::function<void(SDlgBase&)> more = nullptr) {
        Seen seen;
        SDlgBase dlg(L"LAYOUT:dlg_ids");
        backend->SetModalHook([&](HWND h) {
            ASSERT_NE(dlg.GetMask(), nullptr);
            seen.rect = dlg.GetMask()->GetWindowRect();
            seen.visible = backend->IsWindowVisible(dlg.GetMask()->m_hWnd);
            seen.ownerEnabled = backend->IsWindowEnabled(owner);
            seen.dialogOwner = backend->GetOwner(h);
            EXPECT_EQ(seen.dialogOwner, dlg.GetMask()->m_hWnd) << "the dialog sits on the mask";
            if (more)
                more(dlg);
            dlg.EndDialog(1);
        });
        EXPECT_EQ(dlg.DoModal(owner), 1);
        EXPECT_EQ(dlg.GetMask(), nullptr);
        return seen;
    };

    const Seen overGlass = run(main.m_hWnd);
    EXPECT_EQ(overGlass.rect, glassRect) << "a translucent owner draws its own margin";
    EXPECT_TRUE(overGlass.visible);
    EXPECT_FALSE(overGlass.ownerEnabled);

    CRect grown = plainRect;
    grown.InflateRect(7, 7);
    // With no margins from the owner, the mask grows 7 pixels past the owner's rectangle on every
    // side.
    EXPECT_EQ(run(plain.m_hWnd).rect, grown);
    EXPECT_TRUE(backend->IsWindowEnabled(plain.m_hWnd)) << "an unregistered owner is usable again";

    plain.answer.hasMargins = true;
    plain.answer.left = 1, plain.answer.top = 2, plain.answer.right = 3, plain.answer.bottom = 4;
    // Margins given by the owner replace the 7 pixels on each side: 1 left, 2 top, 3 right, 4
    // bottom.
    EXPECT_EQ(run(plain.m_hWnd).rect,
              CRect(plainRect.left - 1, plainRect.top - 2, plainRect.right + 3, plainRect.bottom + 4));
    // Reset to the default answer, so later runs see no margins from this owner.
    plain.answer = DlgMaskQuery{};

    // The owner moves while the dialog runs: the mask catches up at the next tick, not before.
    CRect moved = glassRect;
    moved.OffsetRect(40, 30);
    CRect afterMove, beforeTick;
    run(main.m_hWnd, [&](SDlgBase& dlg) {
        main.SetWindowPos(moved);
        // One millisecond short of the follow period the mask still has the old rectangle; the
        // last millisecond moves it by the same 40, 30.
        backend->Advance(DLG_MASK_FOLLOW_MS - 1);
        beforeTick = dlg.GetMask()->GetWindowRect();
        backend->Advance(1);
        afterMove = dlg.GetMask()->GetWindowRect();
    });
    EXPECT_EQ(beforeTick, glassRect);
    EXPECT_EQ(afterMove, moved);
    plain.DestroyWindow();
}

TEST_F(DialogTest, WithoutACompositorTheOwnerPaintsTheMask)
{
    // The fixture's TearDown turns blending back on for the next test.
    backend->SetCanBlendWindows(false);
    SDlgBase dlg(L"LAYOUT:dlg_ids");
    bool painted = false, nativeShown = true;
    backend->SetModalHook([&](HWND) {
        // Without a compositor the mask is drawn by the owner, and its native window stays hidden.
        painted = dlg.GetMask()->IsPaintedByOwner();
        nativeShown = backend->IsWindowVisible(dlg.GetMask()->m_hWnd);
        dlg.EndDialog(1);
    });
    EXPECT_EQ(dlg.DoModal(main.m_hWnd), 1);
    EXPECT_TRUE(painted);
    EXPECT_FALSE(nativeShown);
}

TEST_F(DialogTest, NoMaskWithoutAnOwnerOrWhenSwitchedOff)
{
    for (bool useMask : {true, false}) {
        SDlgBase dlg(L"LAYOUT:dlg_ids");
        dlg.SetUseMask(useMask);
        bool hadMask = true;
        backend->SetModalHook([&](HWND) {
            hadMask = dlg.GetMask() != nullptr;
            dlg.EndDialog(1);
        });
        // With the mask on, the owner is the desktop sentinel, so there is no owner to cover; with
        // it off, the real main window gets no mask either.
        EXPECT_EQ(dlg.DoModal(useMask ? HWND_DESKTOP_SENTINEL : main.m_hWnd), 1);
        EXPECT_FALSE(hadMask);
        EXPECT_TRUE(MainEnabled());
    }
}

TEST_F(DialogTest, DoModalTopFallsBackToTheLastRegisteredWindow)
{
    // Hiding the main window leaves no visible top window, so the stack reports the desktop
    // sentinel.
    main.ShowWindow(SW_HIDE);
    EXPECT_EQ(Stack().GetTopWindow(), HWND_DESKTOP_SENTINEL);
    SDlgBase dlg(L"LAYOUT:dlg_ids");
    HWND owner = nullptr;
    backend->SetModalHook([&](HWND) {
        // Reads the owner through the mask and gives nullptr when there is none, so a missing mask
        // fails the check instead of dereferencing null.
        owner = dlg.GetMask() != nullptr ? backend->GetOwner(dlg.GetMask()->m_hWnd) : nullptr;
        dlg.EndDialog(1);
    });
    EXPECT_EQ(dlg.DoModalTop(), 1);
    EXPECT_EQ(owner, main.m_hWnd);
}

} // namespace
