#pragma once
// The window of the library's list, combo, search and edit controls, with
// the events that reached it, and a pump that runs the main loop's message
// filters as the real loop does (drop-downs and edits work through them).

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "soui/host_wnd.h"
#include "uikit/combo_box_ex.h"
#include "uikit/combo_search.h"
#include "uikit/ctrl_edit_ex.h"
#include "uikit/uikit_events.h"
#include "uikit_fixture.h"

// One event as the window saw it: id, sender's name and up to two numbers.
struct SeenEvent {
    int id;
    std::wstring from;
    int a;
    int b;
    bool operator==(const SeenEvent&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const SeenEvent& e)
{
    return os << "{" << e.id << ", " << std::string(e.from.begin(), e.from.end()) << ", " << e.a << ", " << e.b << "}";
}

class CombosHost : public SOUI::SHostWnd {
public:
    CombosHost() : SOUI::SHostWnd(L"LAYOUT:combos") {}
    std::vector<SeenEvent> seen;
    // Only these ids are recorded (all when empty).
    std::vector<int> watch;

protected:
    bool OnEvent(SOUI::EventArgs& evt) override
    {
        using namespace SOUI;
        if (!watch.empty() && std::find(watch.begin(), watch.end(), evt.id) == watch.end())
            return false;
        SeenEvent e{evt.id, evt.sender != nullptr ? evt.sender->GetName() : std::wstring(), 0, 0};
        if (auto* c = dynamic_cast<EventCBSelChange*>(&evt))
            e.a = c->nCurSel;
        else if (auto* g = dynamic_cast<EventCBSelChanging*>(&evt))
            e.a = g->nOldSel, e.b = g->nNewSel;
        else if (auto* s = dynamic_cast<EventCBSeSelChange*>(&evt))
            e.a = s->nIndex;
        else if (auto* l = dynamic_cast<EventLBSelChanging*>(&evt))
            e.a = l->nOldSel, e.b = l->nNewSel;
        else if (auto* d = dynamic_cast<EventLBSelChanged*>(&evt))
            e.a = d->nOldSel, e.b = d->nNewSel;
        else if (auto* t = dynamic_cast<SEvtEditStateChanged*>(&evt))
            e.a = t->bEditing ? 1 : 0;
        seen.push_back(e);
        return false;
    }
};

class CombosTest : public UikitTest {
protected:
    void SetUp() override
    {
        UikitTest::SetUp();
        ASSERT_TRUE(app->LoadUiDef(L"UIDEF:combo_look"));
        ASSERT_NE(host.Create(), nullptr);
        host.ShowWindow(SW_SHOWNORMAL);
        backend->Pump();
        host.UpdateWindow();
        host.seen.clear(); // what building the controls fired
    }
    void TearDown() override
    {
        if (IsWindow(host.m_hWnd))
            host.DestroyWindow();
        UikitTest::TearDown();
    }
    // Serves what is queued, offering each message to the main loop's filters first.
    void PumpLoop()
    {
        for (int i = 0; i < 1000; ++i) {
            MSG msg;
            if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                return;
            if (!app->GetMsgLoop()->PreTranslateMessage(&msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        ADD_FAILURE() << "messages kept coming";
    }
    void Click(HWND hwnd, SOUI::CPoint pt)
    {
        ASSERT_TRUE(backend->InjectClick(hwnd, pt));
        PumpLoop();
    }
    template <class T>
    T* Find(const wchar_t* name)
    {
        SOUI::SWindow* w = host.FindChildByName(name);
        EXPECT_NE(w, nullptr) << "no control " << std::string(name, name + wcslen(name));
        return static_cast<T*>(w);
    }

    CombosHost host;
};
