/*
 * Registers the standard controls and implements the caption, button, check box, radio, link and
 * progress controls. Shared helpers set skin and size attributes and rescale skins. Each control's
 * SetAttribute tries its own static table and passes unknown names to its base class. Mouse
 * release, Space, Enter and accelerators all reach OnClicked, which the check box and radio
 * override before firing the command. The check box and radio reserve a box at the client's left
 * and report a narrower client rectangle for their text.
 */
#include "soui/controls/basic_controls.h"

#include <algorithm>

#include "soui/backend.h"
#include "soui/controls/combobox.h"
#include "soui/controls/edit.h"
#include "soui/controls/gif_player.h"
#include "soui/controls/header.h"
#include "soui/controls/image_controls.h"
#include "soui/controls/listbox.h"
#include "soui/controls/slider.h"
#include "soui/controls/tabctrl.h"
#include "soui/factory.h"

namespace SOUI {

// Registers each control class with the factory, plus the tab control's two event names.
void RegisterStandardControls(SObjectFactoryMgr& factory)
{
    factory.RegisterWindowClass<SStatic>();
    factory.RegisterWindowClass<SCaption>();
    factory.RegisterWindowClass<SButton>();
    factory.RegisterWindowClass<SImageButton>();
    factory.RegisterWindowClass<SCheckBox>();
    factory.RegisterWindowClass<SRadioBox>();
    factory.RegisterWindowClass<SLink>();
    factory.RegisterWindowClass<SProgress>();
    factory.RegisterWindowClass<SSliderBar>();
    factory.RegisterWindowClass<SEdit>();
    factory.RegisterWindowClass<SListBox>();
    factory.RegisterWindowClass<SDiv>();
    factory.RegisterWindowClass<SComboBase>();
    factory.RegisterWindowClass<SIconWnd>();
    factory.RegisterWindowClass<SImageWnd>();
    factory.RegisterWindowClass<SHeaderCtrl>();
    factory.RegisterWindowClass<STabCtrl>();
    factory.RegisterWindowClass<STabPage>();
    factory.RegisterWindowClass<SGifPlayer>();
    RegisterEventName(EventTabSelChanging::EventID, EventTabSelChanging::EventName);
    RegisterEventName(EventTabSelChanged::EventID, EventTabSelChanged::EventName);
}

// An unknown skin name leaves the member unchanged and returns E_INVALIDARG.
HRESULT SetSkinAttr(const SWindow& w, SAutoRefPtr<ISkinObj>& member, const std::wstring& value)
{
    ISkinObj* skin = w.GetSkinByName(value);
    if (skin == nullptr)
        return E_INVALIDARG;
    member = skin;
    return S_OK;
}

// Does nothing when there is no skin or the scales already match. A named skin is looked up again
// by name at the window's scale; an unnamed one, or a name that is not found, is scaled directly
// and the new object adopted.
void RescaleSkin(const SWindow& w, SAutoRefPtr<ISkinObj>& skin)
{
    if (!skin || skin->GetScale() == w.GetScale())
        return;
    ISkinObj* named = skin->GetName().empty() ? nullptr : w.GetSkinByName(skin->GetName());
    if (named != nullptr)
        skin = named;
    else
        skin = AdoptRef(skin->Scale(w.GetScale()));
}

// The value is resolved first, so "@dim/x" references work. Negative sizes are rejected, including
// the special wrap-content (-1) and match-parent (-2) values.
HRESULT SetSizeAttr(SLayoutSize& member, const std::wstring& value)
{
    SLayoutSize size;
    if (!SLayoutSize::Parse(SObject::ResolveValue(value), size) || size.value < 0)
        return E_INVALIDARG;
    member = size;
    return S_OK;
}

// --- caption ---

bool SCaption::ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // Without a host window every message goes to the base class.
    const HWND host = GetHostHwnd();
    if (msg == WM_LBUTTONDOWN && host != nullptr) {
        // A press on the caption starts moving the host window.
        Backend().BeginMoveDrag(host);
        result = 0;
        return true;
    }
    if (msg == WM_LBUTTONDBLCLK && host != nullptr) {
        // A double click toggles the host between maximized and restored.
        Backend().ShowWindow(host, Backend().IsZoomed(host) ? SW_RESTORE : SW_SHOWMAXIMIZED);
        result = 0;
        return true;
    }
    return SWindow::ProcessSwndMessage(msg, wParam, lParam, result);
}

