// A host window goes while its object is whole, whichever way it is closed,
// so that a derived host's own destroy handling runs: closed by the program,
// by the window manager's close, or with the window that owns it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "soui_fixture.h"

#include "soui/dropdown_wnd.h"

using namespace SOUI;

namespace {

// Notes its destroy handling and whether its tree was still there.
class ProbeHost : public SHostWnd {
public:
    explicit ProbeHost(std::vector<std::wstring>& log) : SHostWnd(L"LAYOUT:main"), m_log(log) {}

protected:
    void OnDestroy() override
    {
        m_log.push_back(FindChildByName(L"header") != nullptr ? L"destroy, tree whole" : L"destroy, tree gone");
        SHostWnd::OnDestroy();
    }
    void OnFinalMessage(HWND) override { m_log.push_back(L"final"); }

private:
    std::vector<std::wstring>& m_log;
};

// A control that lends its list to a pop-up while it is open.
class ListOwner : public SWindow, public ISDropDownOwner {
public:
    SWindow* list = nullptr;
    int told = 0;
    SDropDownWnd dropDown{this};

    SWindow* GetDropDownOwner() override { return this; }
    void OnCreateDropDown(SDropDownWnd* dd) override
    {
        RemoveChild(list);
        dd->GetRoot()->InsertChild(list);
    }
    void OnDestroyDropDown(SDropDownWnd* dd) override
    {
        ++told;
        dd->GetRoot()->RemoveChild(list);
        InsertChild(list);
    }
};

using HostDestroyTest = SouiTest;

} // namespace

TEST_F(HostDestroyTest, ADerivedHostsDestroyHandlingRunsOnEveryWayItCloses)
{
    struct Way {
        const char* name;
        std::function<void(SHostWnd& owner, ProbeHost& host)> close;
    };
    const Way ways[] = {
        {"by the program", [](SHostWnd&, ProbeHost& host) { host.DestroyWindow(); }},
        {"by the window manager's close",
         [this](SHostWnd&, ProbeHost& host) {
             PostMessageW(host.m_hWnd, WM_CLOSE, 0, 0);
             backend->Pump();
         }},
        {"with its owner", [](SHostWnd& owner, ProbeHost&) { owner.DestroyWindow(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        std::vector<std::wstring> log;
        SHostWnd owner(L"LAYOUT:dlg");
        ASSERT_NE(owner.Create(), nullptr);
        ProbeHost host(log);
        ASSERT_NE(host.Create(owner.m_hWnd), nullptr);
        const HWND hwnd = host.m_hWnd;
        way.close(owner, host);
        EXPECT_FALSE(IsWindow(hwnd));
        EXPECT_EQ(log, (std::vector<std::wstring>{L"destroy, tree whole", L"final"}));
        owner.DestroyWindow();
    }
}

TEST_F(HostDestroyTest, APopUpThatGoesWithItsOwnersWindowGivesItsOwnerItsControlsBack)
{
    SHostWnd host(L"LAYOUT:main");
    ASSERT_NE(host.Create(), nullptr);
    auto* owner = new ListOwner;
    host.GetRoot()->InsertChild(owner);
    owner->list = owner->CreateChildrenFromXml(L"<window name=\"list\" pos=\"0,0,-0,-0\"/>");
    ASSERT_NE(owner->list, nullptr);
    ASSERT_TRUE(owner->dropDown.Create(CRect(10, 10, 110, 70)));
    ASSERT_EQ(owner->list->GetParent(), owner->dropDown.GetRoot());

    // The window manager closes the owner's window while the pop-up is open.
    PostMessageW(host.m_hWnd, WM_CLOSE, 0, 0);
    backend->Pump();
    ASSERT_FALSE(IsWindow(owner->dropDown.m_hWnd));
    EXPECT_EQ(owner->told, 1);
    EXPECT_EQ(owner->list->GetParent(), owner) << "the list came back before the pop-up went";
    EXPECT_EQ(owner->dropDown.GetExitCode(), static_cast<UINT>(IDCANCEL));

    // Closing it by hand tells the owner once, too.
    auto* again = new ListOwner;
    SHostWnd second(L"LAYOUT:main");
    ASSERT_NE(second.Create(), nullptr);
    second.GetRoot()->InsertChild(again);
    again->list = again->CreateChildrenFromXml(L"<window name=\"list\"/>");
    ASSERT_TRUE(again->dropDown.Create(CRect(10, 10, 110, 70)));
    again->dropDown.EndDropDown(IDOK);
    EXPECT_EQ(again->told, 1);
    EXPECT_EQ(again->dropDown.GetExitCode(), static_cast<UINT>(IDOK));
    EXPECT_EQ(again->list->GetParent(), again);
    second.DestroyWindow();
}

TEST_F(HostDestroyTest, APopUpDeletedWhileOpenStillGivesItsOwnerItsControlsBack)
{
    SHostWnd host(L"LAYOUT:main");
    ASSERT_NE(host.Create(), nullptr);
    auto* owner = new ListOwner;
    host.GetRoot()->InsertChild(owner);
    owner->list = owner->CreateChildrenFromXml(L"<window name=\"list\"/>");
    auto popUp = std::make_unique<SDropDownWnd>(owner);
    ASSERT_TRUE(popUp->Create(CRect(10, 10, 110, 70)));
    const HWND hwnd = popUp->m_hWnd;

    popUp.reset();
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(owner->told, 1);
    EXPECT_EQ(owner->list->GetParent(), owner);
    // Its message filter went with it: a key for the owner's window is the
    // owner's again (a filter left behind would read the deleted pop-up).
    PostMessageW(host.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
    backend->Pump();
    host.DestroyWindow();
}
