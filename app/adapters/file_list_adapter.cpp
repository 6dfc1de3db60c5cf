/*
 * Turns each file record into a list row and each row button into a controller call. FileRowLookOf
 * maps a shown state to what the result text, bar, tip icon and action button get, and
 * ShownRowState folds in the list-wide cancelling flag. BindRow applies both to a panel that
 * getView built once from the template. BindButton records, per button window, the source path of
 * the record it last showed, and the click handlers look that path up again in the model, so a
 * click acts on the record only while it is still listed.
 */
#include "adapters/file_list_adapter.h"

#include "adapters/cell_text_fit.h"
#include "adapters/row_tooltip.h"
#include "adapters/show_in_folder.h"
#include "controller/bll_main.h"
#include "res/names.h"
#include "soui/controls/basic_controls.h"
#include "soui/item_panel.h"
#include "uikit/mgr_modal_stack.h"

using namespace SOUI;

namespace {

constexpr const wchar_t* kSkinProgressFull = L"skin_progress_full_radius";
constexpr const wchar_t* kSkinProgressFail = L"skin_progress_fail_radius";

} // namespace

FileRowLook FileRowLookOf(int state, bool stopped)
{
    // A default look sets nothing, so an unknown state leaves the row's controls as the last
    // binding set them.
    FileRowLook look;
    switch (state) {
    case IMG_STATE_WAITING:
        // A stopped row says so: "0%" would read as a row that never ran.
        look = {true, stopped ? L"已停止" : L"0%", true, false, 0, L"", L"skin_btn_start_convert", L"开始转换"};
        break;
    case IMG_STATE_CONVERTING:
        // The "%d%" text is never formatted: BindRow writes the record's progress followed by a
        // percent sign instead.
        look = {true, L"%d%", true, true, 0, L"", L"skin_btn_stop_item", L"终止转换"};
        break;
    case IMG_STATE_CANCELLING:
        // A converting row at 40% while the list cancels gets this look: the bar is set to 0, and
        // the empty tip leaves the action button's last tip in place.
        look = {true, L"正在取消", true, false, 0, L"", L"skin_btn_stop_item", L""};
        break;
    case IMG_STATE_FAILED:
        look = {true, L"转换失败", true, false, 100, L"skin_list_item_fail_tip", L"skin_btn_renew_item", L"重新转换"};
        break;
    case IMG_STATE_DONE:
        look = {true,       L"转换成功", true, false, 100, L"skin_list_item_success_tip", L"skin_btn_renew_item",
                L"重新转换"};
        break;
    default:
        break;
    }
    return look;
}

int ShownRowState(int state, bool cancelling)
{
    // Only converting rows change: a waiting or finished row shows its own state while the list is
    // cancelling.
    return cancelling && state == IMG_STATE_CONVERTING ? IMG_STATE_CANCELLING : state;
}

CIAdapterList::~CIAdapterList() { items.Clear(); }

int CIAdapterList::getCount() { return static_cast<int>(items.Size()); }

std::wstring CIAdapterList::GetColumnName(int column) const { return L"row_" + std::to_wstring(column); }

void CIAdapterList::getView(int position, SItemPanel* panel, pugi::xml_node templ)
{
    if (panel->GetChildrenCount() == 0) {
        panel->InitFromXml(templ); // the template's attributes (its skin) and its cells
        // The status icon's tip (a failure's reason) shows in the image tip window.
        AttachRowTooltip(panel->FindChildByName(R::name::list_item_tip));
    }
    // The check follows the build, so a panel is prepared even when the position has no record.
    if (position < 0 || position >= getCount())
        return;
    // Held while binding: the row's record may leave the list meanwhile.
    const std::shared_ptr<CIImage> record = items.At(static_cast<size_t>(position));
    if (record)
        BindRow(position, panel, *record);
}

