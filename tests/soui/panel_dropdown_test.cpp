#include "soui_fixture.h"

#include "soui/dropdown_wnd.h"
#include "soui/item_panel.h"

using namespace SOUI;

namespace {

// A list of fixed-height rows, each an item panel built from a template.
class TestList : public SWindow, public IItemContainer {
public:
    // Every row is this many pixels tall. OnItemGetRect and ProcessSwndMessage both derive a row
    // from it, so where a panel paints and where it is hit agree.
    static constexpr int kRow = 30;
    std::vector<std::unique_ptr<SItemPanel>> panels;
    // The panel holding mouse capture. While set, ProcessSwndMessage gives it every mouse message
    // wherever the pointer is.
    SItemPanel* captured = nullptr;
    // The panel that last got a mouse message, kept so it can be sent WM_MOUSELEAVE when the
    // pointer moves to another row or leaves the list.
    SItemPanel* hover = nullptr;
    int relayouts = 0;

    // Creates rows panels from the template, indexed from 0, each sized to the list's current
    // width. Call it only after the list has been laid out, or every panel keeps a wrong width.
    void Build(const char* templ, int rows)
    {
        templDoc.load_string(templ);
        for (int i = 0; i < rows; ++i) {
            auto panel = std::make_unique<SItemPanel>(this, templDoc.document_element(), this);
            panel->SetItemIndex(i);
            panel->Move(CRect(0, 0, GetWindowRect().Width(), kRow));
            panels.push_back(std::move(panel));
        }
    }
    // Records which panel holds capture and takes or drops capture on the list itself, so mouse
    // messages keep arriving here while a panel's button is held.
    void OnItemSetCapture(SItemPanel* panel, bool capture) override
    {
        captured = capture ? panel : nullptr;
        capture ? SetCapture() : ReleaseCapture();
    }
    // Row i spans top + i * 30 to top + i * 30 + 30 across the list's full width; for a list at
    // top 0, index 1 gives 30 to 60.
    bool OnItemGetRect(const SItemPanel* panel, CRect& rect) const override
    {
        const CRect w = GetWindowRect();
        const LONG top = w.top + static_cast<LONG>(panel->GetItemIndex()) * kRow;
        rect = CRect(w.left, top, w.right, top + kRow);
        return true;
    }
    bool IsItemRedrawDelay() const override { return true; }
    void OnItemRequestRelayout(SItemPanel*) override { ++relayouts; }

protected:
    // Mouse messages go to a single panel with the point made panel-relative; all other messages
    // take the normal window path.
    bool ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        // When the pointer leaves the list itself, the hovered panel is told, so its children lose
        // their hover state.
        if (msg == WM_MOUSELEAVE && hover != nullptr) {
            hover->DoFrameEvent(WM_MOUSELEAVE, 0, 0);
            hover = nullptr;
        }
        if (msg < WM_MOUSEFIRST || msg > WM_MOUSELAST)
            return SWindow::ProcessSwndMessage(msg, wParam, lParam, result);
        const CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        // A captured panel takes precedence over the row under the pointer, so a press whose
        // pointer drifts to another row still reaches the panel that took it.
        SItemPanel* panel = captured;
        // Example: y 45 below the list's top gives row 45 / 30 = 1. A point below the last row
        // gives an index past panels and so no panel.
        const int row = (pt.y - GetWindowRect().top) / kRow;
        if (panel == nullptr && row >= 0 && row < static_cast<int>(panels.size()))
            panel = panels[static_cast<size_t>(row)].get();
        // Switching rows sends the old panel a leave first; this is what clears the hover of row
        // 1's button when the pointer moves on to row 2.
        if (panel != hover && hover != nullptr)
            hover->DoFrameEvent(WM_MOUSELEAVE, 0, 0);
        hover = panel;
        // Outside every row the message is still reported handled, and no panel receives it.
        if (panel == nullptr)
            return true;
        CRect item;
        OnItemGetRect(panel, item);
        // The point is shifted by the row's top-left: a click at list-relative (70, 45) reaches
        // panel 1 at (70, 15), inside cell_btn's 60,5 to 90,25.
        result = panel->DoFrameEvent(msg, wParam, MAKELPARAM(pt.x - item.left, pt.y - item.top));
        return true;
    }
    // Each panel paints into its own row rectangle, in index order.
    void OnPaint(SRenderTarget& rt) override
    {
        for (auto& panel : panels) {
            CRect item;
            OnItemGetRect(panel.get(), item);
            panel->Draw(rt, item);
        }
    }

private:
    pugi::xml_document templDoc;
};

