/*
 * Keeps the tree of controls: each control owns its children, holds a pointer to its parent and
 * gets an SWND handle from a process-wide table that FindSwnd maps back to the control. The
 * container set on a subtree (ISwndContainer) receives repaint requests, focus, capture, timers,
 * accelerators and events that bubble past the root. Layout is deferred: RequestRelayout marks the
 * control and every ancestor dirty, and UpdateLayout later walks down and lays out each dirty
 * control's children. Teardown runs each control's OnDestroy at most once, while it is still in
 * the tree, and only then unlinks and deletes it. Scale and language changes reach the whole
 * subtree as broadcast messages.
 */
#include "soui/swnd.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "soui/app.h"
#include "soui/kit_messages.h"

namespace SOUI {

namespace {

// UI thread only, as the controls are.
struct SwndTable {
    std::unordered_map<SWND, SWindow*> windows;
    // Handles start at 1 and only count up, so 0 is not issued by AllocSwnd and can mean "no
    // control", as KillFocus uses it.
    SWND next = 1;
};

SwndTable& Table()
{
    static SwndTable table;
    return table;
}

} // namespace

pugi::xml_node ISwndContainer::GetStyle(const std::wstring& name)
{
    return SApplication::getSingleton().GetUiDef().GetStyle(name);
}

bool ISwndContainer::RegisterDragDrop(SWND, IDropTarget*) { return false; }

bool ISwndContainer::UnregisterDragDrop(SWND) { return false; }

SWindow* FindSwnd(SWND swnd)
{
    auto& t = Table();
    auto it = t.windows.find(swnd);
    // A handle whose control was destroyed is erased by the destructor, so it maps to null here.
    return it == t.windows.end() ? nullptr : it->second;
}

SWND SWindow::AllocSwnd(SWindow* wnd)
{
    auto& t = Table();
    const SWND swnd = t.next++;
    t.windows[swnd] = wnd;
    return swnd;
}

// The handle is registered in the constructor, so FindSwnd finds the control for its whole
// lifetime.
SWindow::SWindow() : m_swnd(AllocSwnd(this)), m_layout(std::make_unique<SAbsoluteLayout>()) {}

SWindow::~SWindow()
{
    // Whatever OnDestroy left; all of it for a control deleted directly, as
    // an override is out of reach here.
    m_destroyed = true;
    // A qualified call, so only the base teardown of children runs here, not an override.
    SWindow::OnDestroy();
    if (m_container != nullptr)
        m_container->OnControlDestroyed(this);
    // The handle is dropped last, after the container has been told, so the container can still
    // match it.
    Table().windows.erase(m_swnd);
}

void SWindow::RunOnDestroy()
{
    // std::exchange sets the flag and returns its old value, so a second call, e.g. from the
    // destructor, skips OnDestroy.
    if (!std::exchange(m_destroyed, true))
        OnDestroy();
}

void SWindow::OnDestroy()
{
    // Each child goes through its own OnDestroy while still in the tree; the
    // one removing this control repaints and lays out for the whole subtree.
    while (!m_children.empty()) {
        SWindow* child = m_children.front();
        child->RunOnDestroy();
        std::erase(m_children, child);
        // The child is detached without RemoveChild, so no per-child repaint or relayout happens.
        child->m_parent = nullptr;
        delete child;
    }
}

SWindow* SWindow::GetRoot()
{
    SWindow* w = this;
    while (w->m_parent != nullptr)
        w = w->m_parent;
    return w;
}

SWindow* SWindow::GetPrevSibling() const
{
    if (m_parent == nullptr)
        return nullptr;
    auto& s = m_parent->m_children;
    auto it = std::find(s.begin(), s.end(), this);
    // A linear search of the parent's list; the first child, or a control missing from the list,
    // has no previous sibling.
    return it == s.begin() || it == s.end() ? nullptr : *(it - 1);
}

SWindow* SWindow::GetNextSibling() const
{
    if (m_parent == nullptr)
        return nullptr;
    auto& s = m_parent->m_children;
    auto it = std::find(s.begin(), s.end(), this);
    return it == s.end() || it + 1 == s.end() ? nullptr : *(it + 1);
}

bool SWindow::IsDescendantOf(const SWindow* ancestor) const
{
    for (const SWindow* w = m_parent; w != nullptr; w = w->m_parent)
        if (w == ancestor)
            return true;
    return false;
}

void SWindow::InsertChild(SWindow* child, SWindow* after)
{
    if (child == nullptr || child == this)
        return;
    // Taking the child from its old parent first also clears its container, which is set again
    // below.
    if (child->m_parent != nullptr)
        child->m_parent->RemoveChild(child);
    // With after null, or after not among the children, the child is appended at the end;
    // otherwise it goes right after it, e.g. [A,B] with after A gives [A,child,B].
    auto it = after == nullptr ? m_children.end() : std::find(m_children.begin(), m_children.end(), after);
    if (it != m_children.end())
        ++it;
    m_children.insert(it, child);
    child->m_parent = this;
    // The child and its whole subtree take this control's container, and its scale when that
    // differs.
    child->SetContainer(m_container);
    if (child->m_scale != m_scale)
        child->SetScale(m_scale);
    RequestRelayout();
}

bool SWindow::RemoveChild(SWindow* child)
{
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end())
        return false;
    // The repaint request goes out before the child is detached, while it can still reach the
    // container.
    child->Invalidate();
    m_children.erase(it);
    if (m_container != nullptr) {
        // Capture, focus and hover must not point into a detached subtree.
        child->WalkTree([this](SWindow* w) {
            m_container->OnControlDestroyed(w);
            return true;
        });
    }
    child->m_parent = nullptr;
    // Clears the container for the whole detached subtree, so later repaints and timers from it
    // are dropped.
    child->SetContainer(nullptr);
    RequestRelayout();
    return true;
}

