#pragma once
// CDropTarget: the drop target of one control of a page. Every drag is taken
// as a link; a drop that carries local files hands their paths to the page.

#include "soui/drop_target.h"

class IFileDropHandler;

namespace SOUI {
class ISwndContainer;
}

class CDropTarget : public SOUI::TObjRefImpl<SOUI::IDropTarget> {
public:
    // The handler is not owned; it outlives the window's dispatcher.
    explicit CDropTarget(IFileDropHandler* handler) : m_handler(handler) {}

    HRESULT DragEnter(SOUI::IDataObject* data, DWORD keyState, SOUI::CPoint pt, SOUI::DROPEFFECT* effect) override;
    HRESULT DragOver(DWORD keyState, SOUI::CPoint pt, SOUI::DROPEFFECT* effect) override;
    HRESULT DragLeave() override { return S_OK; }
    // S_FALSE, and nothing happens, for data that is not a list of local files.
    HRESULT Drop(SOUI::IDataObject* data, DWORD keyState, SOUI::CPoint pt, SOUI::DROPEFFECT* effect) override;

    // Gives `swnd` of `host` a drop target for `handler`; the host's
    // dispatcher holds the only reference. False when it cannot.
    static bool Register(SOUI::ISwndContainer* host, SOUI::SWND swnd, IFileDropHandler* handler);

private:
    IFileDropHandler* m_handler;
};
