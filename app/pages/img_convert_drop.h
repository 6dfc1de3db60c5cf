#pragma once
// The conversion list's drop target: a drag of files shows the link cursor,
// and a drop hands the files to the page. Registered with the list's
// container, which keeps the only reference.

#include <functional>
#include <string>
#include <vector>

#include "soui/drop_target.h"

class CListDropTarget : public SOUI::TObjRefImpl<SOUI::IDropTarget> {
public:
    using DropFn = std::function<void(const std::vector<std::wstring>&)>;
    explicit CListDropTarget(DropFn onDrop) : m_onDrop(std::move(onDrop)) {}

    HRESULT DragEnter(SOUI::IDataObject*, DWORD, SOUI::CPoint, SOUI::DROPEFFECT* effect) override;
    HRESULT DragOver(DWORD, SOUI::CPoint, SOUI::DROPEFFECT* effect) override;
    HRESULT DragLeave() override { return S_OK; }
    // S_FALSE for a drag that carries no file.
    HRESULT Drop(SOUI::IDataObject* data, DWORD, SOUI::CPoint, SOUI::DROPEFFECT* effect) override;

private:
    DropFn m_onDrop;
};
