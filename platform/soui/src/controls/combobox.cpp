/*
 * Implements a combo box whose items live in a list-box created from the XML. The list is moved
 * into a pop-up drop-down window while open and is hidden and parentless otherwise. DropDown
 * records m_committedSel and builds the pop-up. OnCreateDropDown and OnDestroyDropDown take that
 * pop-up and move the list in and out. On IDOK they commit the selection; on any other code they
 * put back m_committedSel. An optional SEdit child, created by the dropDown attribute, mirrors the
 * selected item's text through UpdateEditText.
 */
#include "soui/controls/combobox.h"

#include <algorithm>
#include <utility>

#include "soui/app.h"
#include "soui/controls/basic_controls.h"
#include "soui/controls/edit.h"
#include "soui/kit_messages.h"

namespace SOUI {

namespace {

constexpr UINT kVkF4 = 0x73;
// Posted to the drop-down so it closes after the event that chose an item
// has unwound out of its window.
constexpr UINT UM_ENDDROPDOWN = WM_USER + 0x1d0;

} // namespace

// m_depth counts the ProcessWindowMessage calls now on the stack. While any is running, the close
// is posted so the pop-up is not ended under its own handler; otherwise it ends at once.
void SDropDownWnd_ComboBox::CloseSafely(UINT code)
{
    if (m_depth > 0)
        PostMessageW(m_hWnd, UM_ENDDROPDOWN, code, 0);
    else
        EndDropDown(code);
}

bool SDropDownWnd_ComboBox::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // The posted end message is handled before the depth counter is raised, so EndDropDown runs
    // immediately here.
    if (msg == UM_ENDDROPDOWN) {
        EndDropDown(static_cast<UINT>(wParam));
        result = 0;
        return true;
    }
    // Every other message is forwarded with m_depth raised for exactly its duration, so
    // CloseSafely can tell it is inside one.
    ++m_depth;
    const bool handled = SDropDownWnd::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
    --m_depth;
    return handled;
}

SComboBase::SComboBase() { m_focusable = true; }

SComboBase::~SComboBase()
{
    // An open pop-up is ended with IDCANCEL before the list is destroyed. The list is never
    // inserted as a child of the combo, so it is destroyed here explicitly.
    if (IsDroppedDown())
        m_dropDown->EndDropDown(IDCANCEL);
    if (m_list != nullptr)
        m_list->DestroyWindow();
}

HRESULT SComboBase::SetAttribute(const std::wstring& name, const std::wstring& value, bool loading)
{
    using C = SComboBase;
    using V = const std::wstring&;
    static const AttrTable<SComboBase> table = {
        {L"dropDown",
         [](C& c, V v, bool) {
             // True means a list-only box. False creates the edit child once and fills it from the
             // current selection; true destroys any existing edit. Repeating the same value
             // changes nothing.
             const bool listOnly = ParseBool(v);
             if (!listOnly && c.m_edit == nullptr) {
                 c.m_edit = new SEdit;
                 c.InsertChild(c.m_edit);
                 c.m_edit->SetScale(c.GetScale());
                 c.UpdateEditText();
                 c.RequestRelayout();
             } else if (listOnly && c.m_edit != nullptr) {
                 c.DestroyChild(std::exchange(c.m_edit, nullptr));
             }
             return S_OK;
         }},
        {L"dropHeight",
         [](C& c, V v, bool) {
             int px = 0;
             // A plain negative integer stores -1 px, which GetDropHeight reports as no limit.
             // Anything else must parse as a non-special layout size, so "-5" lifts the cap and
             // "200" caps the list at 200 px before scaling.
             if (SetIntAttr(px, v) == S_OK && px < 0) {
                 c.m_dropHeight = SLayoutSize{-1.f, SLayoutSize::px};
                 return S_FALSE;
             }
             SLayoutSize size;
             if (!SLayoutSize::Parse(ResolveValue(v), size) || size.isSpecial())
                 return E_INVALIDARG;
             c.m_dropHeight = size;
             return S_FALSE;
         }},
        {L"animateTime", [](C& c, V v, bool) { return SetIntAttr(c.m_animateTime, v, S_FALSE); }},
        {L"autoFitDropBtn", [](C& c, V v, bool) { return SetBoolAttr(c.m_autoFitDropBtn, v); }},
        {L"btnSkin", [](C& c, V v, bool) { return SetSkinAttr(c, c.m_btnSkin, v); }},
        {L"curSel",
         [](C& c, V v, bool) {
             // Before the list exists the index is only kept in m_initialSel, which InitFromXml
             // applies after CreateListBox. Once the list exists it is also applied at once.
             return ApplyIntAttr(v, [&c](int sel) {
                 c.m_initialSel = sel;
                 if (c.m_list != nullptr)
                     c.SetCurSel(sel);
                 return S_OK;
             });
         }},
    };
    // Names the table does not know yield no value and fall through to SWindow.
    if (auto hr = table.Apply(*this, name, value, loading))
        return *hr;
    return SWindow::SetAttribute(name, value, loading);
}

