#include "soui/controls/combobox.h"

#include <algorithm>

#include "soui/app.h"
#include "soui/controls/basic_controls.h"

namespace SOUI {

namespace {

constexpr int kListId = -200;
constexpr UINT kVkF4 = 0x73;
// Posted to the drop-down so it closes after the event that chose an item
// has unwound out of its window.
constexpr UINT UM_ENDDROPDOWN = WM_USER + 0x1d0;

class SComboDropDown : public SDropDownWnd {
public:
    using SDropDownWnd::SDropDownWnd;
    bool ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        if (msg == UM_ENDDROPDOWN) {
            EndDropDown(static_cast<UINT>(wParam));
            result = 0;
            return true;
        }
        return SDropDownWnd::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
    }
};

} // namespace

SComboBase::SComboBase() { m_focusable = true; }

SComboBase::~SComboBase()
{
    if (IsDroppedDown())
        m_dropDown->EndDropDown(IDCANCEL);
}

HRESULT SComboBase::SetAttribute(const std::wstring& name, const std::wstring& value, bool loading)
{
    const std::wstring key = ToLower(name);
    if (key == L"dropdown") {
        // The editable combo is not used by our windows.
        return ParseBool(value) ? S_FALSE : E_INVALIDARG;
    }
    if (key == L"dropheight")
        return SetIntAttr(m_dropHeight, value, S_FALSE);
    if (key == L"animatetime")
        return SetIntAttr(m_animateTime, value, S_FALSE);
    if (key == L"autofitdropbtn")
        return SetBoolAttr(m_autoFitDropBtn, value);
    if (key == L"btnskin")
        return SetSkinAttr(*this, m_btnSkin, value);
    if (key == L"cursel") {
        int sel = -1;
        if (SetIntAttr(sel, value) != S_OK)
            return E_INVALIDARG;
        m_initialSel = sel;
        if (m_list != nullptr)
            SetCurSel(sel);
        return S_OK;
    }
    return SWindow::SetAttribute(name, value, loading);
}

bool SComboBase::InitFromXml(pugi::xml_node node)
{
    const bool ok = SWindow::InitFromXml(node);
    pugi::xml_node listStyle;
    for (pugi::xml_node child : node.children())
        if (ToLower(S_U82W(child.name())) == L"liststyle")
            listStyle = child;
        else if (ToLower(S_U82W(child.name())) == L"dropdownstyle")
            m_dropDownStyle.reset(), m_dropDownStyle.append_copy(child);
    const std::wstring cls = listStyle ? S_U82W(listStyle.attribute("wndclass").as_string("listbox")) : L"listbox";
    SWindow* created = SApplication::getSingleton().GetFactory().CreateWindowByTag(cls);
    if (created == nullptr || !created->IsClass(SListBox::GetClassName())) {
        delete created;
        created = new SListBox;
    }
    m_list = static_cast<SListBox*>(created);
    InsertChild(m_list);
    // Copy the style and the items into one node the list reads.
    pugi::xml_document listNode;
    pugi::xml_node root = listNode.append_child("listbox");
    if (listStyle)
        for (pugi::xml_attribute a : listStyle.attributes())
            if (std::string(a.name()) != "wndclass")
                root.append_attribute(a.name()) = a.value();
    if (pugi::xml_node items = node.child("items"))
        root.append_copy(items);
    m_list->InitFromXml(root);
    m_list->SetAttribute(L"pos", L"0,0,-0,-0", false);
    m_list->SetAttribute(L"hotTrack", L"1", false);
    m_list->SetID(kListId);
    m_list->SetOwner(this);
    m_list->SetVisible(false, false);
    if (m_initialSel >= 0)
        m_list->SetCurSel(m_initialSel);
    return ok;
}

bool SComboBase::SetCurSel(int index)
{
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
    Invalidate();
    EventCBSelChange evt(this);
    evt.nCurSel = GetCurSel();
    FireEvent(evt);
}

bool SComboBase::FireEvent(EventArgs& evt)
{
    if (evt.sender == m_list && IsDroppedDown() && evt.id == EventCmd::EventID) {
        PostMessageW(m_dropDown->m_hWnd, UM_ENDDROPDOWN, IDOK, 0);
        return true;
    }
    return SWindow::FireEvent(evt);
}