// --- button ---

SButton::SButton()
{
    // Buttons take focus so that Space and Enter can reach them.
    m_focusable = true;
    // A button's caption sits in its middle unless the layout says otherwise.
    m_textAlign = (m_textAlign & ~(DT_LEFT | DT_RIGHT)) | DT_CENTER;
}

bool SButton::ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // Space and Enter are consumed even when the button is disabled, so the base class never sees
    // them.
    if (msg == WM_KEYDOWN && (wParam == VK_SPACE || wParam == VK_RETURN)) {
        result = 0;
        if (!IsDisabled(true))
            OnClicked();
        return true;
    }
    return SWindow::ProcessSwndMessage(msg, wParam, lParam, result);
}

void SButton::OnLButtonUp(UINT, CPoint pt)
{
    // A release without a press on this control (a second WM_LBUTTONUP) does nothing.
    const bool wasPushed = (m_state & WndState_PushDown) != 0;
    // Capture and the pushed state are always cleared. A click needs a press on this control, a
    // release inside its rectangle and an enabled control.
    ReleaseCapture();
    ModifyState(0, WndState_PushDown);
    if (wasPushed && m_rcWindow.PtInRect(pt) && !IsDisabled(true))
        OnClicked();
}

void SButton::OnClicked() { FireCommand(); }

bool SButton::OnAcceleratorPressed(DWORD)
{
    // A disabled button reports the accelerator as not handled.
    if (IsDisabled(true))
        return false;
    OnClicked();
    return true;
}

// --- check box ---

// The text follows the box.
SCheckBox::SCheckBox() { m_textAlign &= ~DT_CENTER; }

HRESULT SCheckBox::SetAttribute(const std::wstring& name, const std::wstring& value, bool loading)
{
    using C = SCheckBox;
    using V = const std::wstring&;
    // The table is built once and shared by every check box; Apply yields a result only for the
    // names it lists.
    static const AttrTable<SCheckBox> table = {
        {L"checked",
         [](C& c, V v, bool) {
             c.SetCheck(ParseBool(v));
             return S_OK;
         }},
        {L"boxSkin", [](C& c, V v, bool) { return SetSkinAttr(c, c.m_boxSkin, v); }},
    };
    if (auto hr = table.Apply(*this, name, value, loading))
        return *hr;
    return SButton::SetAttribute(name, value, loading);
}

void SCheckBox::OnScaleChanged(int scale)
{
    RescaleSkin(*this, m_boxSkin);
    SButton::OnScaleChanged(scale);
}

CRect SCheckBox::BoxRect() const
{
    const CRect client = SWindow::GetClientRect();
    // Without a skin the box is 13 pixels at 100% scale; at 150 it is 1950/100 = 19.
    const int side = m_boxSkin ? static_cast<int>(m_boxSkin->GetSkinSize().cy) : 13 * m_scale / 100;
    // Centred vertically: with a client height of 30 and a side of 13, the box starts 8 pixels
    // down.
    const int top = client.top + (client.Height() - side) / 2;
    return CRect(client.left, top, client.left + side, top + side);
}

CRect SCheckBox::GetClientRect() const
{
    // Text starts after the box and a small gap.
    CRect client = SWindow::GetClientRect();
    // The min keeps left from passing right in a narrow control; the gap is 4 pixels at 100%
    // scale.
    client.left = std::min<LONG>(client.right, BoxRect().right + 4 * m_scale / 100);
    return client;
}

void SCheckBox::OnEraseBkgnd(SRenderTarget& rt)
{
    // The box is drawn while the background is erased, before the text is painted.
    SWindow::OnEraseBkgnd(rt);
    DrawBox(rt, BoxRect());
}

