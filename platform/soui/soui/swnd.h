#pragma once
// SWindow: a windowless control in a host window's tree. It has a handle,
// a place (in host client coordinates), state bits, text shown through the
// translator, skins and colours per state, and its children, which it owns.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "soui/events.h"
#include "soui/layout.h"
#include "soui/render.h"
#include "soui/skin.h"
#include "soui/sobject.h"

namespace SOUI {

class SWindow;
class IToolTip;
class IDropTarget;
class ITimelineHandler;

// What a tree of controls needs from the host (or item panel) that holds it.
class ISwndContainer {
public:
    virtual ~ISwndContainer() = default;
    virtual HWND GetHostHwnd() = 0;
    virtual void OnInvalidateRect(const CRect& rect) = 0;
    virtual void OnSetSwndCapture(SWND swnd) = 0;
    virtual void OnReleaseSwndCapture() = 0;
    virtual SWND GetSwndCapture() = 0;
    virtual void OnSetSwndFocus(SWND swnd) = 0;
    virtual SWND GetSwndFocus() = 0;
    virtual SWND GetSwndHover() = 0;
    // Events that bubbled out of the tree.
    virtual bool OnFireEvent(EventArgs& evt) = 0;
    virtual bool RegisterTimer(SWND swnd, UINT_PTR id, UINT elapseMs) = 0;
    virtual void UnregisterTimer(SWND swnd, UINT_PTR id) = 0;
    virtual void RegisterAccel(DWORD accel, SWND swnd) = 0;
    virtual void UnregisterAccel(DWORD accel, SWND swnd) = 0;
    virtual void OnControlDestroyed(SWindow* ctrl) = 0;
    virtual void RequestRelayout() = 0;
    // Converts a point in the container's coordinates to screen coordinates.
    virtual CPoint ContainerToScreen(CPoint pt) = 0;
    // A style class as the controls of this container see it: by default
    // the application's (see SUiDef::GetStyle).
    virtual pugi::xml_node GetStyle(const std::wstring& name);
    // Drop targets of the controls (see SDropTargetDispatcher): false where
    // the container takes no drops (by default), for a control that has one
    // already, and for unregistering a control that has none.
    virtual bool RegisterDragDrop(SWND swnd, IDropTarget* target);
    virtual bool UnregisterDragDrop(SWND swnd);
    // Per-frame handlers (see timeline.h): false where the container has no
    // timeline (by default), for a handler registered already, and for
    // unregistering one that is not.
    virtual bool RegisterTimelineHandler(ITimelineHandler* handler);
    virtual bool UnregisterTimelineHandler(ITimelineHandler* handler);
    // Whether the focused control shows its focus ring: while the keyboard
    // moves the focus, not after a click (none by default).
    virtual bool IsFocusCueShown() { return false; }
};

// Looks up a live control by handle (null when gone). Controls live on the UI
// thread and so does the handle table: only that thread may call it, and the
// pointer is good until the control is destroyed.
SWindow* FindSwnd(SWND swnd);

class SWindow : public SObject {
    SOUI_CLASS_NAME(SObject, L"window")
public:
    SWindow();
    ~SWindow() override;
    SWindow(const SWindow&) = delete;
    SWindow& operator=(const SWindow&) = delete;

    // --- identity and tree ---
    SWND GetSwnd() const { return m_swnd; }
    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    // A value the program keeps with the control ("data").
    ULONG_PTR GetUserData() const { return m_userData; }
    ULONG_PTR SetUserData(ULONG_PTR data) { return std::exchange(m_userData, data); }
    const std::wstring& GetName() const { return m_name; }
    void SetName(const std::wstring& name) { m_name = name; }
    SWindow* GetParent() const { return m_parent; }
    SWindow* GetRoot();
    SWindow* GetOwner() const { return m_owner; }
    void SetOwner(SWindow* owner) { m_owner = owner; }
    const std::vector<SWindow*>& GetChildren() const { return m_children; }
    int GetChildrenCount() const { return static_cast<int>(m_children.size()); }
    SWindow* GetPrevSibling() const;
    SWindow* GetNextSibling() const;
    bool IsDescendantOf(const SWindow* ancestor) const;