// Each row has a white background, a green cell over x 0 to 50 at full row height, and a blue
// button at 60,5 to 90,25.
constexpr const char* kRowTemplate = "<template colorBkgnd=\"#ffffff\">"
                                     "<window name=\"cell\" pos=\"0,0,50,-0\" colorBkgnd=\"#00ff00\"/>"
                                     "<window name=\"cell_btn\" pos=\"60,5,90,25\" colorBkgnd=\"#0000ff\"/>"
                                     "</template>";

} // namespace

// Three 30-pixel rows fill the 200 x 90 list, so list-relative y 45 falls in row 1 and y 75 in row
// 2.
TEST_F(SouiTest, ItemPanelsPaintAtTheirRowAndDeliverEventsInPanelCoordinates)
{
    SHostWnd host(L"LAYOUT:main");
    ASSERT_NE(host.Create(), nullptr);
    host.ShowWindow(SW_SHOWNORMAL);
    SWindow* body = host.FindChildByName(L"body");
    body->DestroyAllChildren();
    auto* list = new TestList;
    body->InsertChild(list);
    list->SetAttribute(L"pos", L"0,0,200,90", false);
    host.UpdateWindow();
    const CRect lr = list->GetWindowRect();
    ASSERT_EQ(lr.Size(), CSize(200, 90));
    // Built only after UpdateWindow has given the list its 200-pixel width, which Build copies
    // into every panel.
    list->Build(kRowTemplate, 3);
    list->Invalidate();
    host.UpdateWindow();

    SBitmap* frame = backend->GetFrame(host.m_hWnd);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetPixel(lr.left + 10, lr.top + 45), RGBA(0, 255, 0, 255)) << "row 1's cell";
    EXPECT_EQ(frame->GetPixel(lr.left + 70, lr.top + 45), RGBA(0, 0, 255, 255)) << "row 1's button";
    // Row 1 starts at y 30, so y 32 is 2 pixels into it. That is above the button's top at 5,
    // where the white row background shows.
    EXPECT_EQ(frame->GetPixel(lr.left + 70, lr.top + 32), RGBA(255, 255, 255, 255)) << "above it";

    std::vector<std::wstring> seen;
    // The command's sender is a child of the panel, so its parent is cast back to the panel to
    // read the row index.
    list->SubscribeEvent(EventCmd::EventID, [&](EventArgs* e) {
        seen.push_back(L"cmd:" + e->nameFrom + L"@" +
                       std::to_wstring(static_cast<SItemPanel*>(e->sender->GetParent())->GetItemIndex()));
        return true;
    });
    list->SubscribeEvent(EventItemPanelClick::EventID, [&](EventArgs* e) {
        seen.push_back(L"click@" + std::to_wstring(static_cast<SItemPanel*>(e->sender)->GetItemIndex()));
        return true;
    });
    SWindow* btn1 = list->panels[1]->FindChildByName(L"cell_btn");
    ASSERT_TRUE(backend->InjectClick(host.m_hWnd, CPoint(lr.left + 70, lr.top + 45)));
    backend->Pump();
    // The button's command arrives before the panel's own click event.
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"cmd:cell_btn@1", L"click@1"}));
    EXPECT_EQ(list->captured, nullptr) << "capture released with the button";
    // The pointer still rests on the button after the release, so the button keeps its hover
    // state.
    EXPECT_EQ(btn1->GetState() & WndState_Hover, WndState_Hover);

    // Moving to another row leaves the first one's hovered child.
    backend->InjectMouse(host.m_hWnd, WM_MOUSEMOVE, CPoint(lr.left + 10, lr.top + 75));
    backend->Pump();
    EXPECT_EQ(btn1->GetState() & WndState_Hover, 0u);
    EXPECT_EQ(list->panels[2]->FindChildByName(L"cell")->GetState() & WndState_Hover, WndState_Hover);

    // A child changed at run time repaints at its row in the host.
    ASSERT_EQ(btn1->SetAttribute(L"colorBkgnd", L"#ff0000", false), S_OK);
    backend->Pump();
    EXPECT_EQ(backend->GetFrame(host.m_hWnd)->GetPixel(lr.left + 70, lr.top + 45), RGBA(255, 0, 0, 255));
    host.DestroyWindow();
}

