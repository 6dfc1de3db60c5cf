#include "soui/dropdown_wnd.h"

#include "soui/app.h"

namespace SOUI {

SDropDownWnd::SDropDownWnd(ISDropDownOwner* owner) : m_owner(owner) {}

// The base's destructor would reach only its own OnDestroy: destroy the
// window here, where this class's override still runs, so the loop never
// keeps a filter that points at a deleted pop-up.
SDropDownWnd::~SDropDownWnd()
{
    if (IsWindow(m_hWnd))
        DestroyWindow();
}

CRect SDropDownWnd::CalcPopupRect(const CRect& ownerRect, CSize size, const CRect& work)
{
    LONG left = std::clamp<LONG>(ownerRect.left, work.left, std::max<LONG>(work.left, work.right - size.cx));
    const LONG below = work.bottom - ownerRect.bottom;
    const LONG above = ownerRect.top - work.top;
    LONG top = ownerRect.bottom;
    if (size.cy > below && (size.cy <= above || above > below))
        top = ownerRect.top - size.cy;
    return CRect(CPoint(left, top), size);
}

CRect SDropDownWnd::StylePadding(pugi::xml_node style, int scale)
{
    if (!style)
        return CRect();
    // A detached window reads the attributes as the root will, class included.
    SWindow probe;
    probe.SetScale(scale);
    for (pugi::xml_attribute a = style.first_attribute(); a; a = a.next_attribute())
        if (!IsWindowAttribute(S_U82W(a.name())))
            probe.SetAttribute(S_U82W(a.name()), S_U82W(a.value()), true);
    return probe.GetPadding();
}

void SDropDownWnd::ReadStyleWindowAttributes(pugi::xml_node style, const SWindow& ownerCtrl)
{
    // Those of its classes ("cls_cbx_s_dropdown" holds "translucent") first,
    // as the owner's controls see them; the node's own then win.
    pugi::xml_document merged;
    pugi::xml_node attrs = merged.append_child("style");
    const auto take = [&attrs](pugi::xml_node from) {
        for (pugi::xml_attribute a = from.first_attribute(); a; a = a.next_attribute()) {
            if (!IsWindowAttribute(S_U82W(a.name())))
                continue;
            pugi::xml_attribute to = attrs.attribute(a.name());
            (to ? to : attrs.append_attribute(a.name())) = a.value();
        }
    };
    for (const std::wstring& cls : SplitText(S_U82W(style.attribute("class").value()), L','))
        take(ownerCtrl.FindStyle(Trim(cls)));
    take(style);
    ReadWindowAttributes(attrs);
}

bool SDropDownWnd::Create(const CRect& screenRect, pugi::xml_node style)
{
    SWindow* ownerCtrl = m_owner != nullptr ? m_owner->GetDropDownOwner() : nullptr;
    if (ownerCtrl == nullptr || IsWindow(m_hWnd))
        return false;
    m_ownerHwnd = ownerCtrl->GetHostHwnd();
    m_style.reset();
    if (style) {
        m_style = std::make_unique<pugi::xml_document>();
        m_style->append_copy(style);
    }
    m_exitCode = IDCANCEL;
    m_ending = false;
    // Window attributes of the style ("translucent") shape the pop-up itself.
    if (m_style)
        ReadStyleWindowAttributes(m_style->document_element(), *ownerCtrl);
    if (CreateEx(m_ownerHwnd, NWF_POPUP | NWF_NOACTIVATE | NWF_TOPMOST | NWF_TOOLWINDOW, screenRect.left,
                 screenRect.top, screenRect.Width(), screenRect.Height()) == nullptr)
        return false;
    m_root.SetScale(ownerCtrl->GetScale());
    ShowWindow(SW_SHOWNOACTIVATE);
    return true;
}

int SDropDownWnd::OnCreate()
{
    const int result = SHostWnd::OnCreate();
    if (result != 0)
        return result;
    if (m_style)
        for (pugi::xml_attribute a = m_style->document_element().first_attribute(); a; a = a.next_attribute())
            if (!IsWindowAttribute(S_U82W(a.name())))
                m_root.SetAttribute(S_U82W(a.name()), S_U82W(a.value()), true);
    GetMsgLoop()->AddMessageFilter(this);
    m_owner->OnCreateDropDown(this);
    return 0;
}

// However the window goes (ended, closed, or with its owner's window), the
// owner takes its controls back while the tree is still whole.
void SDropDownWnd::OnDestroy()
{
    m_ending = true;
    GetMsgLoop()->RemoveMessageFilter(this);
    m_owner->OnDestroyDropDown(this);
    SHostWnd::OnDestroy();
}

void SDropDownWnd::EndDropDown(UINT code)
{
    if (m_ending || !IsWindow(m_hWnd))
        return;
    m_ending = true;
    m_exitCode = code;
    Backend().ShowWindow(m_hWnd, SW_HIDE);
    DestroyWindow();
}

bool SDropDownWnd::PreTranslateMessage(MSG* msg)
{
    if (!IsWindow(m_hWnd) || m_ending)
        return false;
    switch (msg->message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
        if (msg->hwnd != m_hWnd) {
            // A press elsewhere closes the pop-up; a press on the owner
            // control itself is eaten so that it does not open it again.
            bool onOwner = false;
            if (msg->hwnd == m_ownerHwnd) {
                SWindow* ownerCtrl = m_owner->GetDropDownOwner();
                onOwner = ownerCtrl != nullptr && ownerCtrl->GetWindowRect().PtInRect(
                                                      CPoint(GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)));
            }
            EndDropDown(IDCANCEL);
            return onOwner;
        }
        return false;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
        if (msg->hwnd == m_ownerHwnd || msg->hwnd == m_hWnd) {
            if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
                EndDropDown(IDCANCEL);
                return true;
            }
            // Keys go to the pop-up's focused control while it is open.
            SendMessageW(m_hWnd, msg->message, msg->wParam, msg->lParam);
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace SOUI
