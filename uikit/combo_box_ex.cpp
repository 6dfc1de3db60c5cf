/*
 * Builds the extended combo's list from XML, turns the open list's events into closing and
 * selection reports, and sizes, places and paints the drop-down and the closed box. CreateListBox
 * goes through MakeList, which makes the list, copies the style's attributes and adds the items.
 * SetCurSel and choices made in the list both pass through OnSelChanged. GetListBoxHeight and
 * CalcPopupRect give the drop-down's size and place, and GetIconRect feeds both GetTextRect and
 * OnPaint.
 */
#include "uikit/combo_box_ex.h"

#include <algorithm>

#include "soui/app.h"
#include "soui/backend.h"
#include "soui/controls/basic_controls.h"
#include "uikit/drop_down_wnd_ex_combo.h"
#include "uikit/uikit_events.h"

namespace SOUI {

// Both names are lowered before comparing, so "listStyle" matches "LISTSTYLE". When nothing
// matches, the result is an empty node, whose children are an empty range, so callers can loop
// over it without a check.
pugi::xml_node FindChildNoCase(pugi::xml_node node, const std::wstring& name)
{
    const std::wstring wanted = ToLower(name);
    for (pugi::xml_node child : node.children())
        if (ToLower(S_U82W(child.name())) == wanted)
            return child;
    return {};
}

SComboBoxEx::SComboBoxEx()
{
    // A negative drop height sets no limit, so GetListBoxHeight uses the list's full height.
    m_dropHeight = SLayoutSize{-1.f, SLayoutSize::px};
    RegisterEventName(EventCBSelChanging::EventID, EventCBSelChanging::EventName);
}

HRESULT SComboBoxEx::SetAttribute(const std::wstring& name, const std::wstring& value, bool loading)
{
    using C = SComboBoxEx;
    using V = const std::wstring&;
    // Built once and shared by every combo. Each entry writes one member and returns its result.
    // Names not in the table fall through to SComboBase.
    static const AttrTable<SComboBoxEx> table = {
        {L"dropDwonWrapContent", [](C& c, V v, bool) { return SetBoolAttr(c.m_wrapContent, v, S_FALSE); }},
        {L"canWheel", [](C& c, V v, bool) { return SetBoolAttr(c.m_canWheel, v, S_FALSE); }},
        {L"dropDwonOffsetX", [](C& c, V v, bool) { return SetSizeAttr(c.m_dropOffsetX, v); }},
        {L"dropDwonOffsetY", [](C& c, V v, bool) { return SetSizeAttr(c.m_dropOffsetY, v); }},
        {L"dropDwonMinWidth", [](C& c, V v, bool) { return SetSizeAttr(c.m_dropMinWidth, v); }},
        {L"x-offset", [](C& c, V v, bool) { return SetSizeAttr(c.m_textOffsetX, v); }},
        {L"y-offset", [](C& c, V v, bool) { return SetSizeAttr(c.m_textOffsetY, v); }},
        {L"spacing", [](C& c, V v, bool) { return SetSizeAttr(c.m_textSpacing, v); }},
        {L"cusToolTip", [](C& c, V v, bool) { return SetBoolAttr(c.m_cusToolTip, v, S_FALSE); }},
    };
    if (auto hr = table.Apply(*this, name, value, loading))
        return *hr;
    return SComboBase::SetAttribute(name, value, loading);
}

void SComboBoxEx::MakeList(pugi::xml_node node, pugi::xml_node listStyle, const std::wstring& defaultClass,
                           const std::wstring& required, SListBoxEx* (*fallback)())
{
    // With no style node there is no class name, so defaultClass is used.
    const std::wstring cls = listStyle ? S_U82W(listStyle.attribute("wndclass").as_string()) : std::wstring();
    SWindow* created = SApplication::getSingleton().GetFactory().CreateWindowByTag(cls.empty() ? defaultClass : cls);
    if (created == nullptr || !created->IsClass(required)) {
        // A class of another kind would leave the combo without a list: use the default one.
        delete created;
        created = fallback();
    }
    // The cast holds because the window either passed IsClass(required) or came from fallback.
    m_list = static_cast<SListBoxEx*>(created);
    m_list->SetContainer(GetContainer());
    // A fresh node gets the style's attributes except "wndclass", which only chooses the class.
    pugi::xml_document style;
    pugi::xml_node root = style.append_child("liststyle");
    if (listStyle)
        for (pugi::xml_attribute a : listStyle.attributes())
            if (ToLower(S_U82W(a.name())) != L"wndclass")
                root.append_attribute(a.name()) = a.value();
    m_list->InitFromXml(root);
    // Set after InitFromXml so they override the style: the list fills the drop-down, tracks the
    // hovered row and reports to this combo under kComboListId.
    m_list->SetAttribute(L"pos", L"0,0,-0,-0", false);
    m_list->SetAttribute(L"hotTrack", L"1", false);
    m_list->SetOwner(this);
    m_list->SetID(kComboListId);
    m_list->SetScale(GetScale());
    m_list->SetVisible(false, false);
    // Only children named "item" in any case are added. Their text goes through ResolveValue; icon
    // and data default to 0.
    for (pugi::xml_node item : FindChildNoCase(node, L"items").children()) {
        if (ToLower(S_U82W(item.name())) != L"item")
            continue;
        m_list->AddString(ResolveValue(S_U82W(item.attribute("text").as_string())), item.attribute("icon").as_int(0),
                          item.attribute("data").as_llong(0));
    }
    // -1 means no initial choice; any other value is selected now and reported through
    // OnSelChanged.
    if (m_initialSel != -1)
        SetCurSel(m_initialSel);
}

bool SComboBoxEx::CreateListBox(pugi::xml_node node)
{
    MakeList(node, FindChildNoCase(node, L"listStyle"), SListBoxEx::GetClassName(), SListBoxEx::GetClassName(),
             [] { return new SListBoxEx; });
    return true;
}

SDropDownWnd* SComboBoxEx::CreateDropDownWnd()
{
    // m_cusToolTip defaults to true, so the tooltip drop-down is used unless the attribute turns
    // it off.
    if (m_cusToolTip)
        return new SDropDownWndEx_ComboBox(this, true);
    return SComboBase::CreateDropDownWnd();
}

bool SComboBoxEx::SetCurSel(int index)
{
    // Without a list, or with an index the list rejects, the selection stays and nothing is fired.
    if (m_list == nullptr || !m_list->SetCurSel(index))
        return false;
    OnSelChanged();
    return true;
}

bool SComboBoxEx::FireEvent(EventArgs& evt)
{
    // Only events from the list while it is open are handled here; all others take the base path.
    if (m_list == nullptr || evt.sender != m_list || !IsDroppedDown())
        return SComboBase::FireEvent(evt);
    if (evt.id == EventCmd::EventID) {
        // A command from the list closes the drop-down with IDOK.
        CloseUp(IDOK);
    } else if (evt.id == EventLBSelChanged::EventID) {
        const auto& changed = static_cast<EventLBSelChanged&>(evt);
        OnSelChanged();
        // The list's old and new indexes go into the combo's event, fired through the base with
        // the combo as sender.
        EventCBSelChanging choice(this);
        choice.nOldSel = changed.nOldSel;
        choice.nNewSel = changed.nNewSel;
        SComboBase::FireEvent(choice);
    }
    // Other events of the open list stay inside the combo.
    return true;
}

int SComboBoxEx::GetListBoxHeight() const
{
    if (m_list == nullptr)
        return 0;
    const CRect margin = m_list->GetMargin();
    const int limit = GetDropHeight();
    // An empty list opens at the drop height; with no limit set, one row high.
    if (m_list->GetCount() == 0)
        return limit > 0 ? limit : margin.top + m_list->GetItemHeight() + margin.bottom;
    // For example, margins of 2 and 2, rows 20 high and 10 items give a full height of 204; with a
    // limit of 100 the list opens 100 high.
    const int full = margin.top + m_list->GetCount() * m_list->GetItemHeight() + margin.bottom;
    return limit > 0 ? std::min(full, limit) : full;
}

bool SComboBoxEx::CalcPopupRect(int height, CRect& rect) const
{
    // below tells whether the base put the pop-up under the combo; it also sets the sign of the y
    // offset.
    const bool below = SComboBase::CalcPopupRect(height, rect);
    if (m_list == nullptr)
        return below;
    // Only widens the rect to the list's wanted width, never narrows it.
    if (m_wrapContent) {
        const int wanted = GetListBox()->GetWantedSize().cx;
        if (rect.Width() < wanted)
            rect.right = rect.left + wanted;
    }
    if (m_dropMinWidth.value > 0 && rect.Width() < ScalePx(m_dropMinWidth))
        rect.right = rect.left + ScalePx(m_dropMinWidth);
    const CRect margin = m_list->GetMargin();
    // The list's margins widen the rect outward on both sides.
    rect.left -= margin.left;
    rect.right += margin.right;
    const int dy = ScalePx(m_dropOffsetY);
    // The y offset moves away from the combo. An offset of 4 gives +4 below and -4 above.
    rect.OffsetRect(ScalePx(m_dropOffsetX), below ? dy : -dy);
    return below;
}

bool SComboBoxEx::ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (msg == WM_MOUSEWHEEL && !m_canWheel) {
        // Swallowed: neither the selection nor the page behind changes.
        result = 0;
        return true;
    }
    return SComboBase::ProcessSwndMessage(msg, wParam, lParam, result);
}

