/*
 * Exercises the control tree of the main layout: lookup by name, id and class with a depth limit,
 * and handle lifetime. It also covers linear and absolute placement, wrap-content sizing and
 * scale, inherited visibility and enabled state, the scroll view, and how class styles and own
 * attributes combine. TestHost only forwards its layout name to SHostWnd, and Layout lays the tree
 * out by updating the window.
 */
#include "soui_fixture.h"

#include "soui/scroll_view.h"

using namespace SOUI;

namespace {

// A host window with the given root content, created and laid out.
class TestHost : public SHostWnd {
public:
    explicit TestHost(const std::wstring& layout) : SHostWnd(layout) {}
};

void Layout(SHostWnd& host) { host.UpdateWindow(); }

} // namespace

TEST_F(SouiTest, TreeFindsControlsByNameAndIdWithDepth)
{
    TestHost host(L"LAYOUT:main");
    ASSERT_NE(host.Create(), nullptr);
    SWindow* root = host.GetRoot();
    ASSERT_NE(host.FindChildByName(L"btn_open"), nullptr);
    EXPECT_EQ(host.FindChildByName(L"btn_open")->GetID(), 100);
    EXPECT_EQ(host.FindChildByID(100), host.FindChildByName(L"btn_open"));
    EXPECT_EQ(host.FindChildByName(L"btn_named")->GetID(), 65536) << "id from the named-id table";
    // A depth of 1 searches only the root's direct children, so btn_open sits deeper; 3 levels
    // reach it.
    EXPECT_EQ(root->FindChildByName(L"btn_open", 1), nullptr);
    EXPECT_NE(root->FindChildByName(L"btn_open", 3), nullptr);
    EXPECT_EQ(root->FindChildByName(L"nothing"), nullptr);
    EXPECT_EQ(host.FindChildByName2<SScrollView>(L"panel"), nullptr) << "typed lookup checks the class";

    // Handles are unique, found while alive and never reused.
    SWindow* panel = host.FindChildByName(L"panel");
    const SWND handle = panel->GetSwnd();
    EXPECT_EQ(FindSwnd(handle), panel);
    panel->GetParent()->DestroyChild(panel);
    // Destroying panel takes its whole subtree: its handle stops resolving, and btn_open, which
    // lies inside it, is gone too.
    EXPECT_EQ(FindSwnd(handle), nullptr);
    EXPECT_EQ(host.FindChildByName(L"btn_open"), nullptr);
    SWindow* fresh = root->CreateChildrenFromXml(L"<window name=\"fresh\"/>");
    ASSERT_NE(fresh, nullptr);
    // A new handle is larger than any given before, so an old handle never names a newer window.
    EXPECT_GT(fresh->GetSwnd(), handle);
    host.DestroyWindow();
}

