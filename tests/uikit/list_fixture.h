/*
 * Sets up a list view fixture: Open creates a host window from a layout, finds the multi-column
 * list named "list" and attaches a FakeRows adapter, which fills each row panel with a file name,
 * a size and a state text and tints selected rows. The adapter counts the panels it builds and the
 * views it fills, and records swap requests, sort calls and selection ends, so tests can check
 * what the view asked of it. Open also logs the selection changing and changed events as text and
 * can cancel a change. Tests must call Open before RowPoint, Mouse, Key or Selection, which all
 * use host, list and adapter.
 */
#pragma once
// A list view in a window, on a fake adapter whose rows say their number,
// for the list view's tests: the adapter counts the panels it builds and
// records what the view asked of it.

#include <string>
#include <vector>

#include "soui/host_wnd.h"
#include "uikit/mc_adapter_base_ex.h"
#include "uikit/mclistview_ex.h"
#include "uikit_fixture.h"

// Rows "row N" with a size and a state column; selected rows are tinted.
class FakeRows : public SOUI::SMcAdapterBaseEx {
public:
    explicit FakeRows(int count) : count(count) {}

    int getCount() override { return count; }
    // A panel is built from the template only while it has no children, so a reused panel is just
    // refilled: panelsBuilt counts creations and views counts every fill. Row 9, for example,
    // reads IMG_9.HEIC and 3.2 MB (1 + 9 % 7 = 3).
    void getView(int position, SOUI::SItemPanel* panel, pugi::xml_node templ) override
    {
        if (panel->GetChildrenCount() == 0) {
            panel->CreateChildren(templ);
            ++panelsBuilt;
        }
        ++views;
        Set(panel, L"col_0", L"IMG_" + std::to_wstring(position) + L".HEIC");
        Set(panel, L"col_1", std::to_wstring(1 + position % 7) + L".2 MB");
        Set(panel, L"col_2", IsSelected(position) ? L"selected" : L"waiting");
        if (SOUI::SWindow* bg = panel->FindChildByName(L"row_bg"))
            bg->SetAttribute(L"colorBkgnd", IsSelected(position) ? L"#EAF1FE" : L"#FFFFFF", false);
    }
    // Every row is 30 high unless heights is filled; then the heights cycle by position, so with
    // {20, 40} row 3 takes heights[1] = 40.
    SOUI::CSize getViewDesiredSize(int position, SOUI::SItemPanel*, const SOUI::CRect& container) override
    {
        return heights.empty() ? SOUI::CSize(container.Width(), 30)
                               : SOUI::CSize(container.Width(), heights[position % heights.size()]);
    }
    std::wstring GetColumnName(int column) const override { return L"col_" + std::to_wstring(column); }
    bool OnSwapItem(int target, const SelList&) override
    {
        swaps.push_back(target);
        return true;
    }
    void SwapItem(int target) override
    {
        // Records the request before handing it to the base class, so it is kept even if the base
        // class does nothing with it.
        swapRequests.push_back(target);
        SOUI::SMcAdapterBaseEx::SwapItem(target);
    }
    void OnSelEnd() override { ++selEnds; }
    bool OnSort(int column, UINT* flags, int columns) override
    {
        // The marks are copied into sortFlags before they are changed, so tests see what the view
        // passed in; every other column is then set to ST_DOWN, and sortAnswer lets a test refuse
        // the sort.
        sortedBy = column;
        sortFlags.assign(flags, flags + columns);
        for (int i = 0; i < columns; ++i)
            flags[i] = i == column ? flags[i] : static_cast<UINT>(SOUI::ST_DOWN); // the adapter may set every mark
        return sortAnswer;
    }

    int count;
    int panelsBuilt = 0;
    int views = 0;
    int selEnds = 0;
    // Heights of rows measured one by one (cycled), when not empty.
    std::vector<int> heights;
    std::vector<int> swapRequests;
    std::vector<int> swaps;
    int sortedBy = -2;
    std::vector<UINT> sortFlags;
    bool sortAnswer = true;

private:
    static void Set(SOUI::SItemPanel* panel, const wchar_t* name, const std::wstring& text)
    {
        if (SOUI::SWindow* w = panel->FindChildByName(name))
            w->SetWindowText(text);
    }
};

// Counts the observers' calls.
struct CountingObserver : SOUI::TObjRefImpl<SOUI::ILvDataSetObserver> {
    void onChanged() override { ++changed; }
    void onInvalidated() override { ++invalidated; }
    void OnItemChanged(int) override { ++changed; }
    int changed = 0;
    int invalidated = 0;
};

class ListViewTest : public UikitTest {
protected:
    // Opens the window with `rows` rows (the layout's list unless `layout` is given).
    void Open(int rows, const std::wstring& layout = L"LAYOUT:listview")
    {
        host = std::make_unique<SOUI::SHostWnd>(layout);
        ASSERT_NE(host->Create(), nullptr);
        host->ShowWindow(SW_SHOWNORMAL);
        list = host->FindChildByName2<SOUI::SMCListViewEx>(L"list");
        ASSERT_NE(list, nullptr);
        adapter = new FakeRows(rows);
        ASSERT_TRUE(list->SetAdapter(adapter));
        // Drops the reference taken by new; the adapter pointer stays usable only while the list
        // holds it, until TearDown destroys the window.
        adapter->Release(); // the list holds it
        list->SubscribeEvent(SOUI::EventLVSelChanging::EventID, [this](SOUI::EventArgs* e) {
            auto* evt = static_cast<SOUI::EventLVSelChanging*>(e);
            events.push_back(L"changing " + std::to_wstring(evt->iOldSel) + L">" + std::to_wstring(evt->iNewSel));
            // Setting cancelNext makes every following change be refused until it is cleared; the
            // changing entry is still logged.
            evt->bCancel = cancelNext;
            return true;
        });
        list->SubscribeEvent(SOUI::EventLVSelChanged::EventID, [this](SOUI::EventArgs* e) {
            auto* evt = static_cast<SOUI::EventLVSelChanged*>(e);
            events.push_back(L"changed " + std::to_wstring(evt->iOldSel) + L">" + std::to_wstring(evt->iNewSel));
            return true;
        });
        Paint();
    }
    void TearDown() override
    {
        // host is null when Open was never called.
        if (host)
            host->DestroyWindow();
        host.reset();
        UikitTest::TearDown();
    }
    void Paint()
    {
        backend->Pump();
        host->UpdateWindow();
    }
    // The centre of a visible row, in window coordinates.
    SOUI::CPoint RowPoint(int row, int x = 60) const
    {
        SOUI::SItemPanel* panel = list->GetItemPanel(row);
        SOUI::CRect rc;
        // A row that is not visible only fails the check; the point returned for it then rests on
        // an unset rectangle.
        EXPECT_TRUE(panel != nullptr && list->OnItemGetRect(panel, rc)) << "row " << row << " is not visible";
        return SOUI::CPoint(x, rc.top + rc.Height() / 2);
    }
    void Mouse(UINT msg, SOUI::CPoint pt, WPARAM keys = 0)
    {
        backend->InjectMouse(host->m_hWnd, msg, pt, keys);
        backend->Pump();
    }
    void Key(UINT vk)
    {
        backend->InjectKey(vk);
        Paint();
    }
    std::vector<int> Selection() const { return adapter->GetSelList(); }

    std::unique_ptr<SOUI::SHostWnd> host;
    SOUI::SMCListViewEx* list = nullptr;
    FakeRows* adapter = nullptr;
    std::vector<std::wstring> events;
    bool cancelNext = false;
};
