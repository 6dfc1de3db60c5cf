// The multi-column list view: attributes, template and header, adapter,
// scroll bars, visible rows and their panels, painting, keys and focus.
#include "uikit/mclistview_ex.h"

#include <algorithm>

#include "soui/app.h"
#include "soui/controls/basic_controls.h"
#include "soui/kit_messages.h"
#include "soui/listview_locator.h"
#include "uikit/mclistview_observer_ex.h"

namespace SOUI {

namespace {

// Colours may not be emptied: an empty value keeps the old one.
HRESULT SetNonEmptyColor(COLORREF& member, const std::wstring& value)
{
    // Returning an error leaves the member as it was.
    if (value.empty())
        return E_FAIL;
    return SetColorAttr(member, value);
}

// Measured rows settle after a pass or two; this bounds a pathological adapter.
constexpr int kMaxLayoutPasses = 4;

} // namespace

// The observer is reference counted; the destructor drops the view's reference.
SMCListViewEx::SMCListViewEx() : m_observer(new SMCListViewDataSetObserverEx(this)) { m_focusable = true; }

SMCListViewEx::~SMCListViewEx()
{
    // Panels go first, then the view stops observing the adapter before releasing it, so the
    // adapter cannot call back into a view being destroyed.
    DestroyPanels();
    if (m_adapter != nullptr) {
        m_adapter->unregisterDataSetObserver(m_observer);
        m_adapter->Release();
    }
    m_observer->Release();
}

// --- attributes, template, header ---

HRESULT SMCListViewEx::SetAttribute(const std::wstring& name, const std::wstring& value, bool loading)
{
    using L = SMCListViewEx;
    using V = const std::wstring&;
    static const AttrTable<SMCListViewEx> table = {
        {L"headerHeight",
         [](L& l, V v, bool) {
             const HRESULT hr = SetSizeAttr(l.m_headerHeight, v);
             // Only a value that changed the size asks for a new layout.
             if (hr == S_OK)
                 l.RequestRelayout();
             return hr;
         }},
        {L"hotTrack", [](L&, V, bool) { return S_FALSE; }},
        {L"dividerSkin", [](L& l, V v, bool) { return SetSkinAttr(l, l.m_dividerSkin, v); }},
        {L"dividerSize",
         [](L& l, V v, bool) {
             const HRESULT hr = SetSizeAttr(l.m_dividerSize, v);
             // A good size is reported as S_FALSE rather than S_OK.
             return hr == S_OK ? S_FALSE : hr;
         }},
        {L"wantTab", [](L& l, V v, bool) { return SetIntAttr(l.m_wantTab, v, S_FALSE); }},
        {L"canSwapItem", [](L& l, V v, bool) { return SetIntAttr(l.m_canSwapItem, v, S_FALSE); }},
        {L"colorSwapLine", [](L& l, V v, bool) { return SetNonEmptyColor(l.m_colorSwapLine, v); }},
        {L"colorDropBk", [](L& l, V v, bool) { return SetNonEmptyColor(l.m_colorDropBk, v); }},
        {L"dropBkAlpha", [](L& l, V v, bool) { return SetIntAttr(l.m_dropBkAlpha, v, S_FALSE); }},
        {L"hscrollshow",
         [](L& l, V v, bool) {
             l.m_hscrollShow = ParseBool(v);
             // Only the horizontal bit of m_barEnable changes; the vertical setting is kept.
             l.EnableScrollBar(l.m_hscrollShow ? (l.m_barEnable | SSB_HORZ) : (l.m_barEnable & ~SSB_HORZ));
             return S_FALSE;
         }},
        {L"vscrollshow",
         [](L& l, V v, bool) {
             l.m_vscrollShow = ParseBool(v);
             l.EnableScrollBar(l.m_vscrollShow ? (l.m_barEnable | SSB_VERT) : (l.m_barEnable & ~SSB_VERT));
             return S_FALSE;
         }},
        {L"droplineheight", [](L& l, V v, bool) { return SetIntAttr(l.m_dropLineHeight, v, S_OK); }},
    };
    if (auto hr = table.Apply(*this, name, value, loading))
        return *hr;
    return SPanel::SetAttribute(name, value, loading);
}

bool SMCListViewEx::CreateChildren(pugi::xml_node node)
{
    // The template describes rows; it is no window of its own.
    pugi::xml_document children;
    // The panel's children are built from a copy of the node without its template elements, so no
    // template becomes a window.
    pugi::xml_node root = children.append_child(node.name());
    pugi::xml_node templ;
    for (pugi::xml_node x = node.first_child(); x; x = x.next_sibling()) {
        if (x.type() == pugi::node_element && ToLower(S_U82W(x.name())) == L"template")
            templ = templ ? templ : x;
        else
            root.append_copy(x);
    }
    SPanel::CreateChildren(root);

    if (templ) {
        m_template.reset();
        m_template.append_copy(templ);
        SLayoutSize itemHeight{0.f, SLayoutSize::dp};
        SLayoutSize::Parse(ResolveValue(S_U82W(templ.attribute("itemHeight").as_string("0"))), itemHeight);
        // A positive itemHeight means every row has that height; otherwise rows are measured one
        // by one, starting from defHeight (30dp unless given).
        if (itemHeight.value > 0) {
            auto locator = AdoptRef(new SListViewItemLocatorFix(itemHeight, m_dividerSize));
            locator->SetScale(GetScale());
            SetItemLocator(locator);
        } else {
            SLayoutSize defHeight{30.f, SLayoutSize::dp};
            if (pugi::xml_attribute a = templ.attribute("defHeight"))
                SLayoutSize::Parse(ResolveValue(S_U82W(a.as_string())), defHeight);
            SetItemLocator(AdoptRef(new SListViewItemLocatorFlex(defHeight, m_dividerSize)));
        }
    }

    // The first header child is the one the view uses.
    for (SWindow* child : GetChildren()) {
        if (child->IsClass(SHeaderCtrl::GetClassName())) {
            m_header = static_cast<SHeaderCtrl*>(child);
            break;
        }
    }
    // Without a header the view cannot lay out columns, so creation fails.
    if (m_header == nullptr)
        return false;
    // The header spans the full width at the top with the header height; "-0" is the right edge.
    m_header->SetAttribute(L"pos", L"0,0,-0," + std::to_wstring(GetHeaderHeight()), false);
    m_header->SubscribeEvent(EventHeaderItemChanging::EventID, this, &SMCListViewEx::OnHeaderSizeChanging);
    // A column swap relays the rows out just as a resize does.
    m_header->SubscribeEvent(EventHeaderItemSwap::EventID, this, &SMCListViewEx::OnHeaderSizeChanging);
    m_header->SubscribeEvent(EventHeaderClick::EventID, this, &SMCListViewEx::OnHeaderClick);
    return true;
}

// --- adapter ---

bool SMCListViewEx::SetAdapter(IMcAdapterEx* adapter)
{
    // An adapter needs a locator, which only a template provides.
    if (!m_locator)
        return false;
    // Panels were bound by the old adapter and are dropped even when the same adapter is set
    // again.
    if (m_adapter != nullptr) {
        m_adapter->unregisterDataSetObserver(m_observer);
        DestroyPanels();
    }
    // The reference count changes only when the adapter really changes.
    if (adapter != m_adapter) {
        if (m_adapter != nullptr)
            m_adapter->Release();
        m_adapter = adapter;
        if (m_adapter != nullptr)
            m_adapter->AddRef();
    }
    m_locator->SetAdapter(m_adapter);
    if (m_adapter == nullptr)
        return true;
    m_adapter->InitByTemplate(m_template.first_child());
    m_adapter->registerDataSetObserver(m_observer);
    // One bin of spare panels per view type, and at least one bin.
    m_bins.assign(static_cast<size_t>(std::max(1, m_adapter->getViewTypeCount())), {});
    onDataSetChanged();
    return true;
}

void SMCListViewEx::SetItemLocator(IListViewItemLocator* locator)
{
    m_locator = locator;
    if (m_locator)
        m_locator->SetAdapter(m_adapter);
    onDataSetChanged();
}

void SMCListViewEx::onDataSetChanged()
{
    if (m_adapter == nullptr)
        return;
    if (m_locator)
        m_locator->OnDataSetChanged();
    // A current row removed with the data is forgotten.
    if (m_current >= m_adapter->getCount())
        m_current = -1;
    // Showing or hiding a bar changes the client rect the header is placed in; the range is worked
    // out again once the header has moved.
    UpdateScrollBar();
    UpdateHeaderPosition();
    UpdateScrollBar();
    UpdateVisibleItems();
}

void SMCListViewEx::onDataSetInvalidated()
{
    // Rows are rebuilt at the next paint, not here.
    m_dataInvalidated = true;
    Invalidate();
}

void SMCListViewEx::onItemDataChanged(int row)
{
    // Rows outside the visible ones have no panel to update.
    if (m_adapter == nullptr || row < m_firstVisible || row > LastVisibleRow())
        return;
    if (m_locator->IsFixHeight()) {
        UpdateItem(row);
    } else {
        UpdateVisibleItems();
        Invalidate();
    }
}

void SMCListViewEx::UpdateItem(int row)
{
    SItemPanel* panel = GetItemPanel(row);
    if (panel == nullptr)
        return;
    // This flag keeps OnItemRequestRelayout from laying out the panel during binding; layout
    // follows once below.
    m_bindingRows = true;
    m_adapter->getView(row, panel, m_template.first_child());
    m_bindingRows = false;
    panel->UpdateLayout();
    LayoutColumns(panel);
    panel->Invalidate();
}

void SMCListViewEx::DestroyPanels()
{
    // Hover and capture pointers are cleared before the panels they point at are destroyed.
    m_hover = nullptr;
    m_capturePanel = nullptr;
    for (std::vector<SItemPanel*>& bin : m_bins)
        for (SItemPanel* panel : bin)
            panel->DestroyWindow();
    m_bins.clear();
    for (VisibleRow& v : m_visible)
        v.panel->DestroyWindow();
    m_visible.clear();
    m_firstVisible = -1;
}

// --- geometry ---

CRect SMCListViewEx::GetListRect() const
{
    CRect rc = GetClientRect();
    // A header taller than the client leaves an empty list rect.
    rc.top = std::min<LONG>(rc.bottom, rc.top + GetHeaderHeight());
    return rc;
}

CRect SMCListViewEx::RowRect(int row) const
{
    const CRect client = GetClientRect();
    // With a 30-pixel header, a row at position 120 and a scroll position of 100, the row's top is
    // 50 below the client top.
    const int top = client.top + GetHeaderHeight() + m_locator->Item2Position(row) - GetScrollPos(true);
    const int left = client.left - GetScrollPos(false);
    return CRect(left, top, left + HeaderWidth(), top + m_locator->GetItemHeight(row));
}

// Decides which bars show and their ranges, pages and positions from the header width and the
// locator's total height.
void SMCListViewEx::UpdateScrollBar()
{
    if (!m_locator)
        return;
    const int viewWidth = HeaderWidth();
    const int viewHeight = m_locator->GetTotalHeight();
    CRect list = SWindow::GetClientRect();
    list.top += GetHeaderHeight();
    if (list.bottom < list.top)
        list.bottom = list.top;
    int width = list.Width();
    const int height = list.Height();
    const int bar = GetSbWidth();

    SCROLLINFO v = m_siVer;
    SCROLLINFO h = m_siHoz;
    bool showV = false;
    bool showH = false;
    auto fitsWidth = [&](int w) {
        // Content wider than the width needs the horizontal bar when it is allowed; otherwise the
        // horizontal range covers the width and its position is reset to 0.
        if (m_hscrollShow && w < viewWidth) {
            showH = true;
            h.nMin = 0;
            h.nMax = viewWidth - 1;
            return false;
        }
        h.nPos = 0;
        h.nMin = 0;
        h.nMax = std::max(0, w - 1);
        return true;
    };
    // The rows fit without a vertical bar when they fit the height even with a horizontal bar's
    // room taken, or when no horizontal bar will show. With height 300, rows 290 and bar 16, 300
    // is below 306, so it depends on the width.
    if (height >= viewHeight && (height >= viewHeight + bar || width >= viewWidth || !m_hscrollShow)) {
        v.nMin = 0;
        v.nMax = std::max(0, height - 1);
        v.nPage = height;
        v.nPos = 0;
        fitsWidth(width);
    } else {
        // Without the vertical bar the rows still need their page, or none would show.
        showV = m_vscrollShow;
        v.nMin = 0;
        v.nMax = std::max(0, viewHeight - 1);
        v.nPage = height;
        // A horizontal bar is needed too: it takes the bar's height off the page, and the vertical
        // bar takes its width.
        if (!fitsWidth(width - bar)) {
            v.nPage = std::max(height - bar, 0);
            width = std::max(width - bar, 0);
        }
    }
    h.nPage = width;
    // Positions past the end are pulled back: with 500 of rows, a 300 page and position 350, the
    // position becomes 200.
    if (h.nPos + static_cast<int>(h.nPage) > viewWidth)
        h.nPos = std::max(0, viewWidth - static_cast<int>(h.nPage));
    if (v.nPos + static_cast<int>(v.nPage) > viewHeight)
        v.nPos = std::max(0, viewHeight - static_cast<int>(v.nPage));

    m_siVer = v;
    m_siHoz = h;
    ShowScrollBar(SSB_VERT, showV);
    ShowScrollBar(SSB_HORZ, showH);
    // A bar that went keeps the position chosen above, not the panel's reset.
    m_siVer.nPos = v.nPos;
    m_siHoz.nPos = h.nPos;
    // The client rect is recomputed now that bars may have come or gone.
    SSendMessage(WM_NCCALCSIZE);
    Invalidate();
}

void SMCListViewEx::UpdateHeaderPosition()
{
    if (m_header == nullptr)
        return;
    const CRect client = GetClientRect();
    // A view that never scrolls sideways keeps its header, and with it every
    // row, at the full width whether the vertical bar shows or not: the bar
    // covers the rows' right edge, and the columns stay put when it comes.
    const int right = m_hscrollShow ? client.right : SWindow::GetClientRect().right;
    // The header moves left with the horizontal scroll position, so columns line up with the rows.
    m_header->Move(CRect(client.left - GetScrollPos(false), client.top, right, client.top + GetHeaderHeight()));
}

void SMCListViewEx::UpdateChildrenPosition()
{
    SPanel::UpdateChildrenPosition();
    UpdateHeaderPosition();
}

// --- visible rows ---

void SMCListViewEx::UpdateVisibleItems()
{
    if (m_adapter == nullptr || !m_locator)
        return;
    // Each pass with measured heights that changed updates the bars and runs again, up to five
    // passes in all.
    for (int pass = 0; !UpdateVisibleItemsPass() && pass < kMaxLayoutPasses; ++pass)
        UpdateScrollBar();
}

// A panel that showed the same row with the same view type is reused first, keeping its state;
// then a spare one of that type; else a new one is made.
SItemPanel* SMCListViewEx::TakePanel(int row, int type, std::vector<VisibleRow>& old)
{
    for (VisibleRow& v : old) {
        if (v.panel != nullptr && v.type == type && v.panel->GetItemIndex() == row)
            return std::exchange(v.panel, nullptr);
    }
    std::vector<SItemPanel*>& bin = m_bins[static_cast<size_t>(type)];
    if (!bin.empty()) {
        SItemPanel* panel = bin.front();
        bin.erase(bin.begin());
        return panel;
    }
    // New panels report clicks to the view, which makes the clicked row current.
    auto* panel = new SItemPanel(this, pugi::xml_node(), this);
    panel->SubscribeEvent(EventItemPanelClick::EventID, this, &SMCListViewEx::OnItemClick);
    return panel;
}

bool SMCListViewEx::UpdateVisibleItemsPass()
{
    // The hover is kept by row number, since panels may show other rows after this pass.
    const int hoverRow = m_hover != nullptr ? static_cast<int>(m_hover->GetItemIndex()) : -1;
    m_hover = nullptr;
    std::vector<VisibleRow> old = std::move(m_visible);
    m_visible.clear();
    const int count = m_adapter->getCount();
    const int totalBefore = m_locator->GetTotalHeight();
    const int pos = GetScrollPos(true);
    const int bottom = pos + static_cast<int>(m_siVer.nPage);
    const int width = HeaderWidth();
    const bool fixed = m_locator->IsFixHeight();
    const int types = static_cast<int>(m_bins.size());

    int first = count > 0 ? m_locator->Position2Item(pos) : -1;
    // A position above the first row still starts at row 0.
    if (first < 0 && count > 0 && pos <= 0)
        first = 0;
    // Panels of rows that surely leave the page go back to their bins first,
    // so that a jump of a whole page reuses them instead of building more.
    const int lastGuess = first >= 0 ? m_locator->Position2Item(std::max(pos, bottom - 1)) : -1;
    for (VisibleRow& v : old) {
        const int shown = static_cast<int>(v.panel->GetItemIndex());
        if (first < 0 || shown < first || shown >= count || (lastGuess >= 0 && shown > lastGuess))
            RecyclePanel(std::exchange(v, VisibleRow{nullptr, 0}));
    }
    int row = first;
    int y = row >= 0 ? m_locator->Item2Position(row) : 0;
    m_bindingRows = true;
    // Rows are bound until the page's bottom edge is passed.
    while (row >= 0 && row < count && y < bottom) {
        DWORD state = row == hoverRow ? WndState_Hover : 0;
        if (m_adapter->IsSelected(row))
            state |= WndState_Check;
        // An out-of-range view type is clamped to a bin that exists: with two bins, type 5 uses
        // bin 1.
        const int type = std::clamp(m_adapter->getItemViewType(row, state), 0, std::max(0, types - 1));
        SItemPanel* panel = TakePanel(row, type, old);
        panel->SetItemIndex(row);
        panel->SetVisible(true, false);
        if (fixed)
            panel->Move(CRect(0, 0, width, m_locator->GetItemHeight(row)));
        // Sets this row's hover and check bits and clears the others of hover, check and
        // push-down.
        panel->ModifyState(state, (WndState_Hover | WndState_Check | WndState_PushDown) & ~state, false);
        if (state & WndState_Hover)
            m_hover = panel;
        m_adapter->getView(row, panel, m_template.first_child());
        if (m_tint)
            panel->SDispatchMessage(UM_SETCOLORIZE, *m_tint);
        if (!fixed) {
            // Measured against a very tall rect so the row's height is not cut short.
            const CSize size = m_adapter->getViewDesiredSize(row, panel, CRect(0, 0, width, 100000));
            m_locator->SetItemHeight(row, size.cy);
            panel->Move(CRect(0, 0, width, m_locator->GetItemHeight(row)));
        }
        panel->UpdateLayout();
        LayoutColumns(panel);
        m_visible.push_back({panel, type});
        y += m_locator->GetItemHeight(row) + m_locator->GetDividerSize();
        ++row;
    }
    m_bindingRows = false;
    // Panels not taken for any row go back to their bins.
    for (VisibleRow& v : old)
        if (v.panel != nullptr)
            RecyclePanel(v);
    m_firstVisible = m_visible.empty() ? -1 : first;
    // Fixed heights never change; measured rows are settled once the total height did not move in
    // this pass.
    return fixed || m_locator->GetTotalHeight() == totalBefore;
}

void SMCListViewEx::RecyclePanel(const VisibleRow& v)
{
    // A hovered panel gets a mouse leave so its children drop their hover state.
    if (v.panel->GetState() & WndState_Hover)
        v.panel->DoFrameEvent(WM_MOUSELEAVE, 0, 0);
    if (v.panel->GetState() & WndState_Check) {
        // A checked panel loses both the check and its focused child, so nothing of its old row
        // stays.
        v.panel->ModifyState(0, WndState_Check, false);
        v.panel->OnSetSwndFocus(0);
    }
    if (v.panel == m_capturePanel)
        m_capturePanel = nullptr;
    v.panel->SetVisible(false, false);
    // The panel goes to the bin of the view type it was bound with.
    m_bins[static_cast<size_t>(v.type)].push_back(v.panel);
}

void SMCListViewEx::LayoutColumns(SItemPanel* panel) const
{
    if (m_header == nullptr || m_adapter == nullptr)
        return;
    const int height = panel->GetWindowRect().Height();
    int left = 0;
    // Header items are walked in display order; GetItemOrder gives the column, whose child is
    // found by the adapter's name for it. Widths 80 and 120 place columns at 0 to 80 and 80 to
    // 200.
    for (int i = 0; i < m_header->GetItemCount(); ++i) {
        const int width = m_header->GetItemWidth(i);
        SWindow* column = panel->FindChildByName(m_adapter->GetColumnName(m_header->GetItemOrder(i)));
        if (column != nullptr)
            column->Move(CRect(left, 0, left + width, height));
        left += width;
    }
}

SItemPanel* SMCListViewEx::GetItemPanel(int row) const
{
    // Only rows currently shown have a panel.
    if (m_adapter == nullptr || row < 0 || row >= m_adapter->getCount())
        return nullptr;
    for (const VisibleRow& v : m_visible)
        if (v.panel->GetItemIndex() == row)
            return v.panel;
    return nullptr;
}

SItemPanel* SMCListViewEx::HitTest(CPoint& pt) const
{
    // A row half under the header shows only below it.
    const CRect list = GetListRect();
    if (!list.PtInRect(pt))
        return nullptr;
    for (const VisibleRow& v : m_visible) {
        const CRect rc = RowRect(static_cast<int>(v.panel->GetItemIndex()));
        if (rc.PtInRect(pt)) {
            // On a hit, the point becomes relative to the row's top-left.
            pt = CPoint(pt.x - rc.left, pt.y - rc.top);
            return v.panel;
        }
    }
    return nullptr;
}

bool SMCListViewEx::OnItemClick(EventArgs* evt)
{
    auto* panel = static_cast<SItemPanel*>(evt->sender);
    const int row = static_cast<int>(panel->GetItemIndex());
    if (row != m_current)
        SetSel(row);
    // False lets the click go on to other subscribers.
    return false;
}

// --- current row ---

void SMCListViewEx::SetSel(int row)
{
    if (m_adapter == nullptr || row >= m_adapter->getCount())
        return;
    if (row < 0)
        row = -1;
    const int old = m_current;
    m_current = row;
    // The selection collapses to the new row before listeners hear of it, and goes back to the old
    // row if one cancels.
    m_adapter->SetSingleSel(row);
    EventLVSelChanging changing(this);
    changing.iOldSel = old;
    changing.iNewSel = row;
    FireEvent(changing);
    if (changing.bCancel) {
        m_current = old;
        m_adapter->SetSingleSel(old);
        return;
    }
    // Choosing the current row again still collapses the selection to it, but fires no changed
    // event.
    if (old == row)
        return;
    // The old row's panel loses its focused child and its check.
    if (SItemPanel* panel = GetItemPanel(old)) {
        panel->OnSetSwndFocus(0);
        panel->ModifyState(0, WndState_Check, true);
    }
    if (SItemPanel* panel = GetItemPanel(row))
        panel->ModifyState(WndState_Check, 0, true);
    EventLVSelChanged changed(this);
    changed.iOldSel = old;
    changed.iNewSel = row;
    FireEvent(changed);
}

void SMCListViewEx::EnsureVisible(int row)
{
    if (m_adapter == nullptr || row < 0 || row >= m_adapter->getCount())
        return;
    const int first = m_firstVisible;
    const int last = LastVisibleRow();
    // A row at or above the first visible one is scrolled to the top; rows strictly between the
    // first and last visible ones are left alone.
    if (row <= first) {
        OnScroll(true, SB_THUMBPOSITION, m_locator->Item2Position(row));
    } else if (row < last) {
        return;
    } else if (row == m_adapter->getCount() - 1) {
        OnScroll(true, SB_BOTTOM, 0);
    } else {
        // The next row's top is put at the page's bottom: row 10 at 400, 30 high with a 1-pixel
        // divider, puts row 11 at 431, so a 300 page scrolls to 131.
        OnScroll(true, SB_THUMBPOSITION, m_locator->Item2Position(row + 1) - static_cast<int>(m_siVer.nPage));
    }
}

void SMCListViewEx::EnsureVisible(int row, bool byPosition)
{
    if (!byPosition) {
        EnsureVisible(row);
        return;
    }
    if (m_adapter == nullptr || m_locator == nullptr || row < 0 || row >= m_adapter->getCount())
        return;
    // Unlike the other overload, this compares the row's own edges with the page and scrolls only
    // as far as needed.
    const int top = m_locator->Item2Position(row);
    const int bottom = top + m_locator->GetItemHeight(row);
    const int pageTop = GetScrollPos(true);
    const int page = static_cast<int>(m_siVer.nPage);
    if (top < pageTop)
        OnScroll(true, SB_THUMBPOSITION, top);
    else if (bottom > pageTop + page)
        OnScroll(true, SB_THUMBPOSITION, bottom - page);
}

// --- scrolling ---

int SMCListViewEx::GetScrollLineSize(bool vertical)
{
    return vertical && m_locator ? m_locator->GetScrollLineSize() : SPanel::GetScrollLineSize(vertical);
}

bool SMCListViewEx::OnScroll(bool vertical, UINT code, int pos)
{
    const int before = GetScrollPos(vertical);
    const bool changed = SPanel::OnScroll(vertical, code, pos);
    if (!changed) {
        // The marquee follows up even when the position did not move.
        MarqueeFollowUp(false, before, before);
        return false;
    }
    if (vertical) {
        UpdateVisibleItems();
        MarqueeFollowUp(true, before, GetScrollPos(true));
    } else {
        UpdateHeaderPosition();
    }
    Invalidate();
    // While the thumb is dragged the view updates at once rather than waiting for a paint.
    if (code == SB_THUMBTRACK)
        ScrollUpdate();
    return true;
}

// --- header ---

bool SMCListViewEx::OnHeaderSizeChanging(EventArgs* evt)
{
    // The header tells before it takes the new width: take it now, so the
    // rows follow the width being dragged rather than the last one.
    if (evt->GetID() == EventHeaderItemChanging::EventID) {
        auto* e = static_cast<EventHeaderItemChanging*>(evt);
        // SetItemWidth takes the width of header item iItem before the header does.
        m_header->SetItemWidth(e->iItem, e->nWidth);
    }
    RelayoutColumns();
    return false;
}

void SMCListViewEx::RelayoutColumns()
{
    // Scroll bars and header position follow the new header width before each visible row is
    // widened and its columns placed.
    UpdateScrollBar();
    UpdateHeaderPosition();
    const int width = HeaderWidth();
    for (VisibleRow& v : m_visible) {
        const CRect rc = v.panel->GetWindowRect();
        v.panel->Move(CRect(0, 0, width, rc.Height()));
        LayoutColumns(v.panel);
    }
    InvalidateRect(GetListRect());
}

bool SMCListViewEx::OnHeaderClick(EventArgs* evt)
{
    if (m_adapter == nullptr)
        return false;
    const int clicked = static_cast<EventHeaderClick*>(evt)->iItem;
    const int n = m_header->GetItemCount();
    // Sort flags are indexed by column while the header keeps them by display slot; position maps
    // each column back to its slot.
    std::vector<UINT> flags(static_cast<size_t>(n), ST_NULL);
    std::vector<int> position(static_cast<size_t>(n), -1);
    int clickedColumn = -1;
    for (int i = 0; i < n; ++i) {
        const int column = m_header->GetItemOrder(i);
        if (column < 0 || column >= n)
            continue;
        flags[static_cast<size_t>(column)] = m_header->GetItemSort(i);
        position[static_cast<size_t>(column)] = i;
        if (i == clicked)
            clickedColumn = column;
    }
    // The adapter sorts and may change the flags; when it refuses, the header keeps its sort
    // marks.
    if (!m_adapter->OnSort(clickedColumn, flags.data(), n))
        return false;
    for (int column = 0; column < n; ++column) {
        const UINT f = flags[static_cast<size_t>(column)];
        m_header->SetItemSort(position[static_cast<size_t>(column)],
                              f == ST_UP || f == ST_DOWN ? HeaderSort(f) : ST_NULL);
    }
    // The sorted rows are bound again from the top of the current scroll position.
    onDataSetChanged();
    return false;
}

int SMCListViewEx::InsertColumn(int index, const std::wstring& text, int width, LPARAM data)
{
    if (m_header == nullptr)
        return -1;
    // The width is taken in the view's default layout unit.
    const int at = m_header->InsertItem(index, text, SLayoutSize{static_cast<float>(width), GetDefaultLayoutUnit()},
                                        ST_NULL, data);
    UpdateScrollBar();
    return at;
}

bool SMCListViewEx::DeleteColumn(int index)
{
    if (m_header == nullptr || !m_header->DeleteItem(index))
        return false;
    UpdateScrollBar();
    return true;
}

int SMCListViewEx::GetColumnCount() const { return m_header != nullptr ? m_header->GetItemCount() : 0; }

void SMCListViewEx::SetColumnVisible(int index, bool visible)
{
    if (m_header != nullptr && index >= 0 && index < m_header->GetItemCount())
        m_header->SetItemVisible(index, visible);
}

// --- painting ---

void SMCListViewEx::OnPaint(SRenderTarget& rt)
{
    if (m_adapter == nullptr)
        return;
    // Rows marked invalid by the adapter are rebuilt here, once per paint.
    if (m_dataInvalidated) {
        UpdateVisibleItems();
        m_dataInvalidated = false;
    }
    if (m_firstVisible != -1) {
        const CRect list = GetListRect();
        // Clipping to the list rect keeps rows scrolled under the header from painting over it.
        rt.PushClipRect(list);
        const CRect clip = rt.GetClipBox();
        const int divider = m_locator->GetDividerSize();
        for (const VisibleRow& v : m_visible) {
            const CRect rc = RowRect(static_cast<int>(v.panel->GetItemIndex()));
            CRect meet;
            // Rows outside the clip box are not drawn; their dividers are drawn whatever the clip.
            if (meet.IntersectRect(rc, clip))
                v.panel->Draw(rt, rc);
            if (divider > 0 && m_dividerSkin)
                m_dividerSkin->Draw(rt, CRect(rc.left, rc.bottom, rc.right, rc.bottom + divider), 0);
        }
        rt.PopClip();
    }
    // Overlays paint after the clip is popped, so they may cover the header too.
    PaintOverlays(rt);
}

// --- keys ---

bool SMCListViewEx::SendToCurrentPanel(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    SItemPanel* panel = GetItemPanel(m_current);
    if (panel == nullptr)
        return false;
    // Only an enabled focused child of the current row's panel gets the message.
    SWindow* focus = FindSwnd(panel->GetSwndFocus());
    if (focus == nullptr || focus->IsDisabled(true))
        return false;
    bool handled = false;
    result = focus->SSendMessage(msg, wParam, lParam, &handled);
    return handled;
}

bool SMCListViewEx::OnKeyDown(UINT vk)
{
    LRESULT ignored = 0;
    // With wantTab set, the current row's focused child sees every key first.
    if (m_current >= 0 && m_wantTab != 0 && SendToCurrentPanel(WM_KEYDOWN, vk, 0, ignored))
        return true;
    // Escape and Return go to the owner, typically to close or confirm.
    if ((vk == VK_ESCAPE || vk == VK_RETURN) && GetOwner() != nullptr) {
        GetOwner()->SSendMessage(WM_KEYDOWN, vk, 0);
        return true;
    }
    // The caller has already checked that an adapter is set.
    const int count = m_adapter->getCount();
    if (vk == VK_DOWN || vk == VK_UP) {
        const int next = vk == VK_DOWN ? m_current + 1 : m_current - 1;
        // At the first or last row the key moves nothing but is still consumed.
        if ((vk == VK_DOWN && m_current < count - 1) || (vk == VK_UP && m_current > 0)) {
            EnsureVisible(next);
            SetSel(next);
        }
        return true;
    }
    struct Paging {
        UINT vk;
        UINT code;
        bool first; // the first visible row becomes current, else the last
    };
    static const Paging kPaging[] = {{VK_PRIOR, SB_PAGEUP, true},
                                     {VK_NEXT, SB_PAGEDOWN, false},
                                     {VK_HOME, SB_TOP, true},
                                     {VK_END, SB_BOTTOM, false}};
    for (const Paging& p : kPaging) {
        if (p.vk != vk)
            continue;
        // The page scrolls first; the row made current is then read from the new visible rows.
        OnScroll(true, p.code, 0);
        const int row = p.first ? m_firstVisible : LastVisibleRow();
        if (row >= 0) {
            EnsureVisible(row);
            SetSel(row);
        }
        return true;
    }
    // Other keys are not the list's: the window's accelerators may want them.
    return false;
}

bool SMCListViewEx::OnWheel(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (SItemPanel* panel = GetItemPanel(m_current)) {
        CRect rc;
        OnItemGetRect(panel, rc);
        const CPoint origin = GetContainer() != nullptr ? GetContainer()->ContainerToScreen(CPoint(0, 0)) : CPoint();
        // The wheel point is in screen coordinates: the container's screen origin and the row's
        // rect are taken off to give panel coordinates.
        const CPoint at(GET_X_LPARAM(lParam) - origin.x - rc.left, GET_Y_LPARAM(lParam) - origin.y - rc.top);
        result = panel->DoFrameEvent(msg, wParam, MAKELPARAM(at.x, at.y));
        // A wheel the row leaves unhandled scrolls the list.
        if (result != 0)
            return true;
    }
    return SPanel::ProcessSwndMessage(msg, wParam, lParam, result);
}

bool SMCListViewEx::ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    result = 0;
    if (msg == WM_MOUSEWHEEL)
        return m_adapter != nullptr ? OnWheel(msg, wParam, lParam, result)
                                    : SPanel::ProcessSwndMessage(msg, wParam, lParam, result);
    // Without an adapter, mouse messages go to the panel as usual.
    if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST)
        return m_adapter != nullptr ? OnListMouse(msg, wParam, lParam)
                                    : SPanel::ProcessSwndMessage(msg, wParam, lParam, result);
    // Other keys (and characters) belong to the current row's focused child.
    if (msg != WM_KEYDOWN && msg >= WM_KEYFIRST && msg <= WM_KEYLAST)
        return SendToCurrentPanel(msg, wParam, lParam, result);
    switch (msg) {
    case UM_TIMER2:
        // Other second timers go on to the panel.
        if (wParam == kAutoScrollTimer) {
            OnAutoScrollTimer();
            return true;
        }
        break;
    case WM_KEYDOWN:
        if (m_adapter == nullptr)
            return false;
        return OnKeyDown(static_cast<UINT>(wParam));
    case UM_SETCOLORIZE: {
        const bool handled = SPanel::ProcessSwndMessage(msg, wParam, lParam, result);
        // The tint is remembered for panels bound later, and visible panels get it now.
        m_tint = static_cast<COLORREF>(wParam);
        for (VisibleRow& v : m_visible)
            v.panel->SDispatchMessage(UM_SETCOLORIZE, wParam);
        return handled;
    }
    default:
        break;
    }
    return SPanel::ProcessSwndMessage(msg, wParam, lParam, result);
}

