#pragma once
// SItemPanel: a windowless sub-host for one item (row) of a list control. It
// is not a child of the list: the list (its item container) places it at an
// item rectangle, paints it there and hands it mouse and key messages in the
// panel's own coordinates (0,0 at the item's top-left). The panel keeps its
// own hover, capture and focus among its children; their events bubble to the
// panel and from there to the list that owns it.

#include "soui/input_state.h"
#include "soui/swnd.h"

namespace SOUI {

class SItemPanel;

class IItemContainer {
public:
    virtual ~IItemContainer() = default;
    // A child of the panel takes (or gives up) the mouse capture: the container
    // should send mouse messages to this panel until it is released.
    virtual void OnItemSetCapture(SItemPanel* panel, bool capture) = 0;
    // The panel's rectangle in the host window's client coordinates; false
    // when the item is not shown.
    virtual bool OnItemGetRect(const SItemPanel* panel, CRect& rect) const = 0;
    virtual bool IsItemRedrawDelay() const = 0;
    virtual void OnItemRequestRelayout(SItemPanel* panel) = 0;
};

class SItemPanel : public SWindow, public ISwndContainer {
    SOUI_CLASS_NAME(SWindow, L"itempanel")
public:
    // `frameHost` is the list control that owns the panel; `itemContainer`
    // places it (usually the same object). The children come from `templ`.
    SItemPanel(SWindow* frameHost, pugi::xml_node templ, IItemContainer* itemContainer);
    ~SItemPanel() override;

    LPARAM GetItemIndex() const { return m_itemIndex; }
    void SetItemIndex(LPARAM index) { m_itemIndex = index; }
    LPARAM GetItemData() const { return m_itemData; }
    void SetItemData(LPARAM data) { m_itemData = data; }

    // A mouse or key message in panel coordinates (the caller subtracts the
    // item's origin). A release of the left button over the panel (not taken by
    // a capturing child) fires EventItemPanelClick.
    LRESULT DoFrameEvent(UINT msg, WPARAM wParam, LPARAM lParam);
    // The pointer's look at `pt` in panel coordinates: the capturing child,
    // else the child under the point, or their parents up to the panel decide.
    bool OnSetCursor(const CPoint& pt, CursorKind& kind) override;
    // Paints the panel at `rect` (the item's place in the render target).
    void Draw(SRenderTarget& rt, const CRect& rect);

protected:
    // A selected row (the check state) draws its background skin in the
    // pushed-down state, as list rows do.
    void OnEraseBkgnd(SRenderTarget& rt) override;

public:
    // Keeps the focused child while the list loses and regains the focus.
    void StoreFocus() { m_input.focusSaved = m_input.focus; }
    void RestoreFocus();

    // ISwndContainer
    HWND GetHostHwnd() override;
    void OnInvalidateRect(const CRect& rect) override;
    void OnSetSwndCapture(SWND swnd) override;
    void OnReleaseSwndCapture() override;
    SWND GetSwndCapture() override { return m_input.capture; }
    void OnSetSwndFocus(SWND swnd) override;
    SWND GetSwndFocus() override { return m_input.focus; }
    SWND GetSwndHover() override { return m_input.hover; }
    bool OnFireEvent(EventArgs& evt) override;
    bool RegisterTimer(SWND swnd, UINT_PTR id, UINT elapseMs) override;
    void UnregisterTimer(SWND swnd, UINT_PTR id) override;
    void RegisterAccel(DWORD accel, SWND swnd) override;
    void UnregisterAccel(DWORD accel, SWND swnd) override;
    void OnControlDestroyed(SWindow* ctrl) override;
    void RequestRelayout() override;
    CPoint ContainerToScreen(CPoint pt) override;
    pugi::xml_node GetStyle(const std::wstring& name) override;

private:
    ISwndContainer* HostContainer() const { return m_frameHost ? m_frameHost->GetContainer() : nullptr; }

    SWindow* m_frameHost;
    IItemContainer* m_itemContainer;
    LPARAM m_itemIndex = -1;
    LPARAM m_itemData = 0;
    SInputState m_input;
    bool m_pressed = false;
};

} // namespace SOUI
