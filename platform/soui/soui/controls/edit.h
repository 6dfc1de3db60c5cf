#pragma once
// "edit": a single-line text box with a caret and a selection, typed into
// from the keyboard, with copy, cut and paste through the clipboard.
//
// Attributes: "text", "cueText" and "cueColor" (or "colorCue"; shown while
// empty and not focused), "number" (digits only), "maxBuf" (length limit),
// "readOnly" (selectable and copyable, not changeable), "autoSel" (select all
// on focus), "notifyChange" (fire EventRENotify with EN_CHANGE on every
// change), "imedisable" (kept: typed text comes straight from the keys, no
// input method runs), "align" (left, center or right while the text fits),
// "transparent" (no background colour of its own). The text colour follows
// the state ("colorTextDisable", "colorTextPush"), and a pushed state set by
// code stays until code clears it.
//
// A right click fires the context-menu event (10001); unless a subscriber
// cancels it, the kit's edit menu opens at the mouse.
//
// While focused the caret blinks on a control timer at the desktop's rate; it
// shows again at once after every key or click.

#include <algorithm>

#include "soui/swnd.h"

namespace SOUI {

class SEdit : public SWindow {
public:
    using BaseClass = SWindow;
    static const wchar_t* GetClassName() { return L"edit"; }
    const wchar_t* GetObjectClass() const override { return GetClassName(); }
    // The edit stands for the kit's rich edit and answers to that name too. Not
    // to "div": it is no SPanel, and a class test is what callers cast by.
    bool IsClass(const std::wstring& name) const override;

    SEdit();
    HRESULT SetAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;

    const std::wstring& GetText() const { return m_content; }
    // Replaces the content (filtered like typed text) and puts the caret at its end.
    void SetText(const std::wstring& text);
    // The window text of an edit is its content, never translated.
    void SetWindowText(const std::wstring& text) override { SetText(text); }
    // The caret index and the selection [start, end) in characters.
    int GetCaret() const { return m_caret; }
    int GetSelStart() const { return std::min(m_anchor, m_caret); }
    int GetSelEnd() const { return std::max(m_anchor, m_caret); }
    // Selects [start, end) and puts the caret at `end` (clamped; -1 for the end).
    void SetSel(int start, int end);
    void ReplaceSel(const std::wstring& text);
    bool IsReadOnly() const { return m_readOnly; }
    bool IsImeDisabled() const { return m_imeDisable; }
    // The cue text is translated, now and when the language changes; the colour may carry alpha.
    void SetCueText(const std::wstring& text);
    const std::wstring& GetCueText() const { return m_cue; }
    COLORREF GetCueColor() const { return m_colorCue; }
    void SetCueColor(COLORREF color);
    // Whether the blinking caret is in its shown phase (false while unfocused).
    bool IsCaretShown() const { return IsFocused() && !m_readOnly && m_caretOn; }
    void Copy();
    void Cut();
    void Paste();
    // The kit's edit menu at `pt` (host coordinates): Cut, Copy, Paste and
    // Select All, each enabled only where it can act; runs the chosen one.
    void ShowContextMenu(CPoint pt);

protected:
    bool ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnPaint(SRenderTarget& rt) override;
    void OnLButtonDown(UINT flags, CPoint pt) override;
    void OnLButtonUp(UINT flags, CPoint pt) override;
    void OnEraseBkgnd(SRenderTarget& rt) override;
    void OnSize() override;
    void OnSetFocus() override;
    void OnKillFocus() override;
    void OnTimer2(UINT_PTR id) override;
    void OnStateChanged(DWORD oldState, DWORD newState) override;
    void OnLanguageChanged() override;

    // The cue as painted; derived edits may lay it out differently.
    virtual std::wstring CueShown() const { return m_cue; }

    // Derived edits may change the cue's colour for one paint without a repaint.
    COLORREF m_colorCue = RGBA(0x99, 0x99, 0x99, 255);

private:
    CRect TextRect() const;
    // The x of the caret place `index` in host coordinates, scroll included.
    int XFromIndex(int index) const;
    int IndexFromX(int x) const;
    int TextWidth(int count) const;
    // How far "align" moves text that fits from the left edge.
    int AlignOffset() const;
    CRect CaretRect() const;
    // Shows the caret and starts its blink period again (stops it when there is no caret).
    void RestartCaretBlink();
    // Scrolls so the caret is visible.
    void EnsureCaretVisible();
    // Keeps only what the edit accepts, cut to the room left by `room` characters.
    std::wstring Filter(const std::wstring& text, std::size_t room) const;
    void MoveCaret(int index, bool extend);
    bool OnKeyDown(UINT vk);
    // Keeps the window text equal to the content and fires EN_CHANGE when asked to.
    void OnContentChanged();

    std::wstring m_content;
    std::wstring m_cueSource; // as written, translated into m_cue
    std::wstring m_cue;
    int m_caret = 0;
    int m_anchor = 0;
    int m_scrollX = 0;
    int m_maxBuf = 0; // 0: no limit
    bool m_number = false;
    bool m_readOnly = false;
    bool m_autoSel = false;
    bool m_notifyChange = false;
    bool m_imeDisable = false;
    bool m_transparent = false;
    bool m_caretOn = false;
    bool m_selecting = false;
    bool m_ctrl = false;
    bool m_shift = false;
};

} // namespace SOUI
