// The pointer's look: a control's "cursor", inherited by its children, the
// header's resize pointer over an item's edge, the arrow elsewhere.

#include "soui_fixture.h"

#include "soui/controls/header.h"
#include "soui/item_panel.h"

using namespace SOUI;

// The test moves the pointer with WM_MOUSEMOVE through the backend, pumps, and reads back the
// shape the backend recorded for the host window. Client points are used, matching the positions
// in the layout XML.
TEST_F(SouiTest, PointerTakesTheLookOfTheControlUnderItOrItsParents)
{
    SHostWnd host(L"LAYOUT:kit_lists");
    ASSERT_NE(host.Create(), nullptr);
    host.ShowWindow(SW_SHOWNORMAL);
    SWindow* root = host.GetRoot();
    SWindow* box = root->CreateChildrenFromXml(
        L"<window pos=\"10,200,110,240\" cursor=\"hand\"><window name=\"inner\" pos=\"5,5,30,30\"/></window>");
    auto* header = static_cast<SHeaderCtrl*>(
        root->CreateChildrenFromXml(L"<header pos=\"150,200,350,230\"><items><item width=\"100px\">a</item><item "
                                    L"width=\"60px\">b</item></items></header>"));
    // Both creations must succeed, because every later point is derived from their rectangles.
    ASSERT_TRUE(box && header);
    host.UpdateWindow();
    // The item widths of 100px and 60px put the header's item edges at h.left+100 and h.left+160.
    const CRect h = header->GetWindowRect();
    const struct {
        CPoint at;
        CursorKind shape;
    } moves[] = {
        {box->GetWindowRect().CenterPoint(), CursorKind::Hand},
        {box->FindChildByName(L"inner")->GetWindowRect().CenterPoint(), CursorKind::Hand},
        {CPoint(h.left + 100, h.top + 10), CursorKind::SizeWE},
        {CPoint(h.left + 50, h.top + 10), CursorKind::Arrow},
        {CPoint(h.left + 161, h.top + 10), CursorKind::SizeWE},
        {CPoint(390, 290), CursorKind::Arrow},
    };
    for (const auto& m : moves) {
        ASSERT_TRUE(backend->InjectMouse(host.m_hWnd, WM_MOUSEMOVE, m.at));
        backend->Pump();
        EXPECT_EQ(backend->GetCursorKind(host.m_hWnd), m.shape) << m.at.x << "," << m.at.y;
    }
    // Fixed widths: no resize pointer.
    header->SetAttribute(L"fixWidth", L"1", false);
    ASSERT_TRUE(backend->InjectMouse(host.m_hWnd, WM_MOUSEMOVE, CPoint(h.left + 100, h.top + 10)));
    backend->Pump();
    EXPECT_EQ(backend->GetCursorKind(host.m_hWnd), CursorKind::Arrow);
    // An unknown cursor name is rejected with E_INVALIDARG.
    EXPECT_EQ(box->SetAttribute(L"cursor", L"finger", false), E_INVALIDARG);
}

TEST_F(SouiTest, AnItemPanelAsksTheChildUnderThePointInItsOwnCoordinates)
{
    pugi::xml_document templ;
    // The template's own cursor is arrow. Only "link" sets one of its own, and it covers 60..90 by
    // 5..25.
    ASSERT_TRUE(templ.load_string("<template cursor=\"arrow\"><window name=\"cell\" pos=\"0,0,50,-0\"/>"
                                  "<window name=\"link\" pos=\"60,5,90,25\" cursor=\"hand\"/></template>"));
    SWindow frame;
    // The panel is placed at 0,0, so the points passed to OnSetCursor are in the panel's
    // coordinates.
    SItemPanel panel(&frame, templ.document_element(), nullptr);
    panel.Move(CRect(0, 0, 200, 30));
    // Children must be laid out before hit testing, otherwise no child would have a rectangle to
    // contain the point.
    panel.UpdateChildrenPosition();
    // The starting value is Wait, so an expectation can only pass if OnSetCursor overwrote it.
    CursorKind kind = CursorKind::Wait;
    // The point 70,10 lies inside link's 60..90 by 5..25, so the child's hand wins.
    EXPECT_TRUE(panel.OnSetCursor(CPoint(70, 10), kind));
    EXPECT_EQ(kind, CursorKind::Hand);
    EXPECT_TRUE(panel.OnSetCursor(CPoint(10, 10), kind)) << "the cell has none; the panel's own";
    EXPECT_EQ(kind, CursorKind::Arrow);
}