void CIAdapterList::BindRow(int position, SItemPanel* panel, const CIImage& record)
{
    SWindow* name = panel->FindChildByName(R::name::edit_item_name);
    SWindow* size = panel->FindChildByName(R::name::edit_item_size);
    SWindow* dims = panel->FindChildByName(R::name::edit_item_time);
    SWindow* result = panel->FindChildByName(R::name::list_item_result_text);
    SWindow* tip = panel->FindChildByName(R::name::list_item_tip);
    auto* progress = panel->FindChildByName2<SProgress>(R::name::list_item_pgrs);
    SWindow* action = panel->FindChildByName(R::name::btn_item_task_process);
    SWindow* catalog = panel->FindChildByName(R::name::btn_item_catalog);
    SWindow* remove = panel->FindChildByName(R::name::btn_item_delete);
    // A template lacking any of these cells leaves the row unbound rather than half set.
    if (name == nullptr || size == nullptr || dims == nullptr || result == nullptr || tip == nullptr ||
        progress == nullptr || action == nullptr || catalog == nullptr || remove == nullptr)
        return;

    // The cell shows a name shortened to its width; the tip keeps the full name.
    name->SetWindowText(FitFileNameToWindow(name, record.m_displayName));
    name->SetToolTipText(record.m_displayName);
    size->SetWindowText(record.m_sizeText);
    size->SetToolTipText(record.m_sizeText);
    dims->SetWindowText(record.m_dimensionText);
    dims->SetToolTipText(record.m_dimensionText);

    // A record without a progress counter shows 0%.
    const int p = record.m_progress ? record.m_progress->load() : 0;
    const int s = ShownRowState(record.m_state.load(), cancelling);
    const FileRowLook look = FileRowLookOf(s, record.m_stopped);
    if (look.setResult)
        result->SetWindowText(look.progressFromRecord ? std::to_wstring(p) + L"%" : look.resultText);
    if (look.setProgress)
        progress->SetValue(look.progressFromRecord ? p : look.progress);
    if (!look.tipSkin.empty())
        tip->SetAttribute(L"skin", look.tipSkin, false);
    if (!look.actionSkin.empty())
        action->SetAttribute(L"skin", look.actionSkin, false);
    if (!look.actionTip.empty())
        action->SetToolTipText(look.actionTip);

    // The bar's fill skin is set on every binding, so a row that showed a failure before does not
    // keep the failure colour.
    progress->SetAttribute(L"posSkin", s == IMG_STATE_FAILED ? kSkinProgressFail : kSkinProgressFull, false);
    // A row being cancelled cannot be clicked again until its state moves on.
    action->EnableWindow(s != IMG_STATE_CANCELLING);
    const bool finished = s == IMG_STATE_FAILED || s == IMG_STATE_DONE;
    tip->SetVisible(finished);
    // Only a failure has something to say; a success's icon shows no tip.
    tip->SetToolTipText(s == IMG_STATE_FAILED ? record.m_errorText : std::wstring());

    BindButton(action, position, record.m_sourcePath, &CIAdapterList::OnBtnProcess);
    BindButton(catalog, position, record.m_sourcePath, &CIAdapterList::OnBtnCatalog);
    BindButton(remove, position, record.m_sourcePath, &CIAdapterList::OnBtnDelete);
}

void CIAdapterList::BindButton(SWindow* button, int position, const std::wstring& key,
                               bool (CIAdapterList::*handler)(EventArgs*))
{
    button->SetUserData(static_cast<ULONG_PTR>(position));
    // Overwritten on every binding, so a recycled button maps to the record it shows now, not to
    // the one it showed first.
    m_buttonKeys[button->GetSwnd()] = key;
    // Repeated on every binding: the event set keeps one subscription per
    // handler and object, so each click still runs the handler once.
    button->SubscribeEvent(EventCmd::EventID, this, handler);
    button->SubscribeEvent(EventSwndMouseLeave::EventID, this, &CIAdapterList::OnBtnMouseLeave);
}

std::shared_ptr<CIImage> CIAdapterList::GetItemBySender(EventArgs* evt) const
{
    if (evt == nullptr || evt->sender == nullptr)
        return nullptr;
    const auto it = m_buttonKeys.find(evt->sender->GetSwnd());
    // A path no longer in the model gives null, and the click does nothing.
    return it != m_buttonKeys.end() ? Find(it->second) : nullptr;
}

bool CIAdapterList::OnBtnProcess(EventArgs* evt)
{
    const std::shared_ptr<CIImage> record = GetItemBySender(evt);
    if (record) {
        // The controller receives the state read at the click; the refresh that follows shows the
        // row's new state at once.
        CBLLMain::GetInstance()->ProcessItem(record, record->m_state.load());
        NotifyDataSetChanged();
    }
    return true;
}

bool CIAdapterList::OnBtnCatalog(EventArgs* evt)
{
    if (const std::shared_ptr<CIImage> record = GetItemBySender(evt))
        ShowInFolder(CMgrModalStack::GetInstance()->GetTopWindow(), record->m_sourcePath);
    return false; // the list's owner sees the click too
}

bool CIAdapterList::OnBtnDelete(EventArgs* evt)
{
    // Held across the question the controller may ask.
    const std::shared_ptr<CIImage> record = GetItemBySender(evt);
    // Only a nonzero result from the controller refreshes the list.
    if (record && CBLLMain::GetInstance()->RemoveItem(*record) != 0)
        NotifyDataSetChanged();
    return true;
}

bool CIAdapterList::OnBtnMouseLeave(EventArgs* evt)
{
    if (evt != nullptr && evt->sender != nullptr) {
        // A press dragged off the button would keep the capture and the pushed-down look; both are
        // dropped here.
        evt->sender->ReleaseCapture();
        evt->sender->ModifyState(0, WndState_PushDown, true);
    }
    return true;
}

// Null for any list that is not a CIAdapterList.
CIAdapterList* AsFileListAdapter(CIAdapterData* list) { return dynamic_cast<CIAdapterList*>(list); }
