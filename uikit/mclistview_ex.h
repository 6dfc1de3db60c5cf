#pragma once
// SMCListViewEx ("mclistviewex"): a multi-column list of rows supplied by an
// IMcAdapterEx. Each visible row is an item panel built from the layout's
// <template> and filled by the adapter; only the rows that meet the page have
// panels, and panels scrolled out wait in a recycle bin per view type. A
// header child written in the list's XML ("header2", "ctrlheader", "header")
// lays out the columns; a click on it asks the adapter to sort.
//
// The adapter keeps the selection (a set of rows); the view keeps one
// current row with the kit's list-view events (15100 changing, may cancel;
// 15101 changed). Mouse gestures (click, ctrl-click, shift-click, a marquee
// with automatic scrolling, dragging selected rows) are in
// mclistview_gestures.cpp.
//
// Attributes: "headerHeight" (30dp), "hotTrack", "dividerSkin",
// "dividerSize", "wantTab", "canSwapItem" (1), "colorSwapLine",
// "colorDropBk", "dropBkAlpha" (88), "hscrollshow", "vscrollshow" (0 forbids
// that bar), "droplineheight" (1). <template itemHeight="..."> gives fixed
// row heights, else rows measure themselves from "defHeight" (30dp).

#include <optional>
#include <vector>

#include <pugixml.hpp>

#include "soui/controls/header.h"
#include "soui/item_panel.h"
#include "soui/panel.h"
#include "uikit/mc_adapter_ex.h"

namespace SOUI {

class SMCListViewDataSetObserverEx;

class SMCListViewEx : public SPanel, public IItemContainer {
    SOUI_CLASS_NAME(SPanel, L"mclistviewex")
public:
    using BaseClass = SPanel;
    // The marquee's automatic scrolling.
    static constexpr UINT_PTR kAutoScrollTimer = 110;
    static constexpr UINT kAutoScrollMs = 10;

    SMCListViewEx();
    ~SMCListViewEx() override;

    // False while no template was read. Null detaches.
    bool SetAdapter(IMcAdapterEx* adapter);
    IMcAdapterEx* GetAdapter() const { return m_adapter; }
    // The rows changed: forget measured heights, fix the current row, rebuild.
    void onDataSetChanged();
    // The shown rows are stale (their selection states): rebuild at the next paint.
    void onDataSetInvalidated();
    // One row's data changed: fill its panel again.
    void onItemDataChanged(int row);
    void UpdateItem(int row);

    // Makes `row` current (negative: none), with the selection events.
    void SetSel(int row);
    int GetSel() const { return m_current; }
    void EnsureVisible(int row);
    // The same measured in the page's own terms: the row's top and bottom
    // from the locator against the page's scroll position and height. A row
    // above the page comes to its top, one below it to its bottom; one
    // already inside leaves the page where it is. `byPosition` false is
    // the form above.
    void EnsureVisible(int row, bool byPosition);
    // The visible panel of a row, or null.
    SItemPanel* GetItemPanel(int row) const;
    // The visible panel at `pt` (host coordinates), which becomes panel coordinates.
    SItemPanel* HitTest(CPoint& pt) const;
    void SetItemLocator(IListViewItemLocator* locator);
    IListViewItemLocator* GetItemLocator() const { return m_locator; }
    SHeaderCtrl* GetHeaderCtrl() const { return m_header; }
    int GetFirstVisibleRow() const { return m_firstVisible; }
    int GetVisibleRowCount() const { return static_cast<int>(m_visible.size()); }

    int InsertColumn(int index, const std::wstring& text, int width, LPARAM data = 0);
    bool DeleteColumn(int index);
    int GetColumnCount() const;
    void SetColumnVisible(int index, bool visible);
    int GetHeaderHeight() const { return ScalePx(m_headerHeight); }
    // The client area below the header band.
    CRect GetListRect() const;

    HRESULT SetAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    bool CreateChildren(pugi::xml_node node) override;
    bool OnSetCursor(const CPoint& pt, CursorKind& shape) override;
    // The hovered row's child whose tip the list shows, at its place in the window.
    SWND GetToolTipOwner(CRect& place) const override;
    int GetScrollLineSize(bool vertical) override;
    bool OnScroll(bool vertical, UINT code, int pos) override;
    void UpdateChildrenPosition() override;