TEST_F(SouiTest, LinearAndAbsoluteLayoutsPlaceChildren)
{
    TestHost host(L"LAYOUT:main");
    ASSERT_NE(host.Create(), nullptr);
    Layout(host);
    EXPECT_EQ(host.GetClientRect(), CRect(0, 0, 400, 300));
    EXPECT_EQ(host.FindChildByName(L"header")->GetWindowRect(), CRect(0, 0, 400, 40));
    EXPECT_EQ(host.FindChildByName(L"footer")->GetWindowRect(), CRect(0, 276, 400, 300)) << "height from @dim/row";
    // The body takes the weight: what header and footer leave.
    SWindow* body = host.FindChildByName(L"body");
    // 300 pixels of client, minus the 40 of the header and the 24 of the footer, leaves 40 to 276.
    EXPECT_EQ(body->GetWindowRect(), CRect(0, 40, 400, 276));
    // "pos" 0,0,-0,-0 fills the body inside its padding of 4 (from the class style).
    SWindow* panel = host.FindChildByName(L"panel");
    EXPECT_EQ(panel->GetWindowRect(), CRect(4, 44, 396, 272));
    // The horizontal box centres its children across; the second follows its extend of 10.
    EXPECT_EQ(host.FindChildByName(L"btn_open")->GetWindowRect(), CRect(4, 143, 84, 173));
    // The panel runs from 44 to 272, centre 158, so a 30-high button starts at 143. btn_open is 80
    // wide, so btn_named begins at 84 + 10 = 94 and is 60 wide.
    EXPECT_EQ(host.FindChildByName(L"btn_named")->GetWindowRect(), CRect(94, 143, 154, 173));

    // Pos set at run time: relative to the previous sibling and the far edge.
    SWindow* a = panel->CreateChildrenFromXml(L"<window name=\"a\"/>");
    // With absolute layout, the pos attributes set below decide placement instead of the box.
    panel->SetLayout(CreateLayout(L"absolute"));
    ASSERT_EQ(host.FindChildByName(L"btn_open")->SetAttribute(L"pos", L"10,10,@20,@20", false), E_INVALIDARG);
    host.FindChildByName(L"btn_open")->SetAttribute(L"pos", L"10,10,50,30", false);
    host.FindChildByName(L"btn_named")->SetAttribute(L"pos", L"[5,10,-10,-0", false);
    a->SetAttribute(L"pos", L"%50,[2", false);
    a->SetAttribute(L"size", L"20,10", false);
    Layout(host);
    // Offsets count from the panel's top-left (4,44): 10,10,50,30 becomes 14,54,54,74.
    EXPECT_EQ(host.FindChildByName(L"btn_open")->GetWindowRect(), CRect(14, 54, 54, 74));
    // [5 starts 5 past the previous sibling's far edge (btn_open's right, 54, giving 59); -10 and
    // -0 count in from the panel's right 396 and bottom 272.
    EXPECT_EQ(host.FindChildByName(L"btn_named")->GetWindowRect(), CRect(59, 54, 386, 272));
    // %50 is half the panel's 392 width from its left 4, giving 200; [2 is 2 below btn_named's
    // bottom 272, giving 274; size adds 20 by 10.
    EXPECT_EQ(a->GetWindowRect(), CRect(200, 274, 220, 284));
    host.DestroyWindow();
}

TEST_F(SouiTest, WrapContentScaleAndVisibility)
{
    TestHost host(L"LAYOUT:main");
    ASSERT_NE(host.Create(), nullptr);
    SWindow* panel = host.FindChildByName(L"panel");
    SWindow* label = panel->CreateChildrenFromXml(
        L"<window name=\"label\" text=\"确定\" padding=\"2,3,2,3\" font=\"face:DejaVu Sans,size:12\"/>");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetWindowText(), L"确定");
    EXPECT_EQ(label->GetWindowText(false), L"OK");
    const CSize text = MeasureTextExtent(L"OK", label->GetFont(), 100);
    // Wrap content measures "OK", the text GetWindowText(false) returns, plus padding 2+2 across
    // and 3+3 down.
    EXPECT_EQ(label->GetDesiredSize(-1, -1), CSize(text.cx + 4, text.cy + 6));

    // Scale 200 doubles dp sizes and re-fetches skins at that scale.
    SWindow* btn = host.FindChildByName(L"btn_named");
    btn->SetAttribute(L"skin", L"skin_states", false);
    host.GetRoot()->SetScale(200);
    EXPECT_EQ(btn->GetScale(), 200);
    // btn_named is 60 by 30 at scale 100 (see the layout test), so at 200 it doubles to 120 by 60.
    EXPECT_EQ(btn->GetDesiredSize(-1, -1), CSize(120, 60));
    EXPECT_EQ(btn->GetSkin()->GetScale(), 200);
    host.GetRoot()->SetScale(100);

    // A hidden parent hides its children; a disabled parent disables them.
    SWindow* body = host.FindChildByName(L"body");
    body->SetVisible(false);
    EXPECT_TRUE(label->IsVisible(false));
    // IsVisible(false) reads the label's own flag; IsVisible(true) also consults its ancestors, so
    // the hidden body hides it.
    EXPECT_FALSE(label->IsVisible(true));
    body->SetVisible(true);
    body->EnableWindow(false);
    // Enabled state is inherited the same way through IsDisabled(true).
    EXPECT_TRUE(label->IsDisabled(true));
    body->EnableWindow(true);
    EXPECT_FALSE(label->IsDisabled(true));
    host.DestroyWindow();
}

