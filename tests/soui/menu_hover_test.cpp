// The menu's highlight when the pointer leaves it.
#include "menu_fixture.h"

using namespace SOUI;

namespace {

constexpr COLORREF kWhite = RGBA(0xff, 0xff, 0xff, 0) & 0xFFFFFF;

// The colour near the right end of an item, clear of its text.
COLORREF ItemBackground(SHeadlessBackend& backend, HWND menuWnd, int item)
{
    const CRect r = PanelOf(menuWnd)->ItemRect(item);
    return FrameOf(backend, menuWnd)->GetPixel(r.right - 4, r.CenterPoint().y) & 0xFFFFFF;
}

TEST_F(MenuTest, HighlightClearsWhenThePointerLeavesAndKeysStartAfresh)
{
    const struct {
        const char* what;
        std::function<void(HWND)> leave;
    } cases[] = {
        {"the pointer moves onto the owner",
         [&](HWND) { backend->InjectMouse(owner.m_hWnd, WM_MOUSEMOVE, CPoint(5, 5)); }},
        {"the menu window is told the pointer left", [&](HWND m) { PostMessageW(m, WM_MOUSELEAVE, 0, 0); }},
    };
    for (const auto& c : cases) {
        const UINT id = Track(TPM_RETURNCMD, CPoint(300, 300), [&](HWND m) {
            backend->InjectMouse(m, WM_MOUSEMOVE, ItemCenter(m, kItemOk));
            owner.Then([&, m] {
                ASSERT_EQ(PanelOf(m)->GetHot(), kItemOk) << c.what;
                EXPECT_NE(ItemBackground(*backend, m, kItemOk), kWhite) << c.what << ": highlighted while hovered";
                c.leave(m);
            });
            owner.Then([&, m] {
                EXPECT_EQ(PanelOf(m)->GetHot(), -1) << c.what;
                EXPECT_EQ(ItemBackground(*backend, m, kItemOk), kWhite) << c.what << ": the highlight is gone";
                // From no selection, Down takes the first item again.
                Keys({VK_DOWN, VK_RETURN});
            });
        });
        EXPECT_EQ(id, 7u) << c.what;
    }
}

TEST_F(MenuTest, KeyboardSelectionStaysWhileThePointerNeverEntered)
{
    // The pointer moving about the owner is no leave of a menu it never was in.
    const UINT id = Track(TPM_RETURNCMD, CPoint(300, 300), [&](HWND m) {
        Keys({VK_DOWN, VK_DOWN});
        backend->InjectMouse(owner.m_hWnd, WM_MOUSEMOVE, CPoint(5, 5));
        owner.Then([&, m] {
            EXPECT_EQ(PanelOf(m)->GetHot(), kItemChecked);
            Keys({VK_RETURN});
        });
    });
    EXPECT_EQ(id, 3u);
}

TEST_F(MenuTest, ItemOfTheOpenSubmenuStaysMarked)
{
    HWND sub = nullptr;
    Track(0, CPoint(300, 300), [&](HWND m) {
        backend->InjectMouse(m, WM_MOUSEMOVE, ItemCenter(m, kItemMore));
        owner.Then([&, m] {
            sub = SubMenuOf(*backend, m);
            ASSERT_NE(sub, nullptr);
            backend->InjectMouse(sub, WM_MOUSEMOVE, ItemCenter(sub, 0));
        });
        owner.Then([&, m] {
            EXPECT_EQ(PanelOf(m)->GetHot(), kItemMore) << "marked while the pointer is in its submenu";
            ASSERT_TRUE(IsWindow(sub)) << "the submenu stays open";
            EXPECT_NE(ItemBackground(*backend, m, kItemMore), kWhite);
            EXPECT_EQ(PanelOf(sub)->GetHot(), 0);
            backend->InjectMouse(owner.m_hWnd, WM_MOUSEMOVE, CPoint(5, 5));
            PostMessageW(m, WM_MOUSELEAVE, 0, 0);
        });
        owner.Then([&, m] {
            ASSERT_TRUE(IsWindow(sub)) << "leaving keeps the submenu open";
            EXPECT_EQ(PanelOf(sub)->GetHot(), -1) << "the submenu's own item clears";
            EXPECT_EQ(PanelOf(m)->GetHot(), kItemMore) << "its item stays marked";
            // Back from the submenu onto the menu: the submenu's item clears.
            backend->InjectMouse(sub, WM_MOUSEMOVE, ItemCenter(sub, 2));
            backend->InjectMouse(m, WM_MOUSEMOVE, ItemCenter(m, kItemMore));
        });
        owner.Then([&, m] {
            ASSERT_TRUE(IsWindow(sub));
            EXPECT_EQ(PanelOf(sub)->GetHot(), -1);
            EXPECT_EQ(PanelOf(m)->GetHot(), kItemMore);
        });
    });
    EXPECT_NE(sub, nullptr);
}

TEST_F(MenuTest, KeysActInTheSubmenuThePointerLeft)
{
    // Left from its first item, the submenu takes the keys from no selection:
    // Down comes back to the first item rather than past it.
    const UINT id = Track(TPM_RETURNCMD, CPoint(300, 300), [&](HWND m) {
        backend->InjectMouse(m, WM_MOUSEMOVE, ItemCenter(m, kItemMore));
        owner.Then([&, m] {
            HWND sub = SubMenuOf(*backend, m);
            ASSERT_NE(sub, nullptr);
            backend->InjectMouse(sub, WM_MOUSEMOVE, ItemCenter(sub, 0));
            backend->InjectMouse(owner.m_hWnd, WM_MOUSEMOVE, CPoint(5, 5));
            Keys({VK_DOWN, VK_RETURN});
        });
    });
    EXPECT_EQ(id, 11u);
}

} // namespace