bool SComboBase::InitFromXml(pugi::xml_node node)
{
    const bool ok = SWindow::InitFromXml(node);
    // Each dropDownStyle child resets and replaces the stored copy, so the last one wins.
    for (pugi::xml_node child : node.children())
        if (ToLower(S_U82W(child.name())) == L"dropdownstyle")
            m_dropDownStyle.reset(), m_dropDownStyle.append_copy(child);
    CreateListBox(node);
    if (m_list != nullptr && m_initialSel >= 0 && m_list->GetCurSel() != m_initialSel)
        m_list->SetCurSel(m_initialSel);
    // Set only after the list and its initial selection exist; this is the baseline
    // OnDestroyDropDown compares against.
    m_committedSel = GetCurSel();
    UpdateEditText();
    return ok;
}

void SComboBase::UpdateChildrenPosition()
{
    SWindow::UpdateChildrenPosition();
    // The edit covers only the text area, leaving the drop button uncovered.
    if (m_edit != nullptr)
        m_edit->Move(GetTextRect());
}

void SComboBase::UpdateEditText()
{
    // m_editLocked stops re-entry while SetWindowText runs. With no selection, the edit keeps
    // whatever text it already has.
    if (m_edit == nullptr || m_editLocked || GetCurSel() < 0)
        return;
    m_editLocked = true;
    m_edit->SetWindowText(GetLBText(GetCurSel(), false));
    m_editLocked = false;
}

bool SComboBase::CreateListBox(pugi::xml_node node)
{
    pugi::xml_node listStyle;
    for (pugi::xml_node child : node.children())
        if (ToLower(S_U82W(child.name())) == L"liststyle")
            listStyle = child;
    // wndclass in listStyle picks the factory class. A class that fails to create, or is not an
    // SListBox, is replaced by a plain SListBox, which makes the static_cast below valid.
    const std::wstring cls = listStyle ? S_U82W(listStyle.attribute("wndclass").as_string("listbox")) : L"listbox";
    SWindow* created = SApplication::getSingleton().GetFactory().CreateWindowByTag(cls);
    if (created == nullptr || !created->IsClass(SListBox::GetClassName())) {
        delete created;
        created = new SListBox;
    }
    m_list = static_cast<SListBox*>(created);
    m_list->SetContainer(GetContainer());
    m_list->SetOwner(this);
    m_list->SetID(kComboListId);
    m_list->SetScale(GetScale());
    // Copy the style and the items into one node the list reads.
    pugi::xml_document listNode;
    // A fresh listbox node gets every listStyle attribute except wndclass, plus a copy of the
    // items child, so the list's own InitFromXml parses both.
    pugi::xml_node root = listNode.append_child("listbox");
    if (listStyle)
        for (pugi::xml_attribute a : listStyle.attributes())
            if (std::string(a.name()) != "wndclass")
                root.append_attribute(a.name()) = a.value();
    if (pugi::xml_node items = node.child("items"))
        root.append_copy(items);
    m_list->InitFromXml(root);
    // Set after InitFromXml so the XML cannot override them: the list fills its parent, tracks
    // hover, and starts hidden.
    m_list->SetAttribute(L"pos", L"0,0,-0,-0", false);
    m_list->SetAttribute(L"hotTrack", L"1", false);
    m_list->SetVisible(false, false);
    return true;
}

