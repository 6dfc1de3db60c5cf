/*
 * Shows a modal tip built from the XML_NEW_TIP layout, with a title, an optional image, text lines
 * and OK/Cancel buttons, all set through chained setters before it runs. On WM_INITDIALOG it finds
 * the named controls, builds the content with UpdateContent, lets SDlgBase handle the message,
 * sizes the window to its content with FitWindow and centres it. Refresh rebuilds the content
 * later. A button ends the dialog with a TIP_END_* code; OK and Cancel first ask an optional
 * callback, which can veto the end.
 */
#include "uikit/dlg_tip.h"

#include <algorithm>

#include "base/tip_end.h"
#include "soui/controls/basic_controls.h"
#include "soui/controls/image_controls.h"
#include "soui/scroll_view.h"
#include "sys/single_exe.h"
#include "uikit/dpi_handler.h"
#include "uikit/text_fit.h"
#include "uikit/text_measure.h"

namespace SOUI {

namespace {

// The text of the line shown when there is none, so that the area keeps a line's height.
const std::wstring kEmptyLine(28, L' ');
// The layout's button width, and the room a button leaves beside its text
// (logical pixels): a longer text widens its button instead of being cut.
constexpr int kButtonWidth = 88;
constexpr int kButtonTextMargin = 16;

} // namespace

// Both given lines enter m_lines even when empty; CreateLine later skips the empty ones.
SDlgTipChina::SDlgTipChina(std::wstring title, std::wstring line1, std::wstring line2, std::wstring imageSkin,
                           std::wstring okText, std::wstring cancelText)
    : SDlgBase(L"LAYOUT:XML_NEW_TIP"), m_title(std::move(title)), m_imageSkin(std::move(imageSkin)),
      m_okText(std::move(okText)), m_cancelText(std::move(cancelText)), m_lines{std::move(line1), std::move(line2)}
{
}

SDlgTipChina::SDlgTipChina(std::wstring title, std::wstring okText, std::wstring cancelText)
    : SDlgBase(L"LAYOUT:XML_NEW_TIP"), m_title(std::move(title)), m_okText(std::move(okText)),
      m_cancelText(std::move(cancelText))
{
}

SDlgTipChina::SDlgTipChina() : SDlgBase(L"LAYOUT:XML_NEW_TIP") {}

SDlgTipChina& SDlgTipChina::AddText(std::wstring line)
{
    m_lines.push_back(std::move(line));
    return *this;
}

SDlgTipChina& SDlgTipChina::SetTitle(std::wstring text)
{
    m_title = std::move(text);
    return *this;
}

SDlgTipChina& SDlgTipChina::SetImageSkin(std::wstring skinName)
{
    m_imageSkin = std::move(skinName);
    return *this;
}

SDlgTipChina& SDlgTipChina::SetOkText(std::wstring text)
{
    m_okText = std::move(text);
    return *this;
}

SDlgTipChina& SDlgTipChina::SetCancelText(std::wstring text)
{
    m_cancelText = std::move(text);
    return *this;
}

SDlgTipChina& SDlgTipChina::SetCentre()
{
    m_centre = true;
    return *this;
}

SDlgTipChina& SDlgTipChina::SetVisibleLines(int count)
{
    m_visibleLines = count;
    return *this;
}

SDlgTipChina& SDlgTipChina::SetOkCallback(Veto callback)
{
    m_onOk = std::move(callback);
    return *this;
}

SDlgTipChina& SDlgTipChina::SetCancelCallback(Veto callback)
{
    m_onCancel = std::move(callback);
    return *this;
}

SDlgTipChina& SDlgTipChina::SetEditable(bool editable)
{
    m_editable = editable;
    return *this;
}

SDlgTipChina& SDlgTipChina::SetTopmost(bool topmost)
{
    m_topmost = topmost;
    return *this;
}

SDlgTipChina& SDlgTipChina::ResetSize()
{
    // m_minWidth is scaled in FitWindow; m_maxTextWidth caps the widest measured line in
    // UpdateContent.
    m_minWidth = 320;
    m_maxTextWidth = 800;
    return *this;
}

SDlgTipChina& SDlgTipChina::Refresh()
{
    // UpdateContent uses the control pointers that OnInitDialog looks up.
    UpdateContent();
    return *this;
}

void SDlgTipChina::SetControlText(SWindow* ctrl, const std::wstring& text)
{
    if (ctrl == nullptr)
        return;
    ctrl->SetWindowText(text);
    ctrl->SetToolTipText(text);
    // Empty text collapses the control to 0,0; otherwise the control sizes itself with -1,-1.
    ctrl->SetAttribute(L"size", text.empty() ? L"0,0" : L"-1,-1", false);
}

SWindow* SDlgTipChina::CreateLine(const std::wstring& text)
{
    // Empty lines make no control, so they take no room and are not measured.
    if (text.empty() || m_textArea == nullptr)
        return nullptr;
    const std::wstring align = m_centre ? L"align=\"center\"" : L"align=\"left\"";
    const std::wstring element = m_editable ? L"edit" : L"window";
    // Each line is a new child built from an XML snippet with class cls_tip_txt; editable tips use
    // edit controls.
    SWindow* line = m_textArea->CreateChildrenFromXml(L"<include><" + element + L" class=\"cls_tip_txt\" " + align +
                                                      L"/></include>");
    if (line == nullptr)
        return nullptr;
    // A line cut off with "..." shows in full as its tooltip.
    line->SetWindowText(text);
    line->SetToolTipText(text);
    return line;
}

void SDlgTipChina::ShowButton(SWindow* button, const std::wstring& text)
{
    if (button == nullptr)
        return;
    button->SetWindowText(text);
    button->SetToolTipText(text);
    if (!text.empty()) {
        ScratchTarget scratch(*button);
        const int scale = std::max(1, button->GetScale());
        // The pixel width is taken back to scale 100, rounded up. For example, 150 px at scale 125
        // gives 120, and the button becomes max(88, 120+32) = 152 wide.
        const int textWidth = (MeasureIn(scratch.rt)(text) * 100 + scale - 1) / scale;
        const int width = std::max(kButtonWidth, textWidth + 2 * kButtonTextMargin);
        button->SetAttribute(L"width", std::to_wstring(width), false);
    }
    button->RequestRelayout();
    // A button with empty text is hidden.
    button->SetVisible(!text.empty());
}

void SDlgTipChina::UpdateContent()
{
    if (m_titleCtrl != nullptr)
        m_titleCtrl->SetWindowText(m_title);
    SetWindowText(m_title);
    if (m_image != nullptr) {
        m_image->SetAttribute(L"skin", m_imageSkin, false);
        // Without a skin, the image's extend margins are zeroed so that it leaves no gap.
        if (m_imageSkin.empty())
            m_image->SetAttribute(L"extend", L"0,0,0,0", false);
    }
    if (m_textArea != nullptr) {
        if (m_centre)
            m_textArea->SetAttribute(L"gravity", L"center", false);
        // Each refresh builds the lines afresh.
        m_textArea->DestroyAllChildren();
        // m_visibleLines below 1 counts every line toward the height.
        int toMeasure = m_visibleLines >= 1 ? m_visibleLines : static_cast<int>(m_lines.size());
        int height = 0;
        int widest = 0;
        for (const std::wstring& text : m_lines) {
            SWindow* line = CreateLine(text);
            if (line == nullptr)
                continue;
            const CRect inset = line->GetPadding();
            const CSize extent = GetTextExtent(line, line->GetWindowText(false));
            // Only the first toMeasure lines that got a control add to the height, but every line
            // counts toward the width.
            if (toMeasure > 0) {
                height += extent.cy + inset.top + inset.bottom;
                --toMeasure;
            }
            widest = std::max<int>(widest, extent.cx + inset.left + inset.right);
        }
        const bool limitsLines = m_visibleLines != -1 && m_visibleLines < static_cast<int>(m_lines.size());
        // The size is set only when a cap applies. Each value is -1 unless capped: the widest line
        // over m_maxTextWidth caps the width, and showing fewer lines than exist caps the height.
        if (limitsLines || widest > m_maxTextWidth) {
            const int width = widest > m_maxTextWidth ? m_maxTextWidth : -1;
            m_textArea->SetAttribute(L"size",
                                     std::to_wstring(width) + L"," + std::to_wstring(limitsLines ? height : -1), false);
            m_textArea->SetAttribute(L"viewSize", L"-2,-1", false);
        }
        // kEmptyLine is not empty, so this always adds one line.
        if (m_textArea->GetChildrenCount() == 0)
            CreateLine(kEmptyLine);
        m_textArea->RequestRelayout();
    }
    ShowButton(m_ok, m_okText);
    ShowButton(m_cancel, m_cancelText);
}

void SDlgTipChina::FitWindow()
{
    SWindow* root = GetRoot();
    root->RequestRelayout();
    // The layout is updated now so that the background's desired size reflects the new content.
    root->UpdateLayout();
    const CRect pad = root->GetPadding();
    const int scale = root->GetScale();
    // The minimum is scaled to the window's scale, and the root's padding is added to it.
    const int minWidth = ScaleLength(m_minWidth, scale) + pad.left + pad.right;
    // The window takes its content's size; its layout gives only a first guess.
    CSize content = m_background != nullptr ? m_background->GetDesiredSize(-1, -1) : CSize();
    content.cx += pad.left + pad.right;
    content.cy += pad.top + pad.bottom;
    const CRect r = GetWindowRect();
    // With no background, or a zero size, the current window size is kept.
    int width = content.cx > 0 ? content.cx : r.Width();
    if (width < minWidth) {
        // Below the minimum, the content row and text area are set to -2 and the window takes the
        // minimum width.
        if (SWindow* row = FindChildByName(L"wnd_content"))
            row->SetAttribute(L"width", L"-2", false);
        if (m_textArea != nullptr)
            m_textArea->SetAttribute(L"width", L"-2", false);
        width = minWidth;
    }
    // Only the size changes; the top-left corner stays in place.
    SetWindowPos(CRect(r.left, r.top, r.left + width, r.top + (content.cy > 0 ? content.cy : r.Height())),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    root->RequestRelayout();
}

void SDlgTipChina::OnInitDialog(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    m_ok = FindChildByName2<SButton>(L"btn_ok");
    m_cancel = FindChildByName2<SButton>(L"btn_no");
    m_close = FindChildByName2<SButton>(L"btn_close");
    m_image = FindChildByName2<SImageWnd>(L"img_tip");
    m_textArea = FindChildByName2<SScrollView>(L"wnd_tip");
    m_titleCtrl = FindChildByName(L"title_name");
    m_background = FindChildByName(L"wnd_bkgnd");
    UpdateContent();
    LRESULT ignored = 0;
    // SDlgBase starts the mask-follow timer here; its result is dropped because the caller reports
    // TRUE.
    SDlgBase::ProcessWindowMessage(hwnd, msg, wParam, lParam, ignored);
    FitWindow();
    // The window is centred after FitWindow, so the centring uses its final size.
    CenterWindow();
    m_initialised = true;
    if (m_topmost) {
        ForceForegroundWindow(m_hWnd);
        ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
    // The size is settled: the background fills the window from now on.
    if (m_background != nullptr)
        m_background->SetAttribute(L"size", L"-2,-2", false);
}

bool SDlgTipChina::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (msg == WM_INITDIALOG) {
        OnInitDialog(hwnd, msg, wParam, lParam);
        result = TRUE;
        return true;
    }
    return SDlgBase::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
}

bool SDlgTipChina::OnEvent(EventArgs& evt)
{
    if (evt.id == EventCmd::EventID) {
        if (evt.nameFrom == L"btn_close") {
            // Closing ends the dialog without consulting either callback.
            EndDialog(TIP_END_CLOSE);
            return true;
        }
        if (evt.nameFrom == L"btn_no") {
            // A callback may show dialogs of its own, and the modal stack
            // may end this one meanwhile: that end stands.
            if ((!m_onCancel || m_onCancel()) && !m_ended)
                EndDialog(TIP_END_CANCEL);
            return true;
        }
        if (evt.nameFrom == L"btn_ok") {
            if ((!m_onOk || m_onOk()) && !m_ended)
                EndDialog(TIP_END_OK);
            return true;
        }
    }
    // Every other event, including unnamed commands, goes to the base.
    return SDlgBase::OnEvent(evt);
}

} // namespace SOUI
