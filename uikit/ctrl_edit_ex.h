#pragma once
// SCtrlEditEx ("edit2"): the kit's edit that reports when editing begins
// (focus gained) and ends (focus lost) with SEvtEditStateChanged, and ends
// editing by itself when the user presses the left button anywhere outside
// it in a window of the same message loop, or presses its "accel" key. While
// editing it shows the pushed look. A disabled edit draws its cue text paler.
//
// Attributes: "accel" (the key that ends editing, active only while
// editing), "cueText", "cueColor" (an empty value is refused); "align" and
// "colorTextDisable" are the kit's.

#include "soui/controls/edit.h"
#include "soui/msg_loop.h"

namespace SOUI {

class SCtrlEditEx : public SEdit, public IMsgFilter {
public:
    using BaseClass = SEdit;
    static const wchar_t* GetClassName() { return L"edit2"; }
    const wchar_t* GetObjectClass() const override { return GetClassName(); }
    bool IsClass(const std::wstring& name) const override { return ToLower(name) == L"edit2" || SEdit::IsClass(name); }

    SCtrlEditEx();
    ~SCtrlEditEx() override;
    HRESULT SetAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;

    bool IsEditing() const { return m_editing; }
    DWORD GetAccel() const { return m_accel; }
    void SetEditState(bool editing);
    // Fires SEvtEditStateChanged for `sender`.
    static void FireEditState(SWindow* sender, bool editing);

    // While editing: the focus leaves the edit. Always true.
    bool OnAcceleratorPressed(DWORD accel) override;
    // A left-button press outside the edit ends editing; never consumes.
    bool PreTranslateMessage(MSG* msg) override;

protected:
    void OnSetFocus() override;
    void OnKillFocus() override;
    void OnPaint(SRenderTarget& rt) override;
    void OnDestroy() override;

private:
    // The loop the host's window reports now (a modal dialog's own loop while it runs).
    SMessageLoop* HostLoop() const;
    void StopFiltering();

    bool m_editing = false;
    DWORD m_accel = 0;
    // Where the click filter went in, so it leaves the same loop.
    SMessageLoop* m_filterLoop = nullptr;
};

} // namespace SOUI
