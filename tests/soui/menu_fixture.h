#pragma once
// Helpers for scripting a menu while it runs: the owner window records the
// commands it gets and runs the next step of a script once the menu's loop
// has served what the previous step injected.

#include <deque>
#include <functional>

#include "soui/menu_ex.h"
#include "soui/menu_ex_wnd.h"
#include "soui_fixture.h"

class MenuOwner : public SOUI::SHostWnd {
public:
    static constexpr UINT WM_NEXT_STEP = WM_APP + 77;
    explicit MenuOwner(const std::wstring& layout = L"LAYOUT:dlg") : SOUI::SHostWnd(layout) {}

    // Runs `step` once what is posted before it, and what the steps queued
    // before it post, has been served.
    void Then(std::function<void()> step)
    {
        steps.push_back(std::move(step));
        PostNext();
    }

    std::vector<WPARAM> commands; // wParam of each WM_COMMAND
    std::vector<UINT> mouseDowns; // button presses that reached this window

    bool ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        if (msg == WM_NEXT_STEP) {
            posted = false;
            if (!steps.empty()) {
                auto step = std::move(steps.front());
                steps.pop_front();
                step();
            }
            if (!steps.empty())
                PostNext();
            return true;
        }
        if (msg == WM_COMMAND)
            commands.push_back(wParam);
        if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN)
            mouseDowns.push_back(msg);
        return SOUI::SHostWnd::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
    }

private:
    void PostNext()
    {
        if (!posted)
            posted = PostMessageW(m_hWnd, WM_NEXT_STEP, 0, 0) != FALSE;
    }
    std::deque<std::function<void()>> steps;
    bool posted = false;
};

// The item panel of a menu window.
inline SOUI::SMenuExPanel* PanelOf(HWND menuWnd)
{
    auto* host = reinterpret_cast<SOUI::SHostWnd*>(GetWindowLongPtrW(menuWnd, GWLP_USERDATA));
    if (host == nullptr || host->GetRoot()->GetChildrenCount() != 1)
        return nullptr;
    return dynamic_cast<SOUI::SMenuExPanel*>(host->GetRoot()->GetChildren()[0]);
}

// The open submenu of a menu window (the pop-up it owns), null when none.
inline HWND SubMenuOf(SOUI::SHeadlessBackend& backend, HWND menuWnd)
{
    for (HWND w : backend.ZOrder())
        if (backend.GetOwner(w) == menuWnd && backend.IsWindowVisible(w))
            return w;
    return nullptr;
}

// What the menu window shows now.
inline SOUI::SBitmap* FrameOf(SOUI::SHeadlessBackend& backend, HWND menuWnd)
{
    reinterpret_cast<SOUI::SHostWnd*>(GetWindowLongPtrW(menuWnd, GWLP_USERDATA))->UpdateWindow();
    return backend.GetFrame(menuWnd);
}

inline SOUI::CPoint ItemCenter(HWND menuWnd, int index) { return PanelOf(menuWnd)->ItemRect(index).CenterPoint(); }

// The index of the item with `id` in a menu window, -1 when none.
inline int IndexOfId(HWND menuWnd, int id)
{
    const auto& items = PanelOf(menuWnd)->GetItems();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (!items[i].separator && items[i].id == id)
            return static_cast<int>(i);
    return -1;
}

// Item indexes of SMENUEX:menu_test.
constexpr int kItemOk = 0, kSep = 1, kItemDisabled = 2, kItemChecked = 3, kItemMore = 4, kItemLast = 6;

// A shown owner window and SMENUEX:menu_test loaded.
class MenuTest : public SouiTest {
protected:
    void SetUp() override
    {
        SouiTest::SetUp();
        ASSERT_TRUE(app->GetUiDef().Load(
            R"(<style><class name="cls_menu" colorText="#202020" font="face:DejaVu Sans,size:12"/></style>)"));
        ASSERT_NE(owner.Create(nullptr, 100, 100, 400, 300), nullptr);
        owner.ShowWindow(SW_SHOWNORMAL);
        backend->Pump();
        ASSERT_TRUE(menu.LoadMenu(L"SMENUEX:menu_test"));
    }
    void TearDown() override
    {
        owner.DestroyWindow();
        SouiTest::TearDown();
    }
    // Tracks the menu with `script` run once its loop runs; the menu is ended
    // after the script's steps should they leave it open.
    UINT Track(UINT flags, SOUI::CPoint at, std::function<void(HWND)> script, int scale = 100)
    {
        hooked = nullptr;
        backend->SetModalHook([&, script](HWND menuWnd) {
            hooked = menuWnd;
            script(menuWnd);
            owner.Then([this] { menu.EndMenu(); });
        });
        const UINT result = menu.TrackPopupMenu(flags, at.x, at.y, owner.m_hWnd, scale);
        backend->SetModalHook(nullptr);
        backend->Pump();
        return result;
    }
    void Keys(std::initializer_list<UINT> keys)
    {
        for (UINT vk : keys)
            backend->InjectKey(vk);
    }

    MenuOwner owner;
    SOUI::SMenuEx menu;
    HWND hooked = nullptr;
};