    // Takes ownership; inserts after `after` (null: at the end).
    void InsertChild(SWindow* child, SWindow* after = nullptr);
    // Detaches without destroying.
    bool RemoveChild(SWindow* child);
    // Detaches and destroys the child and its subtree; each control's
    // OnDestroy runs first.
    bool DestroyChild(SWindow* child);
    void DestroyAllChildren();
    // Destroys this control (made with new): through its parent when it has
    // one, else here, OnDestroy first.
    void DestroyWindow();

    // depth -1 searches the whole subtree, 1 only the direct children.
    SWindow* FindChildByName(const std::wstring& name, int depth = -1) const;
    SWindow* FindChildByID(int id, int depth = -1) const;
    // As FindChildByName, of class T only; a miss is written to the debug output.
    template <class T>
    T* FindChildByName2(const std::wstring& name, int depth = -1) const
    {
        SWindow* w = FindChildByName(name, depth);
        if (w != nullptr && w->IsClass(T::GetClassName()))
            return static_cast<T*>(w);
        LogTypedLookupMiss(T::GetClassName(), name, depth);
        return nullptr;
    }
    // Visits this control and its subtree, parents first; stops when fn answers false.
    bool WalkTree(const std::function<bool(SWindow*)>& fn);

    // Creates children from the child elements of `node` (by tag through the
    // factory). Controls that read their own child nodes override it; false
    // marks the content as failed.
    virtual bool CreateChildren(pugi::xml_node node);
    // An <include src="TYPE:name"/> element among them stands for the
    // children of that layout's root element.
    void CreateIncludedChildren(pugi::xml_node include);
    // True for an element under this control's node that describes the
    // control itself (a drop-down's style, its items) rather than a child.
    virtual bool IsOwnXmlElement(const std::wstring&) const { return false; }
    // Same from XML text whose root's children are the controls; returns the first created.
    SWindow* CreateChildrenFromXml(const std::wstring& xml);

    ISwndContainer* GetContainer() const { return m_container; }
    void SetContainer(ISwndContainer* container);
    HWND GetHostHwnd() const { return m_container ? m_container->GetHostHwnd() : nullptr; }

    // --- attributes ---
    HRESULT SetAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    bool InitFromXml(pugi::xml_node node) override;
    // Through the container, whose window may have styles of its own.
    pugi::xml_node FindStyle(const std::wstring& name) const override;

    // --- geometry (host client coordinates) ---
    CRect GetWindowRect() const { return m_rcWindow; }
    // The window rectangle less the margin.
    virtual CRect GetClientRect() const;
    // The client rectangle less the padding: where children are laid out.
    virtual CRect GetChildrenLayoutRect() const;
    CRect GetPadding() const;
    CRect GetMargin() const;
    void Move(const CRect& rect);
    // The size the control wants: fixed sizes, else its content, children and padding.
    virtual CSize GetDesiredSize(int widthHint, int heightHint);
    virtual CSize GetContentSize(int widthHint);
    SLayoutParam& GetLayoutParam() { return m_layoutParam; }
    ILayout* GetLayout() { return m_layout.get(); }
    void SetLayout(std::unique_ptr<ILayout> layout);
    // Marks the layout stale; the host lays out again before painting.
    void RequestRelayout();
    bool IsLayoutDirty() const { return m_layoutDirty; }
    // Lays out the children (and theirs) now.
    virtual void UpdateChildrenPosition();
    void UpdateLayout();