CRect SComboBoxEx::GetIconRect() const
{
    const CRect client = GetClientRect();
    ISkinObj* icon = m_list != nullptr ? m_list->GetIconSkin() : nullptr;
    // With no icon skin the rect is empty, at the client's top-left, so GetTextRect adds no width.
    if (icon == nullptr)
        return CRect(client.left, client.top, client.left, client.top);
    const CSize size = icon->GetSkinSize();
    // Centred vertically. A client 30 high and an icon 16 high give top = client.top + 7.
    const int top = client.top + (client.Height() - static_cast<int>(size.cy)) / 2;
    return CRect(client.left, top, client.left + size.cx, top + size.cy);
}

CRect SComboBoxEx::GetTextRect() const
{
    CRect text = SComboBase::GetTextRect();
    // The icon's width is added to the x offset, so the text starts after the icon.
    text.left += ScalePx(m_textOffsetX) + GetIconRect().Width();
    text.top += ScalePx(m_textOffsetY);
    text.right -= ScalePx(m_textSpacing);
    return text;
}

const LBItem* SComboBoxEx::ShownItem() const { return m_list != nullptr ? m_list->GetItem(GetCurSel()) : nullptr; }

void SComboBoxEx::OnPaint(SRenderTarget& rt)
{
    const LBItem* item = ShownItem();
    // While the combo has an edit, the edit shows the text, so only the drop button is drawn.
    if (m_edit == nullptr && item != nullptr) {
        ISkinObj* icon = m_list->GetIconSkin();
        // An nImage of -1 means the item has no icon.
        if (icon != nullptr && item->nImage != -1)
            icon->Draw(rt, GetIconRect(), item->nImage);
        rt.SelectFont(m_font, m_scale);
        // The old colour is saved and restored after drawing, so later drawing on the target is
        // unaffected.
        const COLORREF old = rt.SetTextColor(GetTextColor(m_state));
        CRect text = GetTextRect();
        rt.DrawText(item->shown, text, m_textAlign | DT_SINGLELINE);
        rt.SetTextColor(old);
    }
    DrawDropButton(rt);
}

} // namespace SOUI