bool SWindow::DestroyChild(SWindow* child)
{
    // Only a direct child can be destroyed this way.
    if (child == nullptr || child->m_parent != this)
        return false;
    // OnDestroy runs while the child is still attached, so an override still sees its parent and
    // container.
    child->RunOnDestroy();
    RemoveChild(child);
    delete child;
    return true;
}

void SWindow::DestroyAllChildren()
{
    // Children are taken from the back; DestroyChild removes each one, so the loop ends.
    while (!m_children.empty())
        DestroyChild(m_children.back());
}

void SWindow::DestroyWindow()
{
    if (m_parent != nullptr) {
        // A child is destroyed by its parent; either way the control is deleted and the pointer
        // must not be used afterwards.
        m_parent->DestroyChild(this);
        return;
    }
    RunOnDestroy();
    delete this;
}

namespace {

// Breadth by level: direct children first, then their subtrees, down to `depth` (-1: all).
template <class Match>
SWindow* FindChild(const std::vector<SWindow*>& children, int depth, const Match& match)
{
    // Depth 0 finds nothing, 1 looks at direct children only, 2 also at their children; a negative
    // depth stays -1 and has no limit.
    if (depth == 0)
        return nullptr;
    for (SWindow* child : children)
        if (match(child))
            return child;
    for (SWindow* child : children)
        if (SWindow* found = FindChild(child->GetChildren(), depth < 0 ? -1 : depth - 1, match))
            return found;
    return nullptr;
}

} // namespace

SWindow* SWindow::FindChildByName(const std::wstring& name, int depth) const
{
    // An empty name never matches, so unnamed controls cannot be found by name.
    if (name.empty())
        return nullptr;
    return FindChild(m_children, depth, [&](SWindow* w) { return w->GetName() == name; });
}

SWindow* SWindow::FindChildByID(int id, int depth) const
{
    return FindChild(m_children, depth, [&](SWindow* w) { return w->GetID() == id; });
}

bool SWindow::WalkTree(const std::function<bool(SWindow*)>& fn)
{
    // Visits in pre-order; returning false from fn stops the whole walk, not just the current
    // branch.
    if (!fn(this))
        return false;
    // Iterates over a copy, so fn may add or remove children of the control being visited.
    const std::vector<SWindow*> children = m_children;
    for (SWindow* child : children)
        if (!child->WalkTree(fn))
            return false;
    return true;
}

void SWindow::LogTypedLookupMiss(const std::wstring& cls, const std::wstring& name, int depth)
{
    const std::wstring text = L"FindChildByName2 Failed, no window of class [" + cls + L"] with name of [" + name +
                              L"] was found within [" + std::to_wstring(depth) + L"] levels\n";
    OutputDebugStringW(text.c_str());
}