    // IItemContainer
    void OnItemSetCapture(SItemPanel* panel, bool capture) override;
    bool OnItemGetRect(const SItemPanel* panel, CRect& rect) const override;
    bool IsItemRedrawDelay() const override { return true; }
    void OnItemRequestRelayout(SItemPanel* panel) override;

protected:
    bool ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnPaint(SRenderTarget& rt) override;
    void OnSize() override;
    void OnScaleChanged(int scale) override;
    void OnMouseLeave() override;
    void OnSetFocus() override;
    void OnKillFocus() override;
    void OnDestroy() override;

private:
    struct VisibleRow {
        SItemPanel* panel;
        int type;
    };

    // --- rows (mclistview_ex.cpp) ---
    void UpdateScrollBar();
    void UpdateHeaderPosition();
    void UpdateVisibleItems();
    // One pass; false when the rows' total height changed while measuring.
    bool UpdateVisibleItemsPass();
    SItemPanel* TakePanel(int row, int type, std::vector<VisibleRow>& old);
    // Puts a panel that no longer shows a row in the bin of its type.
    void RecyclePanel(const VisibleRow& v);
    // Moves the panel's column windows under the header's columns.
    void LayoutColumns(SItemPanel* panel) const;
    // The row's place in host coordinates.
    CRect RowRect(int row) const;
    int HeaderWidth() const { return m_header != nullptr ? m_header->GetTotalWidth() : 0; }
    int LastVisibleRow() const { return m_visible.empty() ? -1 : m_firstVisible + GetVisibleRowCount() - 1; }
    void DestroyPanels();
    bool OnItemClick(EventArgs* evt);
    bool OnHeaderSizeChanging(EventArgs* evt);
    bool OnHeaderClick(EventArgs* evt);
    void RelayoutColumns();
    bool OnKeyDown(UINT vk);
    // Key and input-method messages for the current row's panel.
    bool SendToCurrentPanel(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
    bool OnWheel(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);

    // --- gestures (mclistview_gestures.cpp) ---
    bool OnListMouse(UINT msg, WPARAM wParam, LPARAM lParam);
    bool OnSelectionClick(WPARAM wParam, SItemPanel* hit);
    void OnLeftDown(SItemPanel* hit, CPoint pt);
    void OnDragMove(CPoint pt, WPARAM wParam, SItemPanel* hit);
    void OnLeftUp(WPARAM wParam, SItemPanel* hit, CPoint q);
    void TrackHover(UINT msg, WPARAM wParam, SItemPanel* hit, CPoint q, CPoint pt);
    void OnAutoScrollTimer();
    // After a scroll: keeps the marquee on the row under the cursor.
    void MarqueeFollowUp(bool moved, int oldPos, int newPos);
    void EndGestures();
    void StartMarquee(CPoint pt);
    void EndMarquee();
    CRect MarqueeRect() const;
    void PaintOverlays(SRenderTarget& rt);
    CPoint CursorInView() const;

    IMcAdapterEx* m_adapter = nullptr;
    SMCListViewDataSetObserverEx* m_observer;
    SAutoRefPtr<IListViewItemLocator> m_locator;
    int m_firstVisible = -1;
    std::vector<VisibleRow> m_visible;
    SItemPanel* m_capturePanel = nullptr;

    bool m_marquee = false;
    CPoint m_marqueeStart;
    CPoint m_marqueeCur;
    bool m_dragActive = false;
    bool m_dragMoved = false;
    bool m_insertAbove = false;
    std::uint64_t m_pressTime = 0;
    int m_current = -1;
    SItemPanel* m_hover = nullptr;
    COLORREF m_colorSwapLine = RGBA(0, 0, 0, 255);
    COLORREF m_colorDropBk = RGBA(0, 0, 255, 0);
    bool m_scrollUp = false;
    bool m_scrollDown = false;

    std::vector<std::vector<SItemPanel*>> m_bins;
    pugi::xml_document m_template;
    SAutoRefPtr<ISkinObj> m_dividerSkin;
    SLayoutSize m_dividerSize{0.f, SLayoutSize::dp};
    int m_wantTab = 0;
    bool m_dataInvalidated = true;
    int m_canSwapItem = 1;
    int m_dropBkAlpha = 88;
    bool m_hscrollShow = true;
    bool m_vscrollShow = true;
    SHeaderCtrl* m_header = nullptr;
    SLayoutSize m_headerHeight{30.f, SLayoutSize::dp};
    bool m_timerRunning = false;
    int m_dropLineHeight = 1;

    // The tint last given to the view, handed on to its row panels.
    std::optional<COLORREF> m_tint;
    // Rows are being bound: their panels' relayout requests wait for the columns.
    bool m_bindingRows = false;
    // A left press on a scroll bar: the bar has the mouse until the release.
    bool m_barPress = false;
};

} // namespace SOUI