    // --- visibility, enabled, focus, state ---
    void SetVisible(bool visible, bool update = true);
    // With checkParent, a hidden ancestor hides this control too.
    bool IsVisible(bool checkParent = false) const;
    void EnableWindow(bool enable, bool update = true);
    bool IsDisabled(bool checkParent = false) const;
    bool IsFocusable() const { return m_focusable; }
    void SetFocus();
    void KillFocus();
    bool IsFocused() const;
    DWORD GetState() const { return m_state; }
    // Changes state bits; fires EventSwndStateChanged and repaints when something changed.
    DWORD ModifyState(DWORD add, DWORD remove, bool update = true);
    bool IsChecked() const { return (m_state & WndState_Check) != 0; }
    void SetCheck(bool check) { ModifyState(check ? WndState_Check : 0, check ? 0 : WndState_Check); }
    // True when mouse messages pass through this control to what lies below.
    bool IsMsgTransparent() const { return m_msgTransparent; }

    void Invalidate();
    void InvalidateRect(const CRect& rect);

    // --- messages ---
    // Delivers a message to this control; `handled` tells whether its map took it.
    LRESULT SSendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0, bool* handled = nullptr);
    // Sends to this control and every descendant.
    void SDispatchMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    // The control under the point (deepest visible one that takes mouse input).
    SWindow* SwndFromPoint(CPoint pt);

    // --- text ---
    // Sets the raw (source) text; the shown text is its translation.
    virtual void SetWindowText(const std::wstring& text);
    const std::wstring& GetWindowText(bool raw = true) const { return raw ? m_text : m_textShown; }
    const std::wstring& GetToolTipText() const { return m_tipShown; }
    void SetToolTipText(const std::wstring& tip);
    // The control whose tip shows while this one is hovered, with its place in
    // the host's client coordinates: this control by default; a list hands
    // over the child of the row under the mouse, so that its own tip window
    // serves it and the tip sits at that child.
    virtual SWND GetToolTipOwner(CRect& place) const
    {
        place = m_rcWindow;
        return m_swnd;
    }
    // Translates a source text in this control's translation context.
    std::wstring tr(const std::wstring& text) const;
    const std::wstring& GetTrContext() const { return m_trContext; }
    SFontDesc GetFont() const { return m_font; }
    COLORREF GetTextColor(DWORD state) const;
    UINT GetTextAlign() const { return m_textAlign; }

    // --- skins ---
    ISkinObj* GetSkin() const { return m_skin; }
    void SetSkin(ISkinObj* skin);
    // Looks a skin up by name at this control's scale.
    ISkinObj* GetSkinByName(const std::wstring& name) const;
    COLORREF GetBkgndColor() const { return m_colorBkgnd; }

    // --- scale (percent; 100 at 96 DPI) ---
    int GetScale() const { return m_scale; }
    void SetScale(int scale);
    virtual void OnScaleChanged(int scale);
    int ScalePx(const SLayoutSize& size) const { return size.toPixel(m_scale); }

    // --- timers, capture, accelerators ---
    bool SetTimer(UINT_PTR id, UINT elapseMs);
    void KillTimer(UINT_PTR id);
    void SetCapture();
    void ReleaseCapture();
    bool RegisterAccel(DWORD accel);
    // Called by the host when a registered accelerator is pressed; true when used.
    virtual bool OnAcceleratorPressed(DWORD accel);

    // --- mouse pointer ---
    // The pointer is over this control at `pt` (host coordinates): set its look
    // and answer true, or answer false to let the parent decide. By default
    // the "cursor" attribute's look, when given.
    virtual bool OnSetCursor(const CPoint& pt, CursorKind& shape);

    // --- events ---
    SEventSet* GetEventSet() { return &m_events; }
    int SubscribeEvent(int id, EventHandler handler) { return m_events.SubscribeEvent(id, std::move(handler)); }
    bool SubscribeEvent(const std::wstring& name, EventHandler handler)
    {
        return m_events.SubscribeEvent(name, std::move(handler));
    }
    template <class T>
    int SubscribeEvent(int id, T* obj, bool (T::*fn)(EventArgs*))
    {
        return m_events.SubscribeEvent(id, obj, fn);
    }
    // Fires to this control's subscribers; unless handled, bubbles to the
    // owner (when set) or the parent, and from the root to the container.
    virtual bool FireEvent(EventArgs& evt);
    bool FireCommand();
    void SetMute(bool mute) { m_events.SetMutedState(mute); }
    bool IsMuted() const { return m_events.IsMuted(); }

