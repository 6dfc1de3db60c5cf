#pragma once
// A drop target that writes down every call it gets ("<name> enter <files>",
// "<name> over", "<name> leave", "<name> drop <paths>"), taking every drag as
// a link, as the program's file targets do.

#include <string>
#include <vector>

#include "soui/drop_target.h"

class RecordingTarget : public SOUI::TObjRefImpl<SOUI::IDropTarget> {
public:
    RecordingTarget(std::vector<std::wstring>& log, std::wstring name) : m_log(log), m_name(std::move(name)) {}

    HRESULT DragEnter(SOUI::IDataObject* data, DWORD, SOUI::CPoint, SOUI::DROPEFFECT* effect) override
    {
        std::vector<std::wstring> files;
        SOUI::GetDropFiles(data, files);
        m_log.push_back(m_name + L" enter " + std::to_wstring(files.size()));
        *effect = SOUI::DROPEFFECT_LINK;
        return S_OK;
    }
    HRESULT DragOver(DWORD, SOUI::CPoint, SOUI::DROPEFFECT* effect) override
    {
        m_log.push_back(m_name + L" over");
        *effect = SOUI::DROPEFFECT_LINK;
        return S_OK;
    }
    HRESULT DragLeave() override
    {
        m_log.push_back(m_name + L" leave");
        return S_OK;
    }
    HRESULT Drop(SOUI::IDataObject* data, DWORD, SOUI::CPoint, SOUI::DROPEFFECT* effect) override
    {
        std::vector<std::wstring> files;
        if (!SOUI::GetDropFiles(data, files)) {
            m_log.push_back(m_name + L" drop nothing");
            return S_FALSE;
        }
        std::wstring line = m_name + L" drop";
        for (const std::wstring& f : files)
            line += L" " + f;
        m_log.push_back(line);
        *effect = SOUI::DROPEFFECT_LINK;
        return S_OK;
    }

private:
    std::vector<std::wstring>& m_log;
    std::wstring m_name;
};