SDropDownWnd* SComboBase::CreateDropDownWnd() { return new SDropDownWnd_ComboBox(this); }

bool SComboBase::SetCurSel(int index)
{
    // Returns false with no event when the list is missing, the index is already selected, or the
    // list rejects it. Only a real change reaches OnSelChanged.
    if (m_list == nullptr || index == m_list->GetCurSel() || !m_list->SetCurSel(index))
        return false;
    OnSelChanged();
    return true;
}

void SComboBase::ResetContent()
{
    if (m_list == nullptr)
        return;
    m_list->DeleteAll();
    Invalidate();
}

void SComboBase::OnSelChanged()
{
    // Committing here means a later cancel of the pop-up restores this index rather than an older
    // one.
    m_committedSel = GetCurSel();
    UpdateEditText();
    Invalidate();
    EventCBSelChange evt(this);
    evt.nCurSel = GetCurSel();
    FireEvent(evt);
}

bool SComboBase::FireEvent(EventArgs& evt)
{
    // A command event from the list while it is open means an item was chosen. The combo closes
    // with IDOK instead of passing the event on, and OnDestroyDropDown then reports any selection
    // change.
    if (m_list != nullptr && evt.sender == m_list && IsDroppedDown() && evt.id == EventCmd::EventID) {
        CloseUp(IDOK);
        return true;
    }
    return SWindow::FireEvent(evt);
}

// The pop-up object can outlive its native window, so the handle is checked as well.
bool SComboBase::IsDroppedDown() const { return m_dropDown != nullptr && IsWindow(m_dropDown->m_hWnd); }

int SComboBase::GetDropHeight() const { return m_dropHeight.value < 0 ? -1 : ScalePx(m_dropHeight); }

CRect SComboBase::GetDropDownFrame() const
{
    return SDropDownWnd::StylePadding(m_dropDownStyle.document_element(), GetScale());
}

int SComboBase::GetListBoxHeight() const
{
    if (m_list == nullptr)
        return 0;
    const CRect margin = m_list->GetMargin();
    // Full height is item count times item height plus the list's top and bottom margins, capped
    // when the drop height is positive. For example, 8 items of 20 px with 2 px margins give 164,
    // and a drop height of 100 gives 100.
    const int full = m_list->GetCount() * m_list->GetItemHeight() + margin.top + margin.bottom;
    const int limit = GetDropHeight();
    // An empty list gets one item height, or the drop height if that is larger, so the pop-up
    // never collapses.
    if (m_list->GetCount() == 0)
        return std::max(limit, m_list->GetItemHeight());
    return limit > 0 ? std::min(full, limit) : full;
}

bool SComboBase::CalcPopupRect(int height, CRect& rect) const
{
    ISwndContainer* container = GetContainer();
    if (container == nullptr)
        return false;
    const CRect own = GetWindowRect();
    // The combo's rect is converted to screen coordinates and placed at the combo's width against
    // the monitor work area. The result is true when the pop-up landed below the combo, false when
    // it went above.
    const CRect screen(container->ContainerToScreen(own.TopLeft()), own.Size());
    rect = SDropDownWnd::CalcPopupRect(screen, CSize(own.Width(), height), Backend().GetMonitorWorkRect(GetHostHwnd()));
    return rect.top >= screen.bottom;
}