    // --- painting ---
    // Paints this control and its subtree where it meets the render target's clip.
    void RedrawRegion(SRenderTarget& rt, const CRect& dirty);

protected:
    // The control's message map; answers whether it handled the message.
    virtual bool ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);

    virtual void OnPaint(SRenderTarget& rt);
    // Paints over the children, outside the client area (scroll bars).
    virtual void OnNcPaint(SRenderTarget&) {}
    // Paints the keyboard focus ring over everything else of the control,
    // while it has the focus and its window shows focus cues: by default an
    // accent-coloured rounded band just inside the control's rectangle.
    virtual void OnDrawFocusRing(SRenderTarget& rt);
    virtual void OnEraseBkgnd(SRenderTarget& rt);
    virtual void OnDrawText(SRenderTarget& rt, const std::wstring& text, CRect rect, UINT format);
    virtual void OnLButtonDown(UINT flags, CPoint pt);
    virtual void OnLButtonUp(UINT flags, CPoint pt);
    virtual void OnMouseHover(UINT flags, CPoint pt);
    virtual void OnMouseLeave();
    virtual void OnSetFocus() {}
    virtual void OnKillFocus() {}
    virtual void OnTimer2(UINT_PTR id);
    virtual void OnLanguageChanged();
    virtual void OnStateChanged(DWORD oldState, DWORD newState);
    virtual void OnSize() {}
    // Runs once, while the control is whole and still in its tree, on the
    // destroy paths above (and for the subtree of a host or control that
    // goes); an override chains to the base, which destroys the children.
    // A control deleted directly gets only the base's part: its destructor
    // cannot reach an override.
    virtual void OnDestroy();
    // Called before children are created from XML, then after.
    virtual void OnBeforeCreateChildren(pugi::xml_node) {}
    virtual void OnCreated() {}

    static SWND AllocSwnd(SWindow* wnd);
    static void LogTypedLookupMiss(const std::wstring& cls, const std::wstring& name, int depth);

    SWND m_swnd;
    int m_id = 0;
    ULONG_PTR m_userData = 0;
    std::wstring m_name;
    SWindow* m_parent = nullptr;
    SWindow* m_owner = nullptr;
    std::vector<SWindow*> m_children;
    ISwndContainer* m_container = nullptr;

    CRect m_rcWindow;
    SLayoutSize m_margin[4];
    SLayoutSize m_padding[4];
    SLayoutParam m_layoutParam;
    std::unique_ptr<ILayout> m_layout;
    bool m_layoutDirty = true;

    bool m_visible = true;
    bool m_focusable = false;
    bool m_msgTransparent = false;
    DWORD m_state = WndState_Normal;

    std::wstring m_text;
    std::wstring m_textShown;
    std::wstring m_tip;
    std::wstring m_tipShown;
    std::wstring m_trContext;
    SFontDesc m_font;
    COLORREF m_textColors[4] = {RGBA(0, 0, 0, 255), CR_INVALID, CR_INVALID, CR_INVALID};
    UINT m_textAlign = DT_LEFT | DT_VCENTER | DT_SINGLELINE;

    SAutoRefPtr<ISkinObj> m_skin;
    std::wstring m_skinName;
    COLORREF m_colorBkgnd = CR_INVALID;
    COLORREF m_colorBorder = CR_INVALID;
    int m_round = 0;
    BYTE m_alpha = 255;
    int m_scale = 100;
    std::vector<DWORD> m_accels;
    bool m_hasCursor = false;
    CursorKind m_cursor = CursorKind::Arrow;

    SEventSet m_events;

private:
    // OnDestroy, unless it ran already.
    void RunOnDestroy();

    bool m_destroyed = false;
};

} // namespace SOUI