void SCheckBox::DrawBox(SRenderTarget& rt, const CRect& box)
{
    if (m_boxSkin) {
        // States: unchecked normal/hover/pushed/disabled, then the same checked.
        const int state = SkinStateFromWndState(m_state) + (IsChecked() ? 4 : 0);
        m_boxSkin->Draw(rt, box, state);
        return;
    }
    rt.FillSolidRect(box, RGBA(255, 255, 255, 255));
    rt.DrawRectangle(box, IsDisabled(true) ? RGBA(0xb0, 0xb0, 0xb0, 255) : RGBA(0x60, 0x60, 0x60, 255));
    if (IsChecked()) {
        CRect mark = box;
        // The mark is inset by a quarter of the box on each side: a 13-pixel box loses 3 per side,
        // leaving 7 by 7.
        mark.DeflateRect(box.Width() / 4, box.Height() / 4, box.Width() / 4, box.Height() / 4);
        rt.FillSolidRect(mark, RGBA(0x20, 0x20, 0x20, 255));
    }
}

void SCheckBox::OnClicked()
{
    // The check is toggled before the command fires, so handlers see the new state.
    SetCheck(!IsChecked());
    FireCommand();
}

// --- radio ---

HRESULT SRadioBox::SetAttribute(const std::wstring& name, const std::wstring& value, bool loading)
{
    using R = SRadioBox;
    using V = const std::wstring&;
    static const AttrTable<SRadioBox> table = {
        {L"group",
         [](R& r, V v, bool) {
             // The group is stored as written; radios with the same text, empty included, form one
             // group.
             r.m_group = v;
             return S_FALSE;
         }},
        {L"checked",
         [](R& r, V v, bool loading) {
             // While loading each radio keeps what its markup says.
             if (ParseBool(v) && !loading)
                 r.Select();
             else
                 r.SetCheck(ParseBool(v));
             return S_OK;
         }},
    };
    if (auto hr = table.Apply(*this, name, value, loading))
        return *hr;
    return SCheckBox::SetAttribute(name, value, loading);
}

void SRadioBox::Select()
{
    // Without a parent only this radio is checked.
    if (m_parent != nullptr) {
        for (SWindow* sibling : m_parent->GetChildren()) {
            // Only siblings of the same class are unchecked, and only those with an equal group.
            if (sibling == this || !sibling->IsClass(GetClassName()))
                continue;
            auto* radio = static_cast<SRadioBox*>(sibling);
            if (radio->m_group == m_group)
                radio->SetCheck(false);
        }
    }
    SetCheck(true);
}

void SRadioBox::OnClicked()
{
    // Pressing a checked radio leaves it checked.
    Select();
    FireCommand();
}

void SRadioBox::DrawBox(SRenderTarget& rt, const CRect& box)
{
    // With a skin, a radio draws its box like a check box, using the same eight states.
    if (m_boxSkin)
        return SCheckBox::DrawBox(rt, box);
    const CPoint round(box.Width() / 2, box.Height() / 2);
    // A dark disc, then a white one inset by 1, leaves a one-pixel ring; corners of half the size
    // make the rectangles round.
    rt.FillRoundRect(box, round, RGBA(0x60, 0x60, 0x60, 255));
    CRect inner = box;
    inner.DeflateRect(1, 1, 1, 1);
    rt.FillRoundRect(inner, CPoint(inner.Width() / 2, inner.Height() / 2), RGBA(255, 255, 255, 255));
    if (IsChecked()) {
        CRect dot = box;
        dot.DeflateRect(box.Width() / 4, box.Height() / 4, box.Width() / 4, box.Height() / 4);
        rt.FillRoundRect(dot, CPoint(dot.Width() / 2, dot.Height() / 2), RGBA(0x20, 0x20, 0x20, 255));
    }
}

// --- link ---

SLink::SLink()
{
    // Links are left-aligned, underlined and blue in their first text colour.
    m_textAlign &= ~DT_CENTER;
    m_font.underline = true;
    m_textColors[0] = RGBA(0x00, 0x66, 0xcc, 255);
}