bool SComboBase::DropDown()
{
    if (m_list == nullptr || IsDroppedDown() || GetContainer() == nullptr)
        return false;
    EventCBDropdown opening(this);
    FireEvent(opening);
    if (opening.bCancel)
        return false;
    // Recorded before opening, because the list's selection may change while open and a cancel
    // must restore this value.
    m_committedSel = GetCurSel();
    // The list gets the height it asks for; the pop-up's frame (border and
    // shadow) goes round it, so the list lands where the combo places it.
    const CRect frame = GetDropDownFrame();
    CRect rect;
    const bool below = CalcPopupRect(GetListBoxHeight() + frame.top + frame.bottom, rect);
    // The frame widens the pop-up on both sides. It is shifted up by its top inset when below, or
    // down by its bottom inset when above, so the list itself meets the combo's edge.
    rect.left -= frame.left;
    rect.right += frame.right;
    rect.OffsetRect(0, below ? -frame.top : frame.bottom);
    m_dropDown.reset(CreateDropDownWnd());
    // A failed create drops the object so IsDroppedDown stays false.
    if (!m_dropDown || !m_dropDown->Create(rect, m_dropDownStyle.document_element())) {
        m_dropDown.reset();
        return false;
    }
    Invalidate();
    return true;
}

void SComboBase::CloseUp(UINT code)
{
    if (!IsDroppedDown())
        return;
    // Only the combo's own pop-up type can defer the close; any other type returned by
    // CreateDropDownWnd is ended directly.
    if (auto* combo = dynamic_cast<SDropDownWnd_ComboBox*>(m_dropDown.get()))
        combo->CloseSafely(code);
    else
        m_dropDown->EndDropDown(code);
}

void SComboBase::OnCreateDropDown(SDropDownWnd* dropDown)
{
    if (m_list == nullptr)
        return;
    SWindow* root = dropDown->GetRoot();
    // The list is detached from any current parent and inserted into the pop-up root, then shown
    // and focused so keys go to it.
    if (m_list->GetParent() != root) {
        if (SWindow* parent = m_list->GetParent())
            parent->RemoveChild(m_list);
        root->InsertChild(m_list);
    }
    m_list->SetVisible(true, false);
    // Laid out (and scrolled to the selection) before the pop-up's first input or paint.
    m_list->RequestRelayout();
    m_list->SetFocus();
    Invalidate();
}

void SComboBase::OnDestroyDropDown(SDropDownWnd* dropDown)
{
    if (m_list != nullptr) {
        // The list leaves the pop-up root and is pointed back at the combo's container.
        if (m_list->GetParent() == dropDown->GetRoot()) {
            dropDown->GetRoot()->RemoveChild(m_list);
            m_list->SetContainer(GetContainer());
        }
        m_list->SetVisible(false, false);
        // IDOK reports a change only if the selection moved since DropDown. Any other code
        // silently puts back m_committedSel without an event.
        if (dropDown->GetExitCode() == IDOK) {
            if (GetCurSel() != m_committedSel)
                OnSelChanged();
        } else if (GetCurSel() != m_committedSel) {
            m_list->SetCurSel(m_committedSel);
        }
    }
    Invalidate();
}

void SComboBase::OnScaleChanged(int scale)
{
    RescaleSkin(*this, m_btnSkin);
    SWindow::OnScaleChanged(scale);
    // The list is only rescaled directly while it has no parent; the language update below uses
    // the same rule.
    if (m_list != nullptr && m_list->GetParent() == nullptr)
        m_list->SetScale(scale);
}

void SComboBase::OnLanguageChanged()
{
    if (m_list != nullptr && m_list->GetParent() == nullptr)
        m_list->SDispatchMessage(UM_SETLANGUAGE);
    SWindow::OnLanguageChanged();
}

// Losing focus cancels an open list, which restores the earlier selection.
void SComboBase::OnKillFocus() { CloseUp(IDCANCEL); }

void SComboBase::OnLButtonDown(UINT, CPoint)
{
    SetFocus();
    if (IsDroppedDown())
        CloseUp(IDCANCEL);
    else
        DropDown();
}