bool SWindow::CreateChildren(pugi::xml_node node)
{
    SApplication& app = SApplication::getSingleton();
    for (pugi::xml_node x = node.first_child(); x; x = x.next_sibling()) {
        // Text, comments and other non-element nodes are skipped.
        if (x.type() != pugi::node_element)
            continue;
        const std::wstring tag = S_U82W(x.name());
        // Elements that the control reads itself (IsOwnXmlElement) are configuration, not child
        // controls.
        if (IsOwnXmlElement(ToLower(tag)))
            continue;
        if (tag == L"include") {
            CreateIncludedChildren(x);
            continue;
        }
        // An unknown tag is logged and skipped; its siblings are still created.
        SWindow* child = app.CreateWindowByName(tag);
        if (child == nullptr) {
            OutputDebugStringW((L"soui: unknown control tag \"" + tag + L"\"\n").c_str());
            continue;
        }
        // The child is inserted before it reads its XML, so during its own init it already has a
        // parent, container and scale: style lookups go through the container and translation can
        // use an ancestor's context.
        InsertChild(child);
        if (!child->InitFromXml(x))
            OutputDebugStringW((L"soui: the content of a \"" + tag + L"\" control could not be created\n").c_str());
    }
    RequestRelayout();
    // Returns true even when some children failed; failures are only logged.
    return true;
}

void SWindow::CreateIncludedChildren(pugi::xml_node include)
{
    // A layout that includes itself (directly or not) stops here.
    static thread_local int depth = 0;
    constexpr int kMaxIncludeDepth = 16;
    const std::wstring src = S_U82W(include.attribute("src").value());
    pugi::xml_document doc;
    // Past 16 nested includes, or when the source is missing or cannot be loaded, nothing is
    // created and the failure is logged.
    if (src.empty() || depth >= kMaxIncludeDepth || !SApplication::getSingleton().LoadXmlDocument(doc, src)) {
        OutputDebugStringW((L"soui: the layout \"" + src + L"\" could not be included\n").c_str());
        return;
    }
    ++depth;
    CreateChildren(doc.document_element());
    --depth;
}

SWindow* SWindow::CreateChildrenFromXml(const std::wstring& xml)
{
    pugi::xml_document doc;
    if (!doc.load_string(S_W2U8(xml).c_str()))
        return nullptr;
    const size_t before = m_children.size();
    pugi::xml_node root = doc.document_element();
    // Either a wrapper element around the controls or a single control.
    pugi::xml_document wrap;
    // When the root element is itself a known control class, it is copied under a synthetic
    // <include> element so that CreateChildren creates the root as a control; otherwise the root
    // is a wrapper whose children are the controls.
    if (SApplication::getSingleton().GetFactory().HasClass(S_U82W(root.name()), ObjectKind::Window)) {
        wrap.append_child("include").append_copy(root);
        root = wrap.document_element();
    }
    CreateChildren(root);
    // Gives the control at the old child count, which is the first one created when new children
    // are appended; null if nothing was added.
    return m_children.size() > before ? m_children[before] : nullptr;
}

void SWindow::SetContainer(ISwndContainer* container)
{
    m_container = container;
    for (SWindow* child : m_children)
        child->SetContainer(container);
}

bool SWindow::InitFromXml(pugi::xml_node node)
{
    SObject::InitFromXml(node);
    // Translated text is filled in when the text was set without it.
    if (m_textShown.empty() && !m_text.empty())
        m_textShown = tr(m_text);
    // Text may also be written as the element's content.
    if (m_text.empty()) {
        const std::string content = node.text().get();
        // Content is used only when no "text" attribute was set and the first child node is text,
        // e.g. <button>OK</button>; an element whose first child is an element is not read this
        // way.
        if (!content.empty() && node.first_child().type() == pugi::node_pcdata)
            SetWindowText(ResolveValue(S_U82W(content)));
    }
    // The hooks run in this order: before children, children, created, then init finished with the
    // node.
    OnBeforeCreateChildren(node);
    const bool created = CreateChildren(node);
    OnCreated();
    OnInitFinished(node);
    return created;
}