HRESULT SLink::SetAttribute(const std::wstring& name, const std::wstring& value, bool loading)
{
    static const AttrTable<SLink> table = {
        {L"href",
         [](SLink& l, const std::wstring& v, bool) {
             l.m_href = v;
             return S_FALSE;
         }},
    };
    if (auto hr = table.Apply(*this, name, value, loading))
        return *hr;
    return SButton::SetAttribute(name, value, loading);
}

// --- progress ---

HRESULT SProgress::SetAttribute(const std::wstring& name, const std::wstring& value, bool loading)
{
    using P = SProgress;
    using V = const std::wstring&;
    static const AttrTable<SProgress> table = {
        {L"min",
         [](P& p, V v, bool) {
             return ApplyIntAttr(v, [&p](int n) {
                 // A minimum above the maximum raises the maximum to it: with max 10, min 20 gives
                 // the range 20..20.
                 p.SetRange(n, std::max(n, p.m_max));
                 return S_OK;
             });
         }},
        {L"max",
         [](P& p, V v, bool) {
             return ApplyIntAttr(v, [&p](int n) {
                 // A maximum below the minimum lowers the minimum to it.
                 p.SetRange(std::min(n, p.m_min), n);
                 return S_OK;
             });
         }},
        {L"value",
         [](P& p, V v, bool) {
             return ApplyIntAttr(v, [&p](int n) {
                 p.SetValue(n);
                 return S_OK;
             });
         }},
        {L"vertical", [](P& p, V v, bool) { return SetBoolAttr(p.m_vertical, v); }},
        {L"showPercent", [](P& p, V v, bool) { return SetBoolAttr(p.m_showPercent, v); }},
        {L"posSkin", [](P& p, V v, bool) { return SetSkinAttr(p, p.m_posSkin, v); }},
        {L"colorPos", [](P& p, V v, bool) { return SetColorAttr(p.m_colorPos, v); }},
    };
    if (auto hr = table.Apply(*this, name, value, loading))
        return *hr;
    return SWindow::SetAttribute(name, value, loading);
}

void SProgress::SetRange(int min, int max)
{
    m_min = min;
    m_max = std::max(min, max);
    // The current value is clamped again into the new range.
    SetValue(m_value);
}

void SProgress::SetValue(int value)
{
    value = std::clamp(value, m_min, m_max);
    // An unchanged value skips the repaint.
    if (value == m_value)
        return;
    m_value = value;
    Invalidate();
}

void SProgress::OnScaleChanged(int scale)
{
    RescaleSkin(*this, m_posSkin);
    SWindow::OnScaleChanged(scale);
}

CRect SProgress::FilledRect(const CRect& rect) const
{
    // The arithmetic is done in 64 bits so that differences between extreme ints do not overflow.
    const long long span = static_cast<long long>(m_max) - m_min;
    const long long done = static_cast<long long>(m_value) - m_min;
    CRect filled = rect;
    // An empty range yields a zero-width rectangle at the left edge, which is not drawn.
    if (span <= 0)
        return CRect(rect.left, rect.top, rect.left, rect.bottom);
    if (m_vertical)
        filled.top = rect.bottom - static_cast<LONG>(rect.Height() * done / span);
    else
        filled.right = rect.left + static_cast<LONG>(rect.Width() * done / span);
    return filled;
}

void SProgress::OnPaint(SRenderTarget& rt)
{
    const CRect client = SWindow::GetClientRect();
    const CRect filled = FilledRect(client);
    if (!filled.IsRectEmpty()) {
        if (m_posSkin)
            m_posSkin->Draw(rt, filled, 0);
        else
            rt.FillSolidRect(filled, m_colorPos);
    }
    if (m_showPercent && m_max > m_min) {
        // The percentage is truncated: 1 in the range 0..3 shows "33%".
        const long long pct = (static_cast<long long>(m_value) - m_min) * 100 / (static_cast<long long>(m_max) - m_min);
        rt.SelectFont(m_font, m_scale);
        const COLORREF old = rt.SetTextColor(GetTextColor(m_state));
        CRect text = client;
        rt.DrawText(std::to_wstring(pct) + L"%", text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        rt.SetTextColor(old);
        // Returns after drawing the percentage, so the base class's own painting is skipped.
        return;
    }
    SWindow::OnPaint(rt);
}

} // namespace SOUI