bool SComboBase::ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    result = 0;
    if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) {
        // While open, Escape cancels and every other key is forwarded to the list.
        if (IsDroppedDown()) {
            // Keys that reach the closed box while open go to the list.
            if (wParam == VK_ESCAPE) {
                CloseUp(IDCANCEL);
                return true;
            }
            m_list->SSendMessage(msg, wParam, lParam);
            return true;
        }
        // Closed, kVkF4 or Alt with Down opens the list. Up and Down step the selection one item
        // and stop at the ends.
        switch (wParam) {
        case kVkF4:
            DropDown();
            return true;
        case VK_DOWN:
            if (msg == WM_SYSKEYDOWN)
                DropDown();
            else
                SetCurSel(std::min(GetCount() - 1, GetCurSel() + 1));
            return true;
        case VK_UP:
            SetCurSel(std::max(0, GetCurSel() - 1));
            return true;
        default:
            return false;
        }
    }
    if (msg == WM_MOUSEWHEEL && !IsDroppedDown() && GetCount() > 0) {
        // Each full notch moves one item, and a positive delta selects earlier items. For example,
        // a delta of 240 with WHEEL_DELTA 120 is 2 notches, moving from item 5 to item 3, clamped
        // to the valid range.
        const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
        SetCurSel(std::clamp(GetCurSel() - notches, 0, GetCount() - 1));
        return true;
    }
    return SWindow::ProcessSwndMessage(msg, wParam, lParam, result);
}

int SComboBase::GetDropButtonState() const
{
    // The returned number is the drop-button skin state: 3 disabled, 2 pressed or open, 1 hover, 0
    // normal.
    if (IsDisabled(true))
        return 3;
    if (IsDroppedDown() || (m_state & WndState_PushDown) != 0)
        return 2;
    return (m_state & WndState_Hover) != 0 ? 1 : 0;
}

CRect SComboBase::GetTextRect() const
{
    CRect text = GetClientRect();
    text.DeflateRect(GetPadding());
    text.right = std::min(text.right, GetDropButtonRect().left);
    // The 4 px left inset is scaled by m_scale percent, so at 150 it is 6 px.
    text.left += 4 * m_scale / 100;
    return text;
}

CRect SComboBase::GetDropButtonRect() const
{
    const CRect client = GetClientRect();
    // A button skin sets the width unless autoFitDropBtn is on. Without a skin, or when fitting,
    // the button is square at the client height.
    const int width = m_btnSkin && !m_autoFitDropBtn ? static_cast<int>(m_btnSkin->GetSkinSize().cx) : client.Height();
    return CRect(client.right - width, client.top, client.right, client.bottom);
}

void SComboBase::OnPaint(SRenderTarget& rt)
{
    DrawDropButton(rt);
    // With an edit child the edit shows the text, so only the button is drawn here.
    if (GetCurSel() < 0 || m_edit != nullptr)
        return;
    rt.SelectFont(m_font, m_scale);
    const COLORREF old = rt.SetTextColor(GetTextColor(m_state));
    CRect text = GetTextRect();
    rt.DrawText(GetLBText(GetCurSel(), false), text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    rt.SetTextColor(old);
}

void SComboBase::DrawDropButton(SRenderTarget& rt)
{
    const CRect button = GetDropButtonRect();
    if (m_btnSkin) {
        m_btnSkin->Draw(rt, button, GetDropButtonState());
    } else {
        // A small downward triangle.
        const CPoint c = button.CenterPoint();
        // Four rows, each one pixel shorter at both ends, starting 2 px above the centre: widths
        // run from 8 down to 2 px.
        for (int row = 0; row < 4; ++row)
            rt.DrawLine(CPoint(c.x - 4 + row, c.y - 2 + row), CPoint(c.x + 4 - row, c.y - 2 + row),
                        GetTextColor(m_state));
    }
}

} // namespace SOUI
