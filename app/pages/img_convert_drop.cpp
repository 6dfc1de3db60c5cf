/*
 * Gives the conversion list its drop target: every drag shows the link effect through Link, and a
 * drop that carries files calls the page's callback, when one was given.
 */
#include "pages/img_convert_drop.h"

namespace {

HRESULT Link(SOUI::DROPEFFECT* effect)
{
    if (effect != nullptr)
        *effect = SOUI::DROPEFFECT_LINK;
    return S_OK;
}

} // namespace

HRESULT CListDropTarget::DragEnter(SOUI::IDataObject*, DWORD, SOUI::CPoint, SOUI::DROPEFFECT* effect)
{
    return Link(effect);
}

HRESULT CListDropTarget::DragOver(DWORD, SOUI::CPoint, SOUI::DROPEFFECT* effect) { return Link(effect); }

HRESULT CListDropTarget::Drop(SOUI::IDataObject* data, DWORD, SOUI::CPoint, SOUI::DROPEFFECT* effect)
{
    std::vector<std::wstring> files;
    // Without files the answer is S_FALSE and the callback is skipped.
    if (!SOUI::GetDropFiles(data, files))
        return S_FALSE;
    if (m_onDrop)
        m_onDrop(files);
    return Link(effect);
}
