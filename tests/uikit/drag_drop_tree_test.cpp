// One drop target registered for a whole tree of controls.

#include <vector>

#include "soui/host_wnd.h"
#include "uikit/drag_drop_tree.h"
#include "uikit_fixture.h"

using namespace SOUI;

namespace {

// A target on the stack that counts its references instead of deleting itself.
class CountedTarget : public TObjRefImpl<IDropTarget> {
public:
    // AddRef followed by Release leaves the count as it was, and Release's return value is that
    // count.
    long Refs()
    {
        AddRef();
        return Release();
    }
    // Empty, so reaching zero references does not delete an object that lives on the stack.
    void OnFinalRelease() override {}
    HRESULT DragEnter(IDataObject*, DWORD, CPoint, DROPEFFECT*) override { return S_OK; }
    HRESULT DragOver(DWORD, CPoint, DROPEFFECT*) override { return S_OK; }
    HRESULT DragLeave() override { return S_OK; }
    HRESULT Drop(IDataObject*, DWORD, CPoint, DROPEFFECT* effect) override
    {
        // A drop reports DROPEFFECT_LINK, so a drop that reached this target can be told apart
        // from DROPEFFECT_NONE.
        ++drops;
        *effect = DROPEFFECT_LINK;
        return S_OK;
    }

    int drops = 0;
};

class DragDropTreeTest : public UikitTest {
protected:
    void SetUp() override
    {
        UikitTest::SetUp();
        ASSERT_NE(host.Create(), nullptr);
    }
    IDropTarget* TargetOf(const wchar_t* name)
    {
        // Asks the host's drop dispatcher which target is registered for the named control's
        // handle.
        return host.GetDropTarget()->GetDropTarget(host.FindChildByName(name)->GetSwnd());
    }

    SHostWnd host{L"LAYOUT:helpers"};
};

} // namespace

TEST_F(DragDropTreeTest, EveryControlOfTheTreeGetsTheTargetWithOneReferenceEach)
{
    CountedTarget target;
    RegisterDragDropTree(host.FindChildByName(L"area"), &target);
    for (const wchar_t* name : {L"area", L"caption", L"row", L"add", L"clear", L"empty_box"})
        EXPECT_EQ(TargetOf(name), &target) << std::string(name, name + wcslen(name));
    for (const wchar_t* name : {L"formats", L"outside"})
        EXPECT_EQ(TargetOf(name), nullptr) << "outside the tree";
    // The object's own reference plus one for each of the six controls in the tree.
    EXPECT_EQ(target.Refs(), 1 + 6);

    // A second registration is refused everywhere and takes no reference.
    CountedTarget other;
    RegisterDragDropTree(host.FindChildByName(L"area"), &other);
    // Registering again over the same tree, even with the same target, adds no reference.
    RegisterDragDropTree(host.FindChildByName(L"row"), &target);
    EXPECT_EQ(TargetOf(L"add"), &target);
    EXPECT_EQ(other.Refs(), 1);
    EXPECT_EQ(target.Refs(), 1 + 6);

    // A control that goes gives its reference back, and so does the window.
    host.FindChildByName(L"row")->DestroyWindow();
    // Destroying the row releases three references: the row and its two children, add and clear.
    EXPECT_EQ(target.Refs(), 1 + 3);
    host.DestroyWindow();
    EXPECT_EQ(target.Refs(), 1);
}

TEST_F(DragDropTreeTest, AControlWithATargetAlreadyKeepsItWhileTheRestOfTheTreeGetsTheNewOne)
{
    CountedTarget first, second;
    RegisterDragDropTree(host.FindChildByName(L"clear"), &first);
    RegisterDragDropTree(host.FindChildByName(L"row"), &second);
    EXPECT_EQ(TargetOf(L"clear"), &first);
    EXPECT_EQ(TargetOf(L"add"), &second);
    EXPECT_EQ(TargetOf(L"row"), &second);
    EXPECT_EQ(second.Refs(), 1 + 2);
    // A null control or a null target registers nothing.
    RegisterDragDropTree(nullptr, &second);
    RegisterDragDropTree(host.FindChildByName(L"outside"), nullptr);
    EXPECT_EQ(TargetOf(L"outside"), nullptr);
    host.DestroyWindow();
}

TEST_F(DragDropTreeTest, ADropOnAnyControlOfTheTreeReachesItsTarget)
{
    CountedTarget target;
    RegisterDragDropTree(host.FindChildByName(L"area"), &target);
    // The host window itself has to be registered with the system, so that a drop reaches the
    // dispatcher and through it the controls.
    ASSERT_EQ(RegisterDragDrop(host.m_hWnd, host.GetDropTarget()), S_OK);
    host.ShowWindow(SW_SHOWNORMAL);
    backend->Pump();
    struct Case {
        const wchar_t* name;
        DROPEFFECT effect;
        int drops;
    };
    // The drop count adds up across cases; a drop outside the tree returns DROPEFFECT_NONE and
    // leaves the count at 3.
    const Case cases[] = {{L"add", DROPEFFECT_LINK, 1},
                          {L"caption", DROPEFFECT_LINK, 2},
                          {L"empty_box", DROPEFFECT_LINK, 3},
                          {L"outside", DROPEFFECT_NONE, 3}};
    for (const Case& c : cases) {
        const CPoint pt = host.FindChildByName(c.name)->GetWindowRect().CenterPoint();
        EXPECT_EQ(backend->InjectDrop(host.m_hWnd, "file:///tmp/a.jpg\r\n", pt), c.effect)
            << std::string(c.name, c.name + wcslen(c.name));
        EXPECT_EQ(target.drops, c.drops) << std::string(c.name, c.name + wcslen(c.name));
    }
    host.DestroyWindow();
    // Destroying the host gives back every remaining control reference.
    EXPECT_EQ(target.Refs(), 1);
}