// --- size, scale, focus, destroy ---

void SMCListViewEx::OnSize()
{
    SPanel::OnSize();
    if (m_adapter == nullptr)
        return;
    UpdateScrollBar();
    UpdateHeaderPosition();
    UpdateScrollBar();
    const int width = HeaderWidth();
    // Visible panels are widened to the new header width before rows are rebuilt.
    for (VisibleRow& v : m_visible)
        v.panel->Move(CRect(0, 0, width, m_locator->GetItemHeight(static_cast<int>(v.panel->GetItemIndex()))));
    UpdateVisibleItems();
}

void SMCListViewEx::OnScaleChanged(int scale)
{
    if (m_locator)
        m_locator->SetScale(scale);
    // Panels are no children of the view: each takes the scale down its own subtree.
    for (VisibleRow& v : m_visible)
        v.panel->SetScale(scale);
    for (std::vector<SItemPanel*>& bin : m_bins)
        for (SItemPanel* panel : bin)
            panel->SetScale(scale);
    SPanel::OnScaleChanged(scale);
}

void SMCListViewEx::OnSetFocus()
{
    // Focus comes back to the child the current row had when the view lost it.
    SPanel::OnSetFocus();
    if (SItemPanel* panel = GetItemPanel(m_current))
        panel->RestoreFocus();
}

