/*
 * A tab control whose STabPage children are its pages, with only the selected page visible. Tabs
 * are drawn in a strip across the top, each tabWidth wide and tabHeight tall, and the pages are
 * laid out below the strip. A selection change fires a cancelable "changing" event, updates
 * m_curSel, shows the new page, and then fires "changed". Mouse clicks and the left and right
 * arrow keys drive selection. A requested curSel is stored until OnInitFinished, when the pages
 * exist. Children that are not STabPage are never counted, shown, hidden or moved.
 */
#include "soui/controls/tabctrl.h"

#include <algorithm>

#include "soui/controls/basic_controls.h"

namespace SOUI {

HRESULT STabPage::SetAttribute(const std::wstring& name, const std::wstring& value, bool loading)
{
    static const AttrTable<STabPage> table = {
        {L"title",
         [](STabPage& p, const std::wstring& v, bool) {
             // The title is resolved through ResolveValue, and the parent tab control is repainted
             // so its tab strip shows the new text.
             p.m_title = ResolveValue(v);
             if (p.m_parent != nullptr)
                 p.m_parent->Invalidate();
             return S_FALSE;
         }},
    };
    // Apply yields a result only for names in the table. Any other attribute falls through to the
    // base window.
    if (auto hr = table.Apply(*this, name, value, loading))
        return *hr;
    return SWindow::SetAttribute(name, value, loading);
}

STabCtrl::STabCtrl()
{
    m_focusable = true;
    // Handlers may subscribe by name.
    RegisterEventName(EventTabSelChanging::EventID, EventTabSelChanging::EventName);
    RegisterEventName(EventTabSelChanged::EventID, EventTabSelChanged::EventName);
}

HRESULT STabCtrl::SetAttribute(const std::wstring& name, const std::wstring& value, bool loading)
{
    using T = STabCtrl;
    using V = const std::wstring&;
    static const AttrTable<STabCtrl> table = {
        {L"curSel",
         [](T& t, V v, bool loading) {
             return ApplyIntAttr(v, [&t, loading](int sel) {
                 // The value is kept so OnInitFinished can apply it once the pages exist. While
                 // loading, the pages may not yet be children, so SetCurSel is skipped.
                 t.m_initialSel = sel;
                 if (!loading)
                     t.SetCurSel(sel);
                 return S_OK;
             });
         }},
        {L"tabHeight",
         [](T& t, V v, bool) {
             const HRESULT hr = t.SetTabSize(t.m_tabHeight, v);
             // Without a row of tabs there is nothing for the keyboard to pick.
             t.m_focusable = t.m_tabHeight.value > 0;
             return hr;
         }},
        {L"tabWidth", [](T& t, V v, bool) { return t.SetTabSize(t.m_tabWidth, v); }},
        {L"tabSkin", [](T& t, V v, bool) { return SetSkinAttr(t, t.m_tabSkin, v); }},
        {L"colorTabSel", [](T& t, V v, bool) { return SetColorAttr(t.m_colorTabSel, v); }},
    };
    if (auto hr = table.Apply(*this, name, value, loading))
        return *hr;
    return SWindow::SetAttribute(name, value, loading);
}

HRESULT STabCtrl::SetTabSize(SLayoutSize& member, const std::wstring& value)
{
    const HRESULT hr = SetSizeAttr(member, value);
    // A relayout is requested only on S_OK. Other results leave the layout alone.
    if (hr == S_OK)
        RequestRelayout();
    return hr;
}

void STabCtrl::OnInitFinished(pugi::xml_node node)
{
    SWindow::OnInitFinished(node);
    const int count = GetPageCount();
    // The first page when the asked one does not exist.
    const int sel = m_initialSel >= 0 && m_initialSel < count ? m_initialSel : (count > 0 ? 0 : -1);
    m_curSel = sel;
    // The selection is set directly here, so no changing or changed events fire at startup.
    ShowOnly(sel);
}

int STabCtrl::GetPageCount() const
{
    int n = 0;
    for (SWindow* child : m_children)
        n += child->IsClass(STabPage::GetClassName()) ? 1 : 0;
    return n;
}

STabPage* STabCtrl::GetPage(int index) const
{
    for (SWindow* child : m_children)
        if (child->IsClass(STabPage::GetClassName()) && index-- == 0)
            return static_cast<STabPage*>(child);
    return nullptr;
}

void STabCtrl::ShowOnly(int index)
{
    int i = 0;
    for (SWindow* child : m_children)
        if (child->IsClass(STabPage::GetClassName()))
            child->SetVisible(i++ == index);
}

bool STabCtrl::SetCurSel(int index)
{
    if (index < 0 || index >= GetPageCount())
        return false;
    // Reselecting the current page succeeds without firing any event.
    if (index == m_curSel)
        return true;
    EventTabSelChanging changing(this);
    changing.uOldSel = m_curSel;
    changing.uNewSel = index;
    FireEvent(changing);
    // Any handler can veto the change by setting bCancel, which leaves m_curSel and the visible
    // page untouched.
    if (changing.bCancel)
        return false;
    const int old = m_curSel;
    m_curSel = index;
    ShowOnly(index);
    RequestRelayout();
    Invalidate();
    EventTabSelChanged changed(this);
    changed.uOldSel = old;
    changed.uNewSel = index;
    FireEvent(changed);
    return true;
}

CRect STabCtrl::GetTabRect(int index) const
{
    const CRect client = GetClientRect();
    const int width = ScalePx(m_tabWidth);
    // Tabs sit side by side from the client's left edge. With a scaled width of 80, tab 2 starts
    // 160 pixels in.
    const int left = client.left + index * width;
    return CRect(left, client.top, left + width, client.top + ScalePx(m_tabHeight));
}

CRect STabCtrl::GetPageRect() const
{
    CRect rect = GetChildrenLayoutRect();
    // The min keeps top from passing bottom when the tab strip is taller than the available rect.
    rect.top = std::min(rect.bottom, rect.top + static_cast<LONG>(ScalePx(m_tabHeight)));
    return rect;
}

void STabCtrl::UpdateChildrenPosition()
{
    m_layoutDirty = false;
    const CRect pages = GetPageRect();
    for (SWindow* child : m_children) {
        if (!child->IsClass(STabPage::GetClassName()))
            continue;
        // Every page gets the same rect below the strip, whether it is visible or not.
        child->Move(pages);
        child->UpdateChildrenPosition();
    }
}

void STabCtrl::OnLButtonDown(UINT, CPoint pt)
{
    // Focus is taken even when the click misses every tab. A hit stops at the first matching tab.
    SetFocus();
    for (int i = 0; i < GetPageCount(); ++i)
        if (GetTabRect(i).PtInRect(pt)) {
            SetCurSel(i);
            return;
        }
}

void STabCtrl::OnScaleChanged(int scale)
{
    RescaleSkin(*this, m_tabSkin);
    SWindow::OnScaleChanged(scale);
}

void STabCtrl::OnMouseLeave()
{
    SWindow::OnMouseLeave();
    m_hover = -1;
    Invalidate();
}

bool STabCtrl::ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    result = 0;
    if (msg == WM_KEYDOWN && (wParam == VK_LEFT || wParam == VK_RIGHT)) {
        // The arrow keys step by one page. SetCurSel refuses -1 and the page count, so selection
        // stops at either end, yet the key is still consumed.
        if (m_curSel >= 0)
            SetCurSel(m_curSel + (wParam == VK_LEFT ? -1 : 1));
        return true;
    }
    if (msg == WM_MOUSEMOVE) {
        const CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        int hover = -1;
        // A later tab that also contains the point overrides an earlier one.
        for (int i = 0; i < GetPageCount(); ++i)
            if (GetTabRect(i).PtInRect(pt))
                hover = i;
        // The control is repainted only when the hovered tab actually changes, not on every move.
        if (hover != m_hover) {
            m_hover = hover;
            Invalidate();
        }
        return true;
    }
    return SWindow::ProcessSwndMessage(msg, wParam, lParam, result);
}

void STabCtrl::OnPaint(SRenderTarget& rt)
{
    // With no tab strip there is nothing to paint.
    if (ScalePx(m_tabHeight) <= 0)
        return;
    rt.SelectFont(m_font, m_scale);
    const COLORREF old = rt.SetTextColor(GetTextColor(m_state));
    for (int i = 0; i < GetPageCount(); ++i) {
        const CRect tab = GetTabRect(i);
        if (m_tabSkin)
            m_tabSkin->Draw(rt, tab, i == m_curSel ? 2 : i == m_hover ? 1 : 0);
        else if (i == m_curSel)
            rt.FillSolidRect(CRect(tab.left, tab.bottom - 2, tab.right, tab.bottom), m_colorTabSel);
        CRect text = tab;
        rt.DrawText(tr(GetPage(i)->GetTitle()), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    }
    // The render target's previous text colour is restored after drawing.
    rt.SetTextColor(old);
}

} // namespace SOUI
