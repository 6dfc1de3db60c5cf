/*
 * Implements the page's drop target: DragEnter and DragOver answer with the link effect, and Drop
 * reads local file paths from the data and passes them to the page's IFileDropHandler. Register
 * creates a target and hands it to the host container.
 */
#include "pages/drop_target.h"

#include <string>
#include <vector>

#include "pages/file_drop_handler.h"
#include "soui/swnd.h"

HRESULT CDropTarget::DragEnter(SOUI::IDataObject*, DWORD, SOUI::CPoint, SOUI::DROPEFFECT* effect)
{
    if (effect != nullptr)
        *effect = SOUI::DROPEFFECT_LINK;
    return S_OK;
}

HRESULT CDropTarget::DragOver(DWORD, SOUI::CPoint, SOUI::DROPEFFECT* effect)
{
    if (effect != nullptr)
        *effect = SOUI::DROPEFFECT_LINK;
    return S_OK;
}

HRESULT CDropTarget::Drop(SOUI::IDataObject* data, DWORD, SOUI::CPoint, SOUI::DROPEFFECT* effect)
{
    // Only local files count: addresses of other kinds are left out.
    std::vector<std::wstring> files;
    // Data that yields no files answers S_FALSE, leaves the effect untouched and calls no handler.
    if (!SOUI::GetDropFiles(data, files))
        return S_FALSE;
    if (m_handler != nullptr)
        m_handler->OnDropFiles(files);
    if (effect != nullptr)
        *effect = SOUI::DROPEFFECT_LINK;
    return S_OK;
}

bool CDropTarget::Register(SOUI::ISwndContainer* host, SOUI::SWND swnd, IFileDropHandler* handler)
{
    if (host == nullptr)
        return false;
    auto* target = new CDropTarget(handler);
    const bool registered = host->RegisterDragDrop(swnd, target);
    // Gives up the reference taken at creation, so the host's registration is what keeps the
    // target alive.
    target->Release();
    return registered;
}