namespace {

// Lends its hidden list child to the pop-up while the pop-up is open and takes it back on close,
// counting both calls. list must be set before the drop-down opens.
class ComboLike : public SWindow, public ISDropDownOwner {
public:
    SWindow* list = nullptr;
    int created = 0, destroyed = 0;
    // The drop-down is a member bound to this owner, so each later open reuses the same object.
    SDropDownWnd dropDown{this};

    SWindow* GetDropDownOwner() override { return this; }
    // Moves the list from the combo into the pop-up's root, then shows and focuses it there, so
    // keys pressed while the pop-up is open reach it.
    void OnCreateDropDown(SDropDownWnd* dd) override
    {
        ++created;
        RemoveChild(list);
        dd->GetRoot()->InsertChild(list);
        list->SetVisible(true);
        list->SetFocus();
    }
    // Reverses OnCreateDropDown: the list goes back under the combo, hidden, and the test checks
    // this after each close.
    void OnDestroyDropDown(SDropDownWnd* dd) override
    {
        ++destroyed;
        dd->GetRoot()->RemoveChild(list);
        InsertChild(list);
        list->SetVisible(false);
    }
};

} // namespace

TEST_F(SouiTest, DropDownOpensBelowItsOwnerTakesKeysAndClosesOnOutsideClicksAndEscape)
{
    const CRect work(0, 0, 1920, 1040);
    // There is room below, so the pop-up's top is the owner's bottom, 120, and it reaches 120 +
    // 200 = 320.
    EXPECT_EQ(SDropDownWnd::CalcPopupRect(CRect(100, 100, 200, 120), CSize(100, 200), work), CRect(100, 120, 200, 320));
    // 970 + 200 = 1170 passes the work area's bottom at 1040, so the pop-up ends at the owner's
    // top, 950, and starts at 750.
    EXPECT_EQ(SDropDownWnd::CalcPopupRect(CRect(100, 950, 200, 970), CSize(100, 200), work), CRect(100, 750, 200, 950))
        << "above when there is no room below";
    // 1900 + 100 = 2000 passes the right edge at 1920, so the pop-up is shifted left to end at
    // 1920, starting at 1820.
    EXPECT_EQ(SDropDownWnd::CalcPopupRect(CRect(1900, 100, 1920, 120), CSize(100, 50), work),
              CRect(1820, 120, 1920, 170))
        << "kept inside the work area";

    SHostWnd host(L"LAYOUT:main");
    ASSERT_NE(host.Create(), nullptr);
    host.ShowWindow(SW_SHOWNORMAL);
    auto* combo = new ComboLike;
    host.FindChildByName(L"header")->InsertChild(combo);
    combo->SetAttribute(L"pos", L"10,10,110,30", false);
    // The list fills the combo and starts hidden; it is shown only while it is lent to the pop-up.
    combo->list =
        combo->CreateChildrenFromXml(L"<window name=\"list\" pos=\"0,0,-0,-0\" focusable=\"1\" visible=\"0\"/>");
    ASSERT_NE(combo->list, nullptr);
    host.UpdateWindow();

    // Opens a 100 x 60 pop-up placed against the combo's screen rectangle and styled by a
    // dropdownStyle element with a yellow background.
    auto open = [&] {
        const CRect owner = combo->GetWindowRect();
        const CPoint topLeft = host.ContainerToScreen(owner.TopLeft());
        const CRect ownerScreen(topLeft, owner.Size());
        pugi::xml_document style;
        style.load_string("<dropdownStyle colorBkgnd=\"#ffff00\"/>");
        return combo->dropDown.Create(SDropDownWnd::CalcPopupRect(ownerScreen, CSize(100, 60), work),
                                      style.document_element());
    };
    // The main loop runs the filters: the test runs it until the pop-up closes.
    auto runUntilClosed = [&](std::function<void()> act) {
        // The posted WM_NULL gives the loop below a message to pull, even if the action queues
        // none.
        PostMessageW(host.m_hWnd, WM_NULL, 0, 0);
        backend->SetModalHook(nullptr);
        act();
        // Pulls queued messages until the pop-up's window is gone, the queue runs dry or 200
        // messages have passed, so a pop-up that never closes cannot hang the test.
        for (int i = 0; i < 200 && IsWindow(combo->dropDown.m_hWnd); ++i) {
            MSG msg;
            if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                break;
            // Each message is offered to the message loop's pre-translation first, where the
            // pop-up's filters see clicks and keys, and is dispatched only if no filter took it.
            if (!app->GetMsgLoop()->PreTranslateMessage(&msg))
                DispatchMessageW(&msg);
        }
    };

    ASSERT_TRUE(open());
    HWND popup = combo->dropDown.m_hWnd;
    EXPECT_EQ(combo->created, 1);
    EXPECT_EQ(backend->GetOwner(popup), host.m_hWnd);
    EXPECT_TRUE(backend->GetFlags(popup) & NWF_NOACTIVATE);
    EXPECT_EQ(backend->GetFocus(), host.m_hWnd) << "the pop-up does not take the activation";
    // The combo's bottom-left corner in the host, (10, 30), becomes the pop-up's top-left on
    // screen.
    EXPECT_EQ(backend->GetWindowRect(popup).TopLeft(), host.ContainerToScreen(CPoint(10, 30)));
    EXPECT_EQ(combo->list->GetHostHwnd(), popup);
    EXPECT_EQ(combo->dropDown.GetRoot()->GetBkgndColor(), RGBA(255, 255, 0, 255)) << "from dropdownStyle";

    // A click elsewhere in the owner's window closes it.
    runUntilClosed([&] { backend->InjectClick(host.m_hWnd, CPoint(300, 200)); });
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_EQ(combo->destroyed, 1);
    // A close caused by an outside click reports IDCANCEL.
    EXPECT_EQ(combo->dropDown.GetExitCode(), static_cast<UINT>(IDCANCEL));
    EXPECT_EQ(combo->list->GetParent(), combo) << "the owner took its list back";

    // Escape pressed in the owner's window closes it too.
    ASSERT_TRUE(open());
    popup = combo->dropDown.m_hWnd;
    runUntilClosed([&] { backend->InjectKey(VK_ESCAPE); });
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_EQ(combo->destroyed, 2);

    // Other keys go to the pop-up's focused control; the owner may close it itself.
    ASSERT_TRUE(open());
    int keysAtList = 0;
    combo->list->SubscribeEvent(EventCmd::EventID, [&](EventArgs*) { return ++keysAtList, true; });
    // Gives the list a space accelerator, so a space press while the list has focus raises a
    // command event on it.
    ASSERT_EQ(combo->list->SetAttribute(L"accel", L"space", false), S_FALSE);
    // The pop-up stays open here, so the loop stops only once the queue is empty.
    runUntilClosed([&] {
        backend->InjectKey(VK_SPACE);
        PostMessageW(host.m_hWnd, WM_NULL, 0, 0);
    });
    EXPECT_EQ(keysAtList, 1) << "the space key reached the pop-up's accelerator";
    // Closing from the owner's side stores the given code and still calls OnDestroyDropDown.
    combo->dropDown.EndDropDown(IDOK);
    EXPECT_EQ(combo->dropDown.GetExitCode(), static_cast<UINT>(IDOK));
    EXPECT_EQ(combo->destroyed, 3);
    host.DestroyWindow();
}
