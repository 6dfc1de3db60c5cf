/*
 * Binds the error rows to list rows. Reload copies the engine's rows into m_rows, and every count,
 * view type and binding reads that copy, so the views see no row until Reload or ClearRows runs.
 * getView builds a panel's children from the template only once, then restyles them for header or
 * file mode on each binding, because a recycled panel keeps whatever the previous row set.
 */
#include "adapters/error_list_adapter.h"

#include "res/names.h"
#include "soui/events.h"
#include "soui/skin.h"

namespace {

constexpr const wchar_t* kHeaderColor = L"#434460";
constexpr const wchar_t* kFileColor = L"#99A6B6";
constexpr const wchar_t* kFileHoverColor = L"#7A8592";

} // namespace

void CAdtrErrorAdapter::Reload()
{
    m_rows = GetRows();
    notifyDataSetChanged();
}

void CAdtrErrorAdapter::ClearRows()
{
    Clear();
    // Clear empties the engine's rows, so the Reload that follows snapshots an empty list and the
    // views drop every row.
    Reload();
}

const ErrorRow* CAdtrErrorAdapter::GetRow(int position) const
{
    if (position < 0 || position >= static_cast<int>(m_rows.size()))
        return nullptr;
    return &m_rows[static_cast<size_t>(position)];
}

int CAdtrErrorAdapter::getItemViewType(int position)
{
    const ErrorRow* row = GetRow(position);
    // A position past the end binds as a file row.
    return row != nullptr && row->header ? kHeaderRowType : kFileRowType;
}

std::wstring CAdtrErrorAdapter::GetColumnName(int column) const { return L"error_col_" + std::to_wstring(column); }

void CAdtrErrorAdapter::getView(int position, SOUI::SItemPanel* panel, pugi::xml_node templ)
{
    const ErrorRow* row = GetRow(position);
    if (row == nullptr)
        return;
    // A recycled panel already has its cells; only a new one is built from the template.
    if (panel->GetChildrenCount() == 0)
        panel->CreateChildren(templ);
    SOUI::SWindow* text = panel->FindChildByName(R::name::text_list_item);
    SOUI::SWindow* dot = panel->FindChildByName(R::name::label_list_item);
    const bool header = row->header;
    panel->SetAttribute(L"size", header ? L"-2,38" : L"-2,28", false);
    if (dot != nullptr)
        dot->SetVisible(header, false);
    // The rich-edit test lets any edit through ("edit2" included).
    if (text == nullptr || !text->IsClass(L"richedit"))
        return;
    text->SetWindowText(row->text);
    text->SetToolTipText(row->text);
    // Muting is counted: change it only when the recycled window is in the other mode.
    if (text->IsMuted() != header)
        text->SetMute(header);
    text->EnableWindow(!header, false);
    text->SetAttribute(L"colorText", header ? kHeaderColor : kFileColor, false);
    // Subscribed on each binding, header rows included; the handler recolours whichever edit sent
    // the state change.
    text->SubscribeEvent(SOUI::EventSwndStateChanged::EventID, this, &CAdtrErrorAdapter::OnTextStateChanged);
}

bool CAdtrErrorAdapter::OnTextStateChanged(SOUI::EventArgs* evt)
{
    auto* e = static_cast<SOUI::EventSwndStateChanged*>(evt);
    const bool hover = (e->dwNewState & SOUI::WndState_Hover) != 0;
    // Leaving hover restores the file colour; returning false lets other subscribers see the
    // change too.
    e->sender->SetAttribute(L"colorText", hover ? kFileHoverColor : kFileColor, false);
    return false;
}
