/*
 * Checks that a host window gets one tooltip from the application's factory and feeds it hover
 * updates and relayed mouse messages. It also checks that a modal dialog's tip filters that loop's
 * messages, and that each tip goes back to the factory when its window is destroyed. FakeFactory
 * records each window it serves and points each FakeTip at that window's filter counter. FakeTip
 * keeps the last update it received.
 */
#include "soui_fixture.h"

#include <map>

#include "soui/tooltip.h"

using namespace SOUI;

namespace {

struct FakeTip : IToolTip {
    std::wstring text;
    CRect rect;
    int relayed = 0;
    // CreateToolTip sets this before handing the tip out, since PreTranslateMessage dereferences
    // it.
    int* filtered = nullptr;
    TIPID id;
    // Starts at 0, so seeing 100 later shows that UpdateTip passed the scale through.
    int scale = 0;
    void UpdateTip(const TIPID& i, const CRect& r, const std::wstring& t, int s) override
    {
        id = i, rect = r, text = t, scale = s;
    }
    void ClearTip() override { text.clear(); }
    void RelayEvent(const MSG*) override { ++relayed; }
    // Counts the message and returns false, leaving it for normal dispatch.
    bool PreTranslateMessage(MSG*) override { return ++*filtered, false; }
};

struct FakeFactory : IToolTipFactory {
    std::vector<HWND> created;
    int destroyed = 0;
    std::map<HWND, int> filtered;
    FakeTip* last = nullptr;
    IToolTip* CreateToolTip(HWND host) override
    {
        created.push_back(host);
        last = new FakeTip;
        // filtered[host] creates a counter at zero for a new window, and std::map keeps its
        // address stable as more windows are added.
        last->filtered = &filtered[host];
        return last;
    }
    void DestroyToolTip(IToolTip* tip) override
    {
        ++destroyed;
        delete tip;
    }
};

} // namespace

TEST_F(SouiTest, HostsGetATooltipFromTheFactoryAndFeedIt)
{
    FakeFactory factory;
    app->SetToolTipFactory(&factory);
    {
        SHostWnd host(L"LAYOUT:main");
        ASSERT_NE(host.Create(), nullptr);
        host.ShowWindow(SW_SHOWNORMAL);
        host.UpdateWindow();
        ASSERT_EQ(factory.created, std::vector<HWND>{host.m_hWnd});
        FakeTip* tip = factory.last;
        SWindow* btn = host.FindChildByName(L"btn_open");
        backend->InjectMouse(host.m_hWnd, WM_MOUSEMOVE, btn->GetWindowRect().CenterPoint());
        backend->Pump();
        EXPECT_EQ(tip->text, L"打开") << "no translation for this tip: shown as it is";
        EXPECT_EQ(tip->rect, btn->GetWindowRect());
        EXPECT_EQ(tip->id.dwHi, btn->GetSwnd()) << "the tip is named by its control's handle";
        EXPECT_EQ(tip->scale, 100);
        EXPECT_EQ(tip->relayed, 1);
        // A tip changed while the control stays hovered reaches the tooltip at the next move.
        btn->SetToolTipText(L"open it");
        // One pixel to the right, so the backend sees a real move while the cursor stays over the
        // button.
        backend->InjectMouse(host.m_hWnd, WM_MOUSEMOVE, btn->GetWindowRect().CenterPoint() + CPoint(1, 0));
        backend->Pump();
        EXPECT_EQ(tip->text, L"open it");
        backend->InjectMouse(host.m_hWnd, WM_MOUSEMOVE, CPoint(1, 1));
        backend->Pump();
        // Once the cursor has left the button, the tip's text is cleared.
        EXPECT_TRUE(tip->text.empty());

        // Inside a modal loop the dialog's tip filters that loop's messages.
        SHostDialog dlg(L"LAYOUT:dlg");
        HWND dlgWnd = nullptr;
        // The hook receives the dialog's window once the modal loop runs; posting WM_CLOSE ends
        // that loop, which is why DoModal returns IDCANCEL.
        backend->SetModalHook([&](HWND h) {
            dlgWnd = h;
            PostMessageW(h, WM_CLOSE, 0, 0);
        });
        EXPECT_EQ(dlg.DoModal(host.m_hWnd), IDCANCEL);
        ASSERT_NE(dlgWnd, nullptr);
        EXPECT_GE(factory.filtered[dlgWnd], 1) << "the modal loop offered its messages to the dialog's tip";
        // Only the dialog's tip has been returned so far; the host's follows when the host is
        // destroyed at the end of this block.
        EXPECT_EQ(factory.destroyed, 1);
        host.DestroyWindow();
    }
    EXPECT_EQ(factory.destroyed, 2);
    // The factory is a local, so this stops the application pointing at it after the test returns.
    app->SetToolTipFactory(nullptr);
}
