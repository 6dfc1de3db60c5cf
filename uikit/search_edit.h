#pragma once
// SSearchEdit ("SearchEdit"): the extended edit on top of a searchable
// combo's drop-down. While it holds text and the last search found items it
// shows "HasSearchBkgSkin" instead of its own skin. Its left padding leaves
// room for the skin's magnifier, so its cue is drawn without leading blanks.

#include "uikit/ctrl_edit_ex.h"

namespace SOUI {

class SSearchEdit : public SCtrlEditEx {
public:
    using BaseClass = SCtrlEditEx;
    static const wchar_t* GetClassName() { return L"SearchEdit"; }
    const wchar_t* GetObjectClass() const override { return GetClassName(); }
    bool IsClass(const std::wstring& name) const override
    {
        return ToLower(name) == L"searchedit" || SCtrlEditEx::IsClass(name);
    }

    HRESULT SetAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    bool HasResults() const { return m_hasResults; }
    void SetHasResults(bool has) { m_hasResults = has; }
    ISkinObj* GetFoundSkin() const { return m_foundSkin; }

protected:
    void OnEraseBkgnd(SRenderTarget& rt) override;
    void OnScaleChanged(int scale) override;
    // The cue's leading blanks kept it clear of the magnifier at the left of
    // the skin; the padding does that now for the cue and the typed text
    // alike, so both start at the same place.
    std::wstring CueShown() const override;

private:
    bool m_hasResults = false;
    SAutoRefPtr<ISkinObj> m_foundSkin;
};

} // namespace SOUI