pugi::xml_node SWindow::FindStyle(const std::wstring& name) const
{
    // When attached, style lookup goes through the container; otherwise it uses the application's
    // UI definition.
    return m_container != nullptr ? m_container->GetStyle(name) : SObject::FindStyle(name);
}

CRect SWindow::GetMargin() const
{
    // The four entries are left, top, right, bottom, each scaled by the control's scale.
    return CRect(ScalePx(m_margin[0]), ScalePx(m_margin[1]), ScalePx(m_margin[2]), ScalePx(m_margin[3]));
}

CRect SWindow::GetPadding() const
{
    return CRect(ScalePx(m_padding[0]), ScalePx(m_padding[1]), ScalePx(m_padding[2]), ScalePx(m_padding[3]));
}

CRect SWindow::GetClientRect() const
{
    CRect r = m_rcWindow;
    // E.g. window (0,0,100,50) with margin 2 on every side gives the client rect (2,2,98,48);
    // padding 3 more gives the children's layout rect (5,5,95,45).
    r.DeflateRect(GetMargin());
    return r;
}

CRect SWindow::GetChildrenLayoutRect() const
{
    CRect r = GetClientRect();
    r.DeflateRect(GetPadding());
    return r;
}

void SWindow::Move(const CRect& rect)
{
    CRect r = rect;
    // NormalizeRect swaps reversed edges, so a rect given right-to-left still has a positive size.
    r.NormalizeRect();
    // A pending layout forces the work even when the rect is unchanged.
    if (r == m_rcWindow && !m_layoutDirty)
        return;
    const bool resized = r.Size() != m_rcWindow.Size();
    // The old area is repainted here and the new one at the end.
    Invalidate();
    const CPoint delta(r.left - m_rcWindow.left, r.top - m_rcWindow.top);
    m_rcWindow = r;
    // Moving without resizing only offsets the children, e.g. a move from (0,0,100,50) to
    // (10,5,110,55) is delta (10,5) and turns a child at (20,20,40,30) into (30,25,50,35).
    if (!resized && !m_layoutDirty) {
        // Only moved: shift the subtree along.
        for (SWindow* child : m_children)
            child->Move(CRect(child->m_rcWindow.left + delta.x, child->m_rcWindow.top + delta.y,
                              child->m_rcWindow.right + delta.x, child->m_rcWindow.bottom + delta.y));
    } else {
        UpdateChildrenPosition();
        OnSize();
    }
    Invalidate();
}

CSize SWindow::GetContentSize(int widthHint)
{
    CSize size;
    if (!m_textShown.empty()) {
        // Text wraps only with DT_WORDBREAK and a positive width hint; -1 measures it on one line.
        const bool wrap = (m_textAlign & DT_WORDBREAK) != 0 && widthHint > 0;
        size = MeasureTextExtent(m_textShown, m_font, m_scale, wrap ? widthHint : -1);
    }
    if (m_skin) {
        const CSize s = m_skin->GetSkinSize();
        // Text and skin are not added: each side takes the larger of the two.
        size.cx = std::max(size.cx, s.cx);
        size.cy = std::max(size.cy, s.cy);
    }
    return size;
}

CSize SWindow::GetDesiredSize(int widthHint, int heightHint)
{
    const SLayoutParam& lp = m_layoutParam;
    const CRect pad = GetPadding(), margin = GetMargin();
    const int extraW = pad.left + pad.right + margin.left + margin.right;
    const int extraH = pad.top + pad.bottom + margin.top + margin.bottom;
    // Fixed sizes are scaled; special sizes such as wrap or match start as -1, meaning still
    // unknown.
    CSize size(lp.width.isSpecial() ? -1 : ScalePx(lp.width), lp.height.isSpecial() ? -1 : ScalePx(lp.height));
    if (lp.width.isMatchParent() && widthHint >= 0)
        size.cx = widthHint;
    if (lp.height.isMatchParent() && heightHint >= 0)
        size.cy = heightHint;
    // Only the unknown sides are measured, inside the room left by padding and margin.
    if (size.cx < 0 || size.cy < 0) {
        // E.g. a wrap width with hint 200, padding 4+4 and margin 1+1 gives extraW 10 and innerW
        // 190; content 120 wide then makes the width 130. A hint below 0 leaves the inner width at
        // -1, meaning no limit.
        const int innerW = size.cx >= 0 ? size.cx - extraW : (widthHint >= 0 ? widthHint - extraW : -1);
        const int innerH = size.cy >= 0 ? size.cy - extraH : (heightHint >= 0 ? heightHint - extraH : -1);
        CSize content = GetContentSize(innerW);
        if (!m_children.empty()) {
            const CSize kids = m_layout->MeasureChildren(this, innerW, innerH);
            content.cx = std::max(content.cx, kids.cx);
            content.cy = std::max(content.cy, kids.cy);
        }
        if (size.cx < 0)
            size.cx = content.cx + extraW;
        if (size.cy < 0)
            size.cy = content.cy + extraH;
    }
    return size;
}

