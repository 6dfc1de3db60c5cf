/*
 * Implements a single-line text editor that draws itself. m_content holds the text, m_anchor and
 * m_caret bound the selection, and m_scrollX is the horizontal scroll in pixels. Every change goes
 * through SetText or ReplaceSel, which filter the input, place the caret, call EnsureCaretVisible
 * and report through OnContentChanged. ProcessSwndMessage routes keys and mouse input, tracking
 * Ctrl and Shift by hand in m_ctrl and m_shift from key down and key up. A timer toggles m_caretOn
 * while focused, and OnPaint draws the cue, selection, text and caret clipped to TextRect.
 */
#include "soui/controls/edit.h"

#include "soui/backend.h"
#include "soui/desktop_services.h"

namespace SOUI {

namespace {

constexpr UINT_PTR kCaretTimer = 1;
// Used when the desktop does not say how fast carets blink.
constexpr UINT kDefaultCaretBlinkMs = 530;

UINT CaretBlinkTime()
{
    const UINT ms = Backend().GetCaretBlinkTime();
    // Any other value, including INFINITE, passes through; RestartCaretBlink arms no timer for
    // INFINITE.
    return ms == 0 ? kDefaultCaretBlinkMs : ms;
}

} // namespace

bool SEdit::IsClass(const std::wstring& name) const
{
    // The match is case-insensitive for edit and richedit only; other names go to the base in
    // their original case.
    const std::wstring n = ToLower(name);
    return n == L"edit" || n == L"richedit" || SWindow::IsClass(name);
}

SEdit::SEdit()
{
    m_focusable = true;
    m_colorBkgnd = RGBA(255, 255, 255, 255);
    m_colorBorder = RGBA(0x90, 0x90, 0x90, 255);
}

HRESULT SEdit::SetAttribute(const std::wstring& name, const std::wstring& value, bool loading)
{
    using E = SEdit;
    using V = const std::wstring&;
    static const AttrTable<SEdit> table = {
        {L"text",
         [](E& e, V v, bool) {
             e.SetText(ResolveValue(v));
             return S_OK;
         }},
        {L"cueText",
         [](E& e, V v, bool) {
             e.SetCueText(ResolveValue(v));
             return S_OK;
         }},
        {L"cueColor", [](E& e, V v, bool) { return SetColorAttr(e.m_colorCue, v); }},
        {L"colorCue", [](E& e, V v, bool) { return SetColorAttr(e.m_colorCue, v); }},
        {L"maxBuf",
         [](E& e, V v, bool) {
             return ApplyIntAttr(v, [&e](int limit) {
                 // Negative limits are rejected and 0 means no limit. A positive limit shorter
                 // than the content truncates it through SetText, which also fires the change
                 // report.
                 if (limit < 0)
                     return E_INVALIDARG;
                 e.m_maxBuf = limit;
                 if (e.m_maxBuf > 0 && e.m_content.size() > static_cast<std::size_t>(e.m_maxBuf))
                     e.SetText(e.m_content.substr(0, e.m_maxBuf));
                 return S_OK;
             });
         }},
        {L"number", [](E& e, V v, bool) { return SetBoolAttr(e.m_number, v, S_FALSE); }},
        {L"readOnly",
         [](E& e, V v, bool) {
             const HRESULT hr = SetBoolAttr(e.m_readOnly, v);
             e.RestartCaretBlink();
             return hr;
         }},
        {L"transparent", [](E& e, V v, bool) { return SetBoolAttr(e.m_transparent, v); }},
        {L"autoSel", [](E& e, V v, bool) { return SetBoolAttr(e.m_autoSel, v, S_FALSE); }},
        {L"notifyChange", [](E& e, V v, bool) { return SetBoolAttr(e.m_notifyChange, v, S_FALSE); }},
        {L"imeDisable", [](E& e, V v, bool) { return SetBoolAttr(e.m_imeDisable, v, S_FALSE); }},
    };
    const std::optional<HRESULT> own = table.Apply(*this, name, value, loading);
    if (!own)
        return SWindow::SetAttribute(name, value, loading);
    // S_OK means the change shows.
    if (*own == S_OK && !loading)
        Invalidate();
    return *own;
}

std::wstring SEdit::Filter(const std::wstring& text, std::size_t room) const
{
    std::wstring out;
    // Characters are kept in order until room is reached, dropping control characters and, in
    // number mode, anything but ASCII digits. For example, "a1\nb2" in number mode with room 5
    // gives "12", and with room 1 gives "1".
    for (wchar_t c : text) {
        if (out.size() >= room)
            break;
        // One line: line breaks and other control characters are dropped.
        if (c < 0x20 || c == 0x7f)
            continue;
        if (m_number && (c < L'0' || c > L'9'))
            continue;
        out.push_back(c);
    }
    return out;
}

void SEdit::SetText(const std::wstring& text)
{
    const std::wstring old = m_content;
    // With no buffer limit the room is the input length, so nothing is cut. SetText does not check
    // m_readOnly.
    m_content = Filter(text, m_maxBuf > 0 ? static_cast<std::size_t>(m_maxBuf) : text.size());
    // Caret and anchor both go to the end, clearing any selection; the change report fires only if
    // the filtered text differs.
    m_caret = m_anchor = static_cast<int>(m_content.size());
    EnsureCaretVisible();
    Invalidate();
    if (m_content != old)
        OnContentChanged();
}

void SEdit::SetCueText(const std::wstring& text)
{
    m_cueSource = text;
    m_cue = tr(text);
    Invalidate();
}

void SEdit::OnLanguageChanged()
{
    SWindow::OnLanguageChanged();
    // The content is the user's text: it is never translated.
    m_textShown = m_content;
    m_cue = tr(m_cueSource);
}

void SEdit::SetCueColor(COLORREF color)
{
    m_colorCue = color;
    Invalidate();
}

void SEdit::SetSel(int start, int end)
{
    const int size = static_cast<int>(m_content.size());
    // An end below 0 or past the text means the end of the text, so SetSel(0, -1) selects all;
    // start is clamped into range.
    if (end < 0 || end > size)
        end = size;
    m_anchor = std::clamp(start, 0, size);
    m_caret = end;
    EnsureCaretVisible();
    Invalidate();
}

void SEdit::ReplaceSel(const std::wstring& text)
{
    if (m_readOnly)
        return;
    const std::size_t start = GetSelStart();
    const std::size_t end = GetSelEnd();
    // Room is the buffer limit minus the text left outside the selection, never negative. For
    // example, maxBuf 10 with 8 characters, 3 of them selected, gives kept 5 and room 5.
    const std::size_t kept = m_content.size() - (end - start);
    const std::size_t room =
        m_maxBuf > 0 ? (kept < static_cast<std::size_t>(m_maxBuf) ? m_maxBuf - kept : 0) : text.size();
    const std::wstring insert = Filter(text, room);
    // Nothing happens, and no change report fires, when no text survives the filter and nothing is
    // selected.
    if (insert.empty() && start == end)
        return;
    m_content.replace(start, end - start, insert);
    m_caret = m_anchor = static_cast<int>(start + insert.size());
    EnsureCaretVisible();
    Invalidate();
    OnContentChanged();
}

void SEdit::Copy()
{
    if (GetSelEnd() > GetSelStart())
        DesktopServices().SetClipboardText(m_content.substr(GetSelStart(), GetSelEnd() - GetSelStart()));
}

void SEdit::Cut()
{
    // Read-only refuses cut entirely, so nothing is copied either.
    if (m_readOnly)
        return;
    Copy();
    ReplaceSel(L"");
}

// Missing clipboard text becomes an empty insert, which still deletes a selection.
void SEdit::Paste() { ReplaceSel(DesktopServices().GetClipboardText().value_or(std::wstring())); }

void SEdit::OnContentChanged()
{
    // Code that reads the window text of any control gets the content.
    m_text = m_textShown = m_content;
    // Both window-text fields are overwritten on every change; EN_CHANGE fires only when
    // notifyChange is set.
    if (!m_notifyChange)
        return;
    EventRENotify evt(this);
    evt.iNotify = EN_CHANGE;
    FireEvent(evt);
}

CRect SEdit::TextRect() const
{
    CRect rect = GetClientRect();
    rect.DeflateRect(GetPadding());
    // The 3 px horizontal inset is scaled by m_scale percent; at 150 it is 4 px, since integer
    // division drops the half.
    const int inset = 3 * m_scale / 100;
    rect.DeflateRect(inset, 0, inset, 0);
    return rect;
}

int SEdit::TextWidth(int count) const
{
    if (count <= 0)
        return 0;
    return static_cast<int>(MeasureTextExtent(m_content.substr(0, count), m_font, m_scale).cx);
}

int SEdit::AlignOffset() const
{
    // One column stays free at the right so a caret after the last character shows.
    const int room = TextRect().Width() - 1;
    const int full = TextWidth(static_cast<int>(m_content.size()));
    // Alignment applies only when the text fits; wider text stays left-aligned and scrolls
    // instead. For example, with room 99 and text 59 wide, centring gives 20 and right alignment
    // gives 40.
    if (full >= room)
        return 0;
    if (m_textAlign & DT_CENTER)
        return (room - full) / 2;
    if (m_textAlign & DT_RIGHT)
        return room - full;
    return 0;
}

// The x of the gap before index is the text rect's left, plus the alignment offset, minus the
// scroll, plus the width of the preceding characters.
int SEdit::XFromIndex(int index) const { return TextRect().left + AlignOffset() - m_scrollX + TextWidth(index); }

int SEdit::IndexFromX(int x) const
{
    // The place whose x is nearest.
    const int size = static_cast<int>(m_content.size());
    // x is compared with the midpoint between neighbouring gaps: with gaps at 10 and 20, x 14
    // gives index 0 and x 15 moves on. Each step measures a longer prefix, so the cost grows with
    // the square of the length.
    int prev = XFromIndex(0);
    for (int i = 1; i <= size; ++i) {
        const int cur = XFromIndex(i);
        if (x < (prev + cur) / 2)
            return i - 1;
        prev = cur;
    }
    return size;
}

void SEdit::EnsureCaretVisible()
{
    const int room = TextRect().Width() - 1;
    const int caretX = TextWidth(m_caret);
    const int full = TextWidth(static_cast<int>(m_content.size()));
    // Scrolls right just enough when the caret passes the right edge, and left to the caret when
    // it falls before the left edge. For example, room 99, text 300 wide, caret at 250 and scroll
    // 0 give a scroll of 151.
    if (caretX - m_scrollX > room)
        m_scrollX = caretX - room;
    if (caretX < m_scrollX)
        m_scrollX = caretX;
    // No empty room at the right while the text is scrolled.
    m_scrollX = std::clamp(m_scrollX, 0, std::max(0, full - room));
    m_scrollX = std::min(m_scrollX, caretX);
}

void SEdit::OnSize()
{
    // Text set before the edit had its size was scrolled for no width at all.
    EnsureCaretVisible();
}

void SEdit::MoveCaret(int index, bool extend)
{
    m_caret = std::clamp(index, 0, static_cast<int>(m_content.size()));
    // Extending keeps the anchor fixed, so the selection grows or shrinks from it.
    if (!extend)
        m_anchor = m_caret;
    EnsureCaretVisible();
    Invalidate();
}

bool SEdit::OnKeyDown(UINT vk)
{
    const bool hasSel = GetSelEnd() > GetSelStart();
    switch (vk) {
    case VK_CONTROL:
        m_ctrl = true;
        return true;
    case VK_SHIFT:
        m_shift = true;
        return true;
    case VK_LEFT:
        // With a selection and no Shift, Left and Right collapse it to its start or end instead of
        // moving one step.
        if (hasSel && !m_shift)
            MoveCaret(GetSelStart(), false);
        else
            MoveCaret(m_caret - 1, m_shift);
        return true;
    case VK_RIGHT:
        if (hasSel && !m_shift)
            MoveCaret(GetSelEnd(), false);
        else
            MoveCaret(m_caret + 1, m_shift);
        return true;
    case VK_HOME:
        MoveCaret(0, m_shift);
        return true;
    case VK_END:
        MoveCaret(static_cast<int>(m_content.size()), m_shift);
        return true;
    case VK_BACK:
        if (m_readOnly)
            return true;
        // With no selection, Backspace and Delete first select the one character before or after
        // the caret, then delete it through ReplaceSel. At the start or end of the text there is
        // nothing to delete, so ReplaceSel returns without a change.
        if (!hasSel && m_caret > 0)
            m_anchor = m_caret - 1;
        ReplaceSel(L"");
        return true;
    case VK_DELETE:
        if (m_readOnly)
            return true;
        if (!hasSel && m_caret < static_cast<int>(m_content.size()))
            m_anchor = m_caret + 1;
        ReplaceSel(L"");
        return true;
    default:
        break;
    }
    // Shortcuts work only while m_ctrl is set by an earlier Ctrl key down that had no key up
    // since.
    if (!m_ctrl)
        return false;
    switch (vk) {
    case 'A':
        SetSel(0, -1);
        return true;
    case 'C':
    case VK_INSERT:
        Copy();
        return true;
    case 'X':
        Cut();
        return true;
    case 'V':
        Paste();
        return true;
    default:
        return false;
    }
}

bool SEdit::ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    result = 0;
    // Typing, clicking or drag-selecting shows the caret again and restarts its blink period.
    if (msg == WM_KEYDOWN || msg == WM_CHAR || msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK ||
        (msg == WM_MOUSEMOVE && m_selecting))
        RestartCaretBlink();
    switch (msg) {
    case WM_KEYDOWN:
        return OnKeyDown(static_cast<UINT>(wParam));
    case WM_KEYUP:
        if (wParam == VK_CONTROL)
            m_ctrl = false;
        else if (wParam == VK_SHIFT)
            m_shift = false;
        return false;
    case WM_CHAR: {
        const auto ch = static_cast<wchar_t>(wParam);
        // Control characters and Ctrl shortcuts are keys, not text.
        if (m_ctrl || ch < 0x20 || ch == 0x7f)
            return ch != L'\r' && ch != L'\t' && ch != 0x1b;
        ReplaceSel(std::wstring(1, ch));
        return true;
    }
    case WM_MOUSEMOVE:
        if (m_selecting)
            MoveCaret(IndexFromX(GET_X_LPARAM(lParam)), true);
        return true;
    case WM_LBUTTONDBLCLK:
        SetSel(0, -1);
        return true;
    case WM_RBUTTONUP:
        // The base fires the cancellable context-menu event; result 1 is a cancel.
        SWindow::ProcessSwndMessage(msg, wParam, lParam, result);
        if (result == 0)
            ShowContextMenu(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        return true;
    default:
        return SWindow::ProcessSwndMessage(msg, wParam, lParam, result);
    }
}

void SEdit::OnLButtonDown(UINT, CPoint pt)
{
    SetFocus();
    // Capture keeps mouse moves arriving while dragging outside the edit; a click with Shift held
    // extends the selection from the anchor.
    SetCapture();
    m_selecting = true;
    MoveCaret(IndexFromX(pt.x), m_shift);
}

void SEdit::OnLButtonUp(UINT, CPoint)
{
    m_selecting = false;
    ReleaseCapture();
}

void SEdit::OnSetFocus()
{
    if (m_autoSel)
        SetSel(0, -1);
    RestartCaretBlink();
}

void SEdit::OnKillFocus()
{
    // Modifier releases go to whatever has the focus next.
    m_ctrl = m_shift = false;
    // Dragging ends, and the caret is hidden with its blink timer stopped.
    m_selecting = false;
    m_caretOn = false;
    KillTimer(kCaretTimer);
}

void SEdit::RestartCaretBlink()
{
    // The caret turns on only while focused and editable. Invalidating the caret rect either shows
    // it or erases the previous one.
    KillTimer(kCaretTimer);
    m_caretOn = IsFocused() && !m_readOnly;
    InvalidateRect(CaretRect());
    const UINT period = CaretBlinkTime();
    if (m_caretOn && period != INFINITE)
        SetTimer(kCaretTimer, period);
}

void SEdit::OnTimer2(UINT_PTR id)
{
    if (id != kCaretTimer)
        return SWindow::OnTimer2(id);
    // A tick that arrives after focus was lost stops the timer and leaves the caret off.
    if (!IsFocused()) {
        KillTimer(kCaretTimer);
        m_caretOn = false;
        return;
    }
    m_caretOn = !m_caretOn;
    InvalidateRect(CaretRect());
}

void SEdit::OnStateChanged(DWORD oldState, DWORD newState)
{
    SWindow::OnStateChanged(oldState, newState);
    // A disabled edit takes no input, so it gives up the focus and its caret.
    if ((newState & WndState_Disable) && !(oldState & WndState_Disable))
        KillFocus();
}

CRect SEdit::CaretRect() const
{
    const CRect rect = TextRect();
    const int x = XFromIndex(m_caret);
    // One pixel wide at the caret's gap, inset 3 px at top and bottom without scaling.
    return CRect(x, rect.top + 3, x + 1, rect.bottom - 3);
}

void SEdit::OnEraseBkgnd(SRenderTarget& rt)
{
    // A transparent edit lets its parent show through; skin and border still draw.
    const COLORREF own = m_colorBkgnd;
    if (m_transparent)
        m_colorBkgnd = CR_INVALID;
    SWindow::OnEraseBkgnd(rt);
    // The colour is restored right after, so the attribute value itself is kept.
    m_colorBkgnd = own;
}

void SEdit::OnPaint(SRenderTarget& rt)
{
    const CRect rect = TextRect();
    rt.SelectFont(m_font, m_scale);
    rt.PushClipRect(rect);
    // The cue shows only when the text is empty and the edit is unfocused, and uses the same
    // horizontal alignment as the text.
    if (m_content.empty() && !IsFocused() && !m_cue.empty()) {
        const COLORREF old = rt.SetTextColor(m_colorCue);
        CRect cue = rect;
        rt.DrawText(CueShown(), cue, (m_textAlign & (DT_CENTER | DT_RIGHT)) | DT_VCENTER | DT_SINGLELINE);
        rt.SetTextColor(old);
    }
    // The selection highlight is drawn only while focused, before the text so the characters show
    // over it.
    if (GetSelEnd() > GetSelStart() && IsFocused()) {
        const CRect sel(XFromIndex(GetSelStart()), rect.top + 2, XFromIndex(GetSelEnd()), rect.bottom - 2);
        rt.FillSolidRect(sel, RGBA(0x99, 0xc9, 0xff, 255));
    }
    if (!m_content.empty()) {
        const COLORREF old = rt.SetTextColor(GetTextColor(m_state));
        // Laid out at its full width so nothing is cut short; the clip shows the visible part.
        const int left = XFromIndex(0);
        CRect text(left, rect.top, left + TextWidth(static_cast<int>(m_content.size())) + 1, rect.bottom);
        rt.DrawText(m_content, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        rt.SetTextColor(old);
    }
    // The caret line is drawn last so it stays above the text, still inside the text-rect clip.
    if (IsCaretShown()) {
        const CRect caret = CaretRect();
        rt.DrawLine(caret.TopLeft(), CPoint(caret.left, caret.bottom), GetTextColor(m_state));
    }
    rt.PopClip();
}

} // namespace SOUI