bool SComboBase::IsDroppedDown() const { return m_dropDown != nullptr && IsWindow(m_dropDown->m_hWnd); }

int SComboBase::GetListBoxHeight() const
{
    const CRect margin = m_list->GetMargin();
    const int full = m_list->GetCount() * m_list->GetItemHeight() + margin.top + margin.bottom;
    if (m_list->GetCount() == 0)
        return std::max(m_dropHeight, m_list->GetItemHeight());
    return m_dropHeight > 0 ? std::min(full, m_dropHeight) : full;
}

CRect SComboBase::CalcPopupRect(int height) const
{
    ISwndContainer* container = GetContainer();
    const CRect rect = GetWindowRect();
    const CPoint topLeft = container->ContainerToScreen(rect.TopLeft());
    const CRect screen(topLeft, rect.Size());
    return SDropDownWnd::CalcPopupRect(screen, CSize(rect.Width(), height), Backend().GetMonitorWorkRect(GetHostHwnd()));
}

bool SComboBase::DropDown()
{
    if (m_list == nullptr || IsDroppedDown() || GetContainer() == nullptr)
        return false;
    m_selBeforeOpen = GetCurSel();
    m_dropDown = std::make_unique<SComboDropDown>(this);
    if (!m_dropDown->Create(CalcPopupRect(GetListBoxHeight()), m_dropDownStyle.document_element())) {
        m_dropDown.reset();
        return false;
    }
    return true;
}

void SComboBase::CloseUp(UINT code)
{
    if (IsDroppedDown())
        m_dropDown->EndDropDown(code);
}

void SComboBase::OnCreateDropDown(SDropDownWnd* dropDown)
{
    RemoveChild(m_list);
    dropDown->GetRoot()->InsertChild(m_list);
    m_list->SetVisible(true, false);
    // Laid out (and scrolled to the selection) before the pop-up's first input or paint.
    m_list->RequestRelayout();
    m_list->SetFocus();
    Invalidate();
}

void SComboBase::OnDestroyDropDown(SDropDownWnd* dropDown)
{
    dropDown->GetRoot()->RemoveChild(m_list);
    InsertChild(m_list);
    m_list->SetVisible(false, false);
    if (dropDown->GetExitCode() == IDOK) {
        if (GetCurSel() != m_selBeforeOpen)
            OnSelChanged();
    } else {
        m_list->SetCurSel(m_selBeforeOpen);
    }
    Invalidate();
}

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
        if (IsDroppedDown()) {
            // Keys that reach the closed box while open go to the list.
            if (wParam == VK_ESCAPE) {
                CloseUp(IDCANCEL);
                return true;
            }
            m_list->SSendMessage(msg, wParam, lParam);
            return true;
        }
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
        const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
        SetCurSel(std::clamp(GetCurSel() - notches, 0, GetCount() - 1));
        return true;
    }
    return SWindow::ProcessSwndMessage(msg, wParam, lParam, result);
}

CRect SComboBase::GetDropButtonRect() const
{
    const CRect client = GetClientRect();
    const int width = m_btnSkin && !m_autoFitDropBtn ? static_cast<int>(m_btnSkin->GetSkinSize().cx) : client.Height();
    return CRect(client.right - width, client.top, client.right, client.bottom);
}

void SComboBase::OnPaint(SRenderTarget& rt)
{
    const CRect button = GetDropButtonRect();
    if (m_btnSkin) {
        m_btnSkin->Draw(rt, button, SkinStateFromWndState(m_state));
    } else {
        // A small downward triangle.
        const CPoint c = button.CenterPoint();
        for (int row = 0; row < 4; ++row)
            rt.DrawLine(CPoint(c.x - 4 + row, c.y - 2 + row), CPoint(c.x + 4 - row, c.y - 2 + row),
                        GetTextColor(m_state));
    }
    if (GetCurSel() < 0)
        return;
    rt.SelectFont(m_font, m_scale);
    const COLORREF old = rt.SetTextColor(GetTextColor(m_state));
    CRect text = GetClientRect();
    text.DeflateRect(GetPadding());
    text.right = std::min(text.right, button.left);
    text.left += 4 * m_scale / 100;
    rt.DrawText(tr(GetLBText(GetCurSel())), text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    rt.SetTextColor(old);
}

} // namespace SOUI
