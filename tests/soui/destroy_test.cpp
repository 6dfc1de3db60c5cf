// A control's OnDestroy override runs, once, while the control is still whole
// and in its tree, whichever way it is destroyed: by its parent, with its
// parent, with its host, or by itself.

#include <memory>
#include <string>
#include <vector>

#include "soui_fixture.h"

using namespace SOUI;

namespace {

// Notes from its OnDestroy what it still had then: its parent, its host, its children.
class ProbeWnd : public SWindow {
public:
    ProbeWnd(std::wstring name, std::vector<std::wstring>& log) : m_log(log) { m_name = std::move(name); }

protected:
    void OnDestroy() override
    {
        m_log.push_back(m_name + (m_parent != nullptr ? L" parent" : L"") +
                        (GetHostHwnd() != nullptr ? L" host" : L"") + L" " + std::to_wstring(GetChildrenCount()));
        SWindow::OnDestroy();
    }

private:
    std::vector<std::wstring>& m_log;
};

class DestroyTest : public SouiTest {
protected:
    // outer > inner > leaf, under `parent`.
    ProbeWnd* Build(SWindow& parent)
    {
        auto* outer = new ProbeWnd(L"outer", log);
        auto* inner = new ProbeWnd(L"inner", log);
        parent.InsertChild(outer);
        outer->InsertChild(inner);
        inner->InsertChild(new ProbeWnd(L"leaf", log));
        return outer;
    }
    std::vector<std::wstring> log;
};

} // namespace

TEST_F(DestroyTest, DestroyingThroughTheParentRunsEachOverrideInTheTree)
{
    SHostWnd host(L"LAYOUT:main");
    ASSERT_NE(host.Create(), nullptr);
    ProbeWnd* outer = Build(*host.GetRoot());
    const SWND leaf = outer->GetChildren()[0]->GetChildren()[0]->GetSwnd();
    EXPECT_TRUE(host.GetRoot()->DestroyChild(outer));
    EXPECT_EQ(log, (std::vector<std::wstring>{L"outer parent host 1", L"inner parent host 1", L"leaf parent host 0"}));
    EXPECT_EQ(FindSwnd(leaf), nullptr);
    host.DestroyWindow();
}

TEST_F(DestroyTest, AHostTakesItsControlsOverridesWithIt)
{
    {
        SHostWnd host(L"LAYOUT:main");
        ASSERT_NE(host.Create(), nullptr);
        Build(*host.GetRoot());
    }
    EXPECT_EQ(log, (std::vector<std::wstring>{L"outer parent 1", L"inner parent 1", L"leaf parent 0"}))
        << "the native window went first; the tree was whole when the host object went";
}

TEST_F(DestroyTest, AControlWithoutParentDestroysItselfAndItsChildren)
{
    auto* alone = new ProbeWnd(L"alone", log);
    alone->InsertChild(new ProbeWnd(L"child", log));
    alone->DestroyWindow();
    EXPECT_EQ(log, (std::vector<std::wstring>{L"alone 1", L"child parent 0"}));

    // Deleted without the destroy path, a control still takes its children's overrides with it.
    log.clear();
    auto holder = std::make_unique<SWindow>();
    Build(*holder);
    holder.reset();
    EXPECT_EQ(log, (std::vector<std::wstring>{L"outer parent 1", L"inner parent 1", L"leaf parent 0"}));
}