void SMCListViewEx::OnKillFocus()
{
    SPanel::OnKillFocus();
    // Gestures end and capture goes before the current row stores its focused child.
    EndGestures();
    ReleaseCapture();
    if (SItemPanel* panel = GetItemPanel(m_current))
        panel->StoreFocus();
}

void SMCListViewEx::OnDestroy()
{
    // Panels are destroyed while the view still exists, before the base class tears down.
    DestroyPanels();
    SPanel::OnDestroy();
}

// --- item container ---

void SMCListViewEx::OnItemSetCapture(SItemPanel* panel, bool capture)
{
    // The view holds the mouse capture for the panel, which then gets mouse messages through it.
    if (capture) {
        SetCapture();
        m_capturePanel = panel;
        return;
    }
    // Only a release naming no panel ends the view's capture; any release forgets the capturing
    // panel.
    if (panel == nullptr)
        ReleaseCapture();
    m_capturePanel = nullptr;
}

bool SMCListViewEx::OnItemGetRect(const SItemPanel* panel, CRect& rect) const
{
    if (panel == nullptr || !panel->IsVisible() || !m_locator)
        return false;
    // A panel in a bin is not a visible row and has no rect.
    for (const VisibleRow& v : m_visible) {
        if (v.panel == panel) {
            rect = RowRect(static_cast<int>(panel->GetItemIndex()));
            return true;
        }
    }
    return false;
}

void SMCListViewEx::OnItemRequestRelayout(SItemPanel* panel)
{
    // While rows are bound their columns are laid out once at the end.
    if (m_bindingRows || panel == nullptr)
        return;
    panel->UpdateLayout();
    LayoutColumns(panel);
}

bool SMCListViewEx::OnSetCursor(const CPoint& pt, CursorKind& shape)
{
    // The capturing panel decides the cursor first, then the hovered one; points are made relative
    // to the row.
    SItemPanel* panel = m_capturePanel != nullptr ? m_capturePanel : m_hover;
    CRect rc;
    if (panel != nullptr && OnItemGetRect(panel, rc) &&
        panel->OnSetCursor(CPoint(pt.x - rc.left, pt.y - rc.top), shape))
        return true;
    return SPanel::OnSetCursor(pt, shape);
}

} // namespace SOUI
