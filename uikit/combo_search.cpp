#include "uikit/combo_search.h"

#include <algorithm>

#include "soui/app.h"
#include "soui/backend.h"
#include "uikit/drop_down_wnd_search.h"
#include "uikit/uikit_events.h"

namespace SOUI {

SComboSearch::SComboSearch()
{
    m_focusable = true;
    RegisterEventName(EventCBSerachResult::EventID, EventCBSerachResult::EventName);
    RegisterEventName(EventCBSeSelChange::EventID, EventCBSeSelChange::EventName);
}

SComboSearch::~SComboSearch()
{
    // The edit leaves the drop-down before it goes.
    if (IsDroppedDown())
        m_dropDown->EndDropDown(IDCANCEL);
    if (m_searchEdit != nullptr)
        std::exchange(m_searchEdit, nullptr)->DestroyWindow();
}

HRESULT SComboSearch::SetAttribute(const std::wstring& name, const std::wstring& value, bool loading)
{
    if (ToLower(name) == L"autodropheight")
        return SetBoolAttr(m_autoHeight, value, S_FALSE);
    return SComboBoxEx::SetAttribute(name, value, loading);
}

SDropDownWnd* SComboSearch::CreateDropDownWnd() { return new SDropDownWnd_Search(this, m_cusToolTip); }

bool SComboSearch::CreateListBox(pugi::xml_node node)
{
    MakeList(node, FindChildNoCase(node, L"listStyle"), SListSearch::GetClassName(), SListSearch::GetClassName(),
             []() -> SListBoxEx* { return new SListSearch; });
    // Below the edit, filling the rest of the drop-down.
    m_list->SetAttribute(L"pos", L"0,[0", false);
    m_list->SetAttribute(L"size", L"-2,-2", false);
    return CreateSearchEdit(node);
}

bool SComboSearch::CreateSearchEdit(pugi::xml_node node)
{
    const pugi::xml_node style = FindChildNoCase(node, L"editsearchstyle");
    const std::wstring cls = style ? S_U82W(style.attribute("wndclass").as_string()) : std::wstring();
    SWindow* created =
        SApplication::getSingleton().GetFactory().CreateWindowByTag(cls.empty() ? SSearchEdit::GetClassName() : cls);
    if (created == nullptr || !created->IsClass(SSearchEdit::GetClassName())) {
        delete created;
        created = new SSearchEdit;
    }
    m_searchEdit = static_cast<SSearchEdit*>(created);
    m_searchEdit->SetContainer(GetContainer());
    pugi::xml_document copy;
    pugi::xml_node root = copy.append_child("editsearchstyle");
    if (style) {
        for (pugi::xml_attribute a : style.attributes())
            if (ToLower(S_U82W(a.name())) != L"wndclass")
                root.append_attribute(a.name()) = a.value();
        for (pugi::xml_node child : style.children())
            root.append_copy(child);
    }
    m_searchEdit->InitFromXml(root);
    m_searchEdit->SetAttribute(L"notifyChange", L"1", false);
    m_searchEdit->SetID(kComboEditId);
    m_searchEdit->SetOwner(this);
    m_searchEdit->SetScale(GetScale());
    m_searchEdit->SetVisible(false, false);
    return true;
}

int SComboSearch::HeightForResults(int count) const
{
    const CRect margin = m_list->GetMargin();
    const CRect padding = m_list->GetPadding();
    const int editHeight = m_searchEdit != nullptr ? m_searchEdit->GetDesiredSize(-1, -1).cy : 0;
    const int limit = GetDropHeight();
    const int rows = std::max(count, 0) * m_list->GetItemHeight();
    const int height = rows + editHeight + padding.top + padding.bottom + margin.top + margin.bottom;
    if (limit > 0 && (height > limit || (count == 0 && GetSearchList()->GetEmptySkin() != nullptr)))
        return limit; // the empty picture shows at full size
    if (count == 0)
        return height + m_list->GetItemHeight(); // no limit: room for one row
    return height;
}

int SComboSearch::GetListBoxHeight() const
{
    if (m_list == nullptr)
        return 0;
    const CRect margin = m_list->GetMargin();
    const int editHeight = m_searchEdit != nullptr ? m_searchEdit->GetDesiredSize(-1, -1).cy : 0;
    const int limit = GetDropHeight();
    const int count = m_list->GetCount();
    if (count == 0)
        return limit > 0 ? limit : editHeight + margin.top + m_list->GetItemHeight() + margin.bottom;
    const int full = count * m_list->GetItemHeight() + editHeight + margin.top + margin.bottom;
    return limit > 0 ? std::min(full, limit) : full;
}

bool SComboSearch::FireEvent(EventArgs& evt)
{
    SComboBoxEx::FireEvent(evt);
    if (m_list == nullptr)
        return true;
    if (evt.id == EventLBSelChanging::EventID && evt.sender == m_list) {
        // The search event reaches the combo's subscribers before the list
        // completes its change and the kit's selection events follow.
        GetSearchList()->SetSelectedItem(static_cast<EventLBSelChanging&>(evt).nNewSel);
    } else if (evt.id == EventRENotify::EventID && m_searchEdit != nullptr && evt.sender == m_searchEdit &&
               static_cast<EventRENotify&>(evt).iNotify == EN_CHANGE) {
        // The search also sizes the list's view to the items it shows.
        GetSearchList()->Search(m_searchEdit->GetText());
    } else if (evt.id == EventCBSerachResult::EventID && evt.sender == m_list) {
        const int count = static_cast<EventCBSerachResult&>(evt).nCount;
        if (m_autoHeight && IsDroppedDown() && Backend().IsWindowVisible(m_dropDown->m_hWnd)) {
            // Same width and the new height, at the edge that touches the
            // combo: the top one below it, the bottom one above it. The
            // pop-up's frame (border and shadow) goes round the list as when it opened.
            const CRect rc = Backend().GetWindowRect(m_dropDown->m_hWnd);
            const CRect frame = GetDropDownFrame();
            const int height = HeightForResults(count) + frame.top + frame.bottom;
            const bool above = m_container != nullptr &&
                               rc.bottom <= m_container->ContainerToScreen(m_rcWindow.TopLeft()).y + frame.bottom;
            m_dropDown->SetWindowPos(above ? CRect(rc.left, rc.bottom - height, rc.right, rc.bottom)
                                           : CRect(rc.left, rc.top, rc.right, rc.top + height));
        }
        if (m_searchEdit != nullptr) {
            m_searchEdit->SetHasResults(count > 0);
            m_searchEdit->Invalidate();
        }
    }
    return true;
}

void SComboSearch::OnCreateDropDown(SDropDownWnd* dropDown)
{
    SWindow* root = dropDown->GetRoot();
    if (m_searchEdit != nullptr && m_searchEdit->GetParent() != root) {
        if (SWindow* parent = m_searchEdit->GetParent())
            parent->RemoveChild(m_searchEdit);
        root->InsertChild(m_searchEdit);
    }
    // The kit moves the list in after the edit, shows it and gives it the focus.
    SComboBoxEx::OnCreateDropDown(dropDown);
    if (m_searchEdit != nullptr) {
        m_searchEdit->SetVisible(true, false);
        root->RequestRelayout();
    }
}

void SComboSearch::OnDestroyDropDown(SDropDownWnd* dropDown)
{
    SWindow* root = dropDown->GetRoot();
    // Editing ends with the drop-down: the edit's click filter and key go too.
    if (m_searchEdit != nullptr && m_searchEdit->IsEditing())
        m_searchEdit->SetEditState(false);
    for (SWindow* child : {static_cast<SWindow*>(m_searchEdit), static_cast<SWindow*>(m_list)}) {
        if (child == nullptr)
            continue;
        if (child->GetParent() == root) {
            root->RemoveChild(child);
            child->SetContainer(GetContainer());
        }
        child->SetVisible(false, false);
    }
    if (m_searchEdit != nullptr) {
        // Refilters to the full list and selects the remembered item.
        m_searchEdit->SetText(L"");
        // A choice was reported while the list was filtered; the full list's
        // index of the same item is no second choice.
        if (dropDown->GetExitCode() == IDOK)
            m_committedSel = GetCurSel();
    }
    SComboBoxEx::OnDestroyDropDown(dropDown);
}

const LBItem* SComboSearch::ShownItem() const
{
    const LBItem* remembered = m_list != nullptr ? GetSearchList()->GetRememberedItem() : nullptr;
    return remembered != nullptr ? remembered : SComboBoxEx::ShownItem();
}

void SComboSearch::OnScaleChanged(int scale)
{
    SComboBoxEx::OnScaleChanged(scale);
    if (m_searchEdit != nullptr && m_searchEdit->GetParent() == nullptr)
        m_searchEdit->SetScale(scale);
}

} // namespace SOUI