void SWindow::SetLayout(std::unique_ptr<ILayout> layout)
{
    m_layout = std::move(layout);
    RequestRelayout();
}

void SWindow::RequestRelayout()
{
    // Every ancestor is marked too, so an UpdateLayout started at the root reaches this control.
    for (SWindow* w = this; w != nullptr; w = w->m_parent)
        w->m_layoutDirty = true;
    if (m_container != nullptr)
        m_container->RequestRelayout();
}

void SWindow::UpdateChildrenPosition()
{
    // The flag is cleared before laying out, so a request made during the layout stays pending.
    m_layoutDirty = false;
    if (!m_children.empty())
        m_layout->LayoutChildren(this);
}

void SWindow::UpdateLayout()
{
    if (m_layoutDirty)
        UpdateChildrenPosition();
    // Every child is visited, dirty or not, so a dirty control deep in the tree is still reached.
    for (SWindow* child : m_children)
        child->UpdateLayout();
}

void SWindow::SetVisible(bool visible, bool update)
{
    if (m_visible == visible)
        return;
    // Repaints before hiding, since InvalidateRect ignores hidden controls.
    if (!visible)
        Invalidate();
    m_visible = visible;
    if (m_parent != nullptr)
        m_parent->RequestRelayout();
    // On show the repaint comes after the flag is set, for the same reason.
    if (update && visible)
        Invalidate();
}

bool SWindow::IsVisible(bool checkParent) const
{
    if (!checkParent)
        return m_visible;
    // With checkParent, a hidden ancestor hides this control too.
    for (const SWindow* w = this; w != nullptr; w = w->m_parent)
        if (!w->m_visible)
            return false;
    return true;
}

void SWindow::EnableWindow(bool enable, bool update)
{
    // Enabling removes WndState_Disable, disabling adds it; the whole subtree follows.
    ModifyState(enable ? 0 : WndState_Disable, enable ? WndState_Disable : 0, update);
    for (SWindow* child : m_children)
        child->EnableWindow(enable, update);
}

bool SWindow::IsDisabled(bool checkParent) const
{
    if (!checkParent)
        return (m_state & WndState_Disable) != 0;
    for (const SWindow* w = this; w != nullptr; w = w->m_parent)
        if (w->m_state & WndState_Disable)
            return true;
    return false;
}

void SWindow::SetFocus()
{
    if (m_container != nullptr)
        m_container->OnSetSwndFocus(m_swnd);
}

void SWindow::KillFocus()
{
    if (IsFocused())
        m_container->OnSetSwndFocus(0);
}

bool SWindow::IsFocused() const { return m_container != nullptr && m_container->GetSwndFocus() == m_swnd; }

DWORD SWindow::ModifyState(DWORD add, DWORD remove, bool update)
{
    const DWORD old = m_state;
    // The bits to remove are cleared before the bits to add are set, so a bit in both ends up set.
    m_state = (m_state & ~remove) | add;
    // The state-change event and repaint happen only when the state actually changes; the old
    // state is returned either way.
    if (m_state != old) {
        OnStateChanged(old, m_state);
        if (update)
            Invalidate();
    }
    return old;
}

void SWindow::OnStateChanged(DWORD oldState, DWORD newState)
{
    EventSwndStateChanged evt(this);
    evt.dwOldState = oldState;
    evt.dwNewState = newState;
    FireEvent(evt);
}

void SWindow::Invalidate() { InvalidateRect(m_rcWindow); }

