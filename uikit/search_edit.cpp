/*
 * Extends the edit's attribute parsing and background painting with a second skin used while
 * search results are shown.
 */
#include "uikit/search_edit.h"

#include "soui/controls/basic_controls.h"
#include "uikit/skin_state.h"

namespace SOUI {

HRESULT SSearchEdit::SetAttribute(const std::wstring& name, const std::wstring& value, bool loading)
{
    // Matched case-insensitively; any other attribute goes to the base edit.
    if (ToLower(name) == L"hassearchbkgskin")
        return SetSkinAttr(*this, m_foundSkin, value);
    return SCtrlEditEx::SetAttribute(name, value, loading);
}

void SSearchEdit::OnEraseBkgnd(SRenderTarget& rt)
{
    const bool hasText = !GetText().empty();
    // The found skin needs all three: results, the skin set, and text.
    ISkinObj* skin = m_hasResults && m_foundSkin && hasText ? m_foundSkin.get() : m_skin.get();
    if (skin == nullptr) {
        if (m_colorBkgnd != CR_INVALID)
            rt.FillSolidRect(m_rcWindow, m_colorBkgnd);
        return;
    }
    // Holding text, it looks pressed whatever the pointer does.
    const int state = hasText ? BkgndSkinState(WndState_PushDown, *skin) : BkgndSkinState(m_state, *skin);
    skin->Draw(rt, m_rcWindow, state);
}

std::wstring SSearchEdit::CueShown() const
{
    const std::wstring& cue = GetCueText();
    // Skips spaces, tabs and ideographic spaces; a cue made only of blanks shows as empty.
    const size_t first = cue.find_first_not_of(L" \t\u3000");
    return first == std::wstring::npos ? std::wstring() : cue.substr(first);
}

void SSearchEdit::OnScaleChanged(int scale)
{
    // The extra skin is rescaled before the base rescales its own.
    RescaleSkin(*this, m_foundSkin);
    SCtrlEditEx::OnScaleChanged(scale);
}

} // namespace SOUI
