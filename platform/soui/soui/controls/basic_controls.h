#pragma once
// The small standard controls: text, caption, buttons, check and radio
// boxes, links and progress bars.

#include "soui/panel.h"

namespace SOUI {

class SObjectFactoryMgr;

// Registers every standard control by its XML tag.
void RegisterStandardControls(SObjectFactoryMgr& factory);

// Reads a skin attribute of `w` into `member`; E_INVALIDARG for an unknown skin.
HRESULT SetSkinAttr(const SWindow& w, SAutoRefPtr<ISkinObj>& member, const std::wstring& value);
// Replaces a skin by its version for the control's current scale.
void RescaleSkin(const SWindow& w, SAutoRefPtr<ISkinObj>& skin);
// Reads a size that must not be negative; E_INVALIDARG otherwise.
HRESULT SetSizeAttr(SLayoutSize& member, const std::wstring& value);

// "div": a container, the scrolling panel (no bars unless code gives it a range).
using SDiv = SPanel;

// "text": a label. Mouse input passes through to what lies below.
class SStatic : public SWindow {
    SOUI_CLASS_NAME(SWindow, L"text")
public:
    using BaseClass = SWindow;
    SStatic() { m_msgTransparent = true; }
};

// "caption": pressing it drags the host window; a double click maximises or
// restores it.
class SCaption : public SWindow {
    SOUI_CLASS_NAME(SWindow, L"caption")
public:
    using BaseClass = SWindow;

protected:
    bool ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};

// "button": one command per press (mouse or Space/Enter while focused).
class SButton : public SWindow {
    SOUI_CLASS_NAME(SWindow, L"button")
public:
    using BaseClass = SWindow;
    SButton();
    // An accelerator presses the button (a check box toggles).
    bool OnAcceleratorPressed(DWORD accel) override;

protected:
    bool ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    // Called when a press completes; a button fires its command.
    virtual void OnClicked();
    void OnLButtonUp(UINT flags, CPoint pt) override;
};

// "imgbtn": a button drawn entirely by its skin.
class SImageButton : public SButton {
    SOUI_CLASS_NAME(SButton, L"imgbtn")
public:
    using BaseClass = SButton;
};

// "check": toggles its check state on each press, then fires its command.
class SCheckBox : public SButton {
    SOUI_CLASS_NAME(SButton, L"check")
public:
    using BaseClass = SButton;
    HRESULT SetAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    CRect GetClientRect() const override;

protected:
    void OnClicked() override;
    void OnEraseBkgnd(SRenderTarget& rt) override;
    void OnScaleChanged(int scale) override;
    // The square (or circle) that shows the check state.
    CRect BoxRect() const;
    virtual void DrawBox(SRenderTarget& rt, const CRect& box);
    SAutoRefPtr<ISkinObj> m_boxSkin;
};

// "radio": checking one unchecks the other radios of its group (its siblings
// with the same "group" value).
class SRadioBox : public SCheckBox {
    SOUI_CLASS_NAME(SCheckBox, L"radio")
public:
    using BaseClass = SCheckBox;
    HRESULT SetAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    // Checks this radio and unchecks the rest of its group.
    void Select();

protected:
    void OnClicked() override;
    void DrawBox(SRenderTarget& rt, const CRect& box) override;
    std::wstring m_group;
};

// "link": underlined text that fires its command when clicked; "href" is
// kept for the handler.
class SLink : public SButton {
    SOUI_CLASS_NAME(SButton, L"link")
public:
    using BaseClass = SButton;
    SLink();
    HRESULT SetAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    const std::wstring& GetHref() const { return m_href; }

private:
    std::wstring m_href;
};

// "progress": a bar filled from min to value ("posSkin"/"colorPos" over the
// background), optionally with its percentage.
class SProgress : public SWindow {
    SOUI_CLASS_NAME(SWindow, L"progress")
public:
    using BaseClass = SWindow;
    HRESULT SetAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    // Clamped to the range.
    void SetValue(int value);
    int GetValue() const { return m_value; }
    void SetRange(int min, int max);
    int GetMin() const { return m_min; }
    int GetMax() const { return m_max; }

protected:
    void OnPaint(SRenderTarget& rt) override;
    void OnScaleChanged(int scale) override;
    // The part of `rect` that shows the value.
    CRect FilledRect(const CRect& rect) const;

    int m_min = 0;
    int m_max = 100;
    int m_value = 0;
    bool m_vertical = false;
    bool m_showPercent = false;
    SAutoRefPtr<ISkinObj> m_posSkin;
    COLORREF m_colorPos = RGBA(0x33, 0x99, 0xff, 255);
};

} // namespace SOUI