void SWindow::InvalidateRect(const CRect& rect)
{
    // Nothing is sent without a container, for an empty rect, or when this control or any ancestor
    // is hidden.
    if (m_container == nullptr || !IsVisible(true) || rect.IsRectEmpty())
        return;
    m_container->OnInvalidateRect(rect);
}

LRESULT SWindow::SSendMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool* handled)
{
    LRESULT result = 0;
    const bool took = ProcessSwndMessage(msg, wParam, lParam, result);
    if (handled != nullptr)
        *handled = took;
    return result;
}

void SWindow::SDispatchMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    SSendMessage(msg, wParam, lParam);
    // Each control handles the message before its children, in pre-order across the subtree;
    // iterating a copy lets handlers change the child list.
    const std::vector<SWindow*> children = m_children;
    for (SWindow* child : children)
        child->SDispatchMessage(msg, wParam, lParam);
}

SWindow* SWindow::SwndFromPoint(CPoint pt)
{
    // A hidden control and its whole subtree are never hit.
    if (!m_visible || !m_rcWindow.PtInRect(pt))
        return nullptr;
    // Children drawn last are on top; they show only inside the client area.
    if (GetClientRect().PtInRect(pt)) {
        for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
            if (SWindow* hit = (*it)->SwndFromPoint(pt))
                return hit;
    }
    // A control with m_msgTransparent is not hit itself, though its children still are.
    return m_msgTransparent ? nullptr : this;
}

bool SWindow::ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    const CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    result = 0;
    switch (msg) {
    case WM_LBUTTONDOWN:
    // A double click is handled like a press.
    case WM_LBUTTONDBLCLK:
        OnLButtonDown(static_cast<UINT>(wParam), pt);
        return true;
    case WM_LBUTTONUP:
        OnLButtonUp(static_cast<UINT>(wParam), pt);
        return true;
    case WM_RBUTTONUP: {
        EventCtxMenu evt(this);
        evt.pt = pt;
        FireEvent(evt);
        // The result is 1 when a handler cancelled the context menu event.
        result = evt.bCancel ? 1 : 0;
        return true;
    }
    case WM_MOUSEHOVER:
        OnMouseHover(static_cast<UINT>(wParam), pt);
        return true;
    case WM_MOUSELEAVE:
        OnMouseLeave();
        return true;
    case WM_SETFOCUS:
        OnSetFocus();
        Invalidate();
        return true;
    case WM_KILLFOCUS:
        OnKillFocus();
        Invalidate();
        return true;
    case UM_TIMER2:
        OnTimer2(wParam);
        return true;
    case UM_SETSCALE:
        // Only a scale that differs from the current one triggers OnScaleChanged.
        if (static_cast<int>(wParam) != m_scale) {
            m_scale = static_cast<int>(wParam);
            OnScaleChanged(m_scale);
        }
        return true;
    case UM_SETLANGUAGE:
        OnLanguageChanged();
        return true;
    default:
        return false;
    }
}

void SWindow::OnLButtonDown(UINT, CPoint)
{
    if (m_focusable)
        SetFocus();
    SetCapture();
    ModifyState(WndState_PushDown, 0);
}

void SWindow::OnLButtonUp(UINT, CPoint pt)
{
    const bool wasPushed = (m_state & WndState_PushDown) != 0;
    ReleaseCapture();
    ModifyState(0, WndState_PushDown);
    // A command fires only when the press started on this control, the release is inside its rect,
    // and neither it nor any ancestor is disabled.
    if (wasPushed && m_rcWindow.PtInRect(pt) && !IsDisabled(true))
        FireCommand();
}

void SWindow::OnMouseHover(UINT, CPoint)
{
    ModifyState(WndState_Hover, 0);
    EventSwndMouseHover evt(this);
    FireEvent(evt);
}

void SWindow::OnMouseLeave()
{
    ModifyState(0, WndState_Hover);
    EventSwndMouseLeave evt(this);
    FireEvent(evt);
}

void SWindow::OnTimer2(UINT_PTR) {}

void SWindow::SetWindowText(const std::wstring& text)
{
    m_text = text;
    m_textShown = tr(text);
    if (m_layoutParam.width.isWrapContent() || m_layoutParam.height.isWrapContent())
        RequestRelayout();
    Invalidate();
}