TEST_F(SouiTest, ScrollViewLaysOutItsViewAndScrollsWithinIt)
{
    TestHost host(L"LAYOUT:main");
    ASSERT_NE(host.Create(nullptr, 300, 200, 0, 0), nullptr);
    SWindow* body = host.FindChildByName(L"body");
    body->DestroyAllChildren();
    auto* view = static_cast<SScrollView*>(
        body->CreateChildrenFromXml(L"<scrollview name=\"view\" pos=\"0,0,200,100\" viewSize=\"-1,300\">"
                                    L"<window name=\"bottom\" pos=\"0,-20,-0,-0\"/></scrollview>"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->IsClass(L"scrollview"));
    Layout(host);
    const CRect client = view->GetWindowRect();
    SWindow* bottom = host.FindChildByName(L"bottom");
    // viewSize -1,300 keeps the view's width and makes its content 300 high, so bottom's pos
    // 0,-20,-0,-0 places it at 280 to 300 below the view's top.
    EXPECT_EQ(bottom->GetWindowRect(), CRect(client.left, client.top + 280, client.right, client.top + 300));
    view->SetViewOrigin(CPoint(0, 1000));
    // The origin is limited to content height minus visible height: 300 - 100 = 200.
    EXPECT_EQ(view->GetViewOrigin(), CPoint(0, 200)) << "clamped to the view";
    // Shifted up by the 200 origin: 280 - 200 = 80 and 300 - 200 = 100.
    EXPECT_EQ(bottom->GetWindowRect(), CRect(client.left, client.top + 80, client.right, client.top + 100));
    // The wheel over a child reaches the view (its parent); the step comes from
    // the UI definition's defaults for the tag (10 per notch).
    host.ShowWindow(SW_SHOWNORMAL);
    ASSERT_TRUE(backend->InjectWheel(host.m_hWnd, bottom->GetWindowRect().CenterPoint(), WHEEL_DELTA));
    backend->Pump();
    // One notch with a positive delta scrolls back by 10: 200 - 10 = 190.
    EXPECT_EQ(view->GetViewOrigin(), CPoint(0, 190));
    // 5 pixels past the view's right edge, outside the view and its children.
    ASSERT_TRUE(backend->InjectWheel(host.m_hWnd, CPoint(client.right + 5, client.top + 5), -WHEEL_DELTA));
    backend->Pump();
    EXPECT_EQ(view->GetViewOrigin(), CPoint(0, 190)) << "not over the view";
    host.DestroyWindow();
}

TEST_F(SouiTest, ClassStylesComeFirstAndOwnAttributesOverride)
{
    TestHost host(L"LAYOUT:main");
    ASSERT_NE(host.Create(), nullptr);
    SWindow* w =
        host.GetRoot()->CreateChildrenFromXml(L"<window class=\"cls_caption\" colorText=\"#010203\" text=\"x\"/>");
    ASSERT_NE(w, nullptr);
    // The window's own colorText replaces the class's colour; RGBA here gives full alpha.
    EXPECT_EQ(w->GetTextColor(0), RGBA(1, 2, 3, 255));
    EXPECT_EQ(w->GetFont().size, 14) << "from the class";
    EXPECT_EQ(w->GetTextAlign() & DT_CENTER, DT_CENTER);

    struct Case {
        const wchar_t* name;
        const wchar_t* value;
        HRESULT expected;
    };
    // The attribute name NAME is still accepted and renames the window, but returns S_FALSE. A bad
    // value gives E_INVALIDARG, and an unknown attribute gives E_FAIL.
    const Case cases[] = {
        {L"NAME", L"renamed", S_FALSE},     {L"colorBkgnd", L"#fff", S_OK}, {L"colorBkgnd", L"", E_INVALIDARG},
        {L"skin", L"nope", E_INVALIDARG},   {L"unknownAttr", L"1", E_FAIL}, {L"size", L"1", E_INVALIDARG},
        {L"layout", L"grid", E_INVALIDARG},
    };
    for (const auto& c : cases)
        EXPECT_EQ(w->SetAttribute(c.name, c.value, false), c.expected) << c.name << "=" << c.value;
    EXPECT_EQ(w->GetName(), L"renamed");
    host.DestroyWindow();
}