void SWindow::SetToolTipText(const std::wstring& tip)
{
    m_tip = tip;
    m_tipShown = tr(tip);
}

std::wstring SWindow::tr(const std::wstring& text) const
{
    if (text.empty())
        return text;
    const SWindow* w = this;
    // The nearest control with a translation context, itself first, supplies the context; with
    // none an empty context is used.
    while (w != nullptr && w->m_trContext.empty())
        w = w->m_parent;
    SApplication* app = SApplication::getSingletonPtr();
    return app == nullptr ? text : app->Translate(text, w ? w->m_trContext : L"");
}

void SWindow::OnLanguageChanged()
{
    // The shown texts are rebuilt from the untranslated originals kept in m_text and m_tip.
    m_textShown = tr(m_text);
    m_tipShown = tr(m_tip);
    RequestRelayout();
    Invalidate();
}

COLORREF SWindow::GetTextColor(DWORD state) const
{
    const COLORREF c = m_textColors[SkinStateFromWndState(state)];
    // A state with no color of its own (CR_INVALID) uses the normal color at index 0.
    return c == CR_INVALID ? m_textColors[0] : c;
}

void SWindow::SetSkin(ISkinObj* skin)
{
    m_skin = skin;
    RequestRelayout();
    Invalidate();
}

ISkinObj* SWindow::GetSkinByName(const std::wstring& name) const
{
    return SApplication::getSingleton().GetUiDef().GetSkin(name, m_scale);
}

void SWindow::SetScale(int scale)
{
    // Non-positive scales are ignored.
    if (scale <= 0)
        return;
    // Sent to the whole subtree; each control updates itself in ProcessSwndMessage.
    SDispatchMessage(UM_SETSCALE, static_cast<WPARAM>(scale));
}

void SWindow::OnScaleChanged(int)
{
    // Skins come again at the new scale.
    if (!m_skinName.empty())
        m_skin = GetSkinByName(m_skinName);
    else if (m_skin)
        m_skin = AdoptRef(m_skin->Scale(m_scale));
    RequestRelayout();
    Invalidate();
}

bool SWindow::SetTimer(UINT_PTR id, UINT elapseMs)
{
    // Fails when there is no container to run the timer.
    return m_container != nullptr && m_container->RegisterTimer(m_swnd, id, elapseMs);
}

void SWindow::KillTimer(UINT_PTR id)
{
    if (m_container != nullptr)
        m_container->UnregisterTimer(m_swnd, id);
}

void SWindow::SetCapture()
{
    if (m_container != nullptr)
        m_container->OnSetSwndCapture(m_swnd);
}

void SWindow::ReleaseCapture()
{
    if (m_container != nullptr && m_container->GetSwndCapture() == m_swnd)
        m_container->OnReleaseSwndCapture();
}

bool SWindow::RegisterAccel(DWORD accel)
{
    if (m_container == nullptr)
        return false;
    // True only means a container was there to take the accelerator.
    m_container->RegisterAccel(accel, m_swnd);
    return true;
}

bool SWindow::OnAcceleratorPressed(DWORD) { return FireCommand(); }

bool SWindow::OnSetCursor(const CPoint&, CursorKind& shape)
{
    // False when no "cursor" attribute was set; shape is then left untouched.
    if (!m_hasCursor)
        return false;
    shape = m_cursor;
    return true;
}

bool SWindow::FireEvent(EventArgs& evt)
{
    // A muted control neither runs handlers nor passes the event on.
    if (m_events.IsMuted())
        return false;
    m_events.FireEvent(evt);
    // Bubbling stops at the first control that handles the event, or right away when the event
    // does not bubble.
    if (evt.handled != 0 || !evt.bubbleUp)
        return evt.handled != 0;
    // An owner takes precedence over the parent; the container sees the event only after the root.
    if (m_owner != nullptr)
        return m_owner->FireEvent(evt);
    if (m_parent != nullptr)
        return m_parent->FireEvent(evt);
    return m_container != nullptr && m_container->OnFireEvent(evt);
}

bool SWindow::FireCommand()
{
    EventCmd evt(this);
    return FireEvent(evt);
}

} // namespace SOUI
