#pragma once
// SPartCaptionOvs: the code behind the main window's title bar. For now only
// what the main window relies on: the menu resource it opens, the flag that
// says an update check started the updater, and the title text. The sign-in
// area, the menu commands, the start-up sequence and the update check come
// with the rest of the title bar.

#include <string>

#include "uikit/ctrl_part.h"

class SPartCaptionOvs : public SOUI::ISCtrlPartHandler {
public:
    SPartCaptionOvs(SOUI::SHostWnd* host, SOUI::SCtrlPart* part);
    ~SPartCaptionOvs() override = default;

    void OnPartInit() override;
    void OnPartCommand(UINT, UINT, HWND) override {}
    LRESULT OnPartMessage(UINT, WPARAM, LPARAM) override { return 0; }
    void OnPartCopyData(HWND, COPYDATASTRUCT*) override {}

    // The menu the menu button opens ("TYPE:name").
    void SetMenuResName(const std::wstring& name) { m_menuResName = name; }
    const std::wstring& GetMenuResName() const { return m_menuResName; }

    // Set once an update check has started the updater: closing then asks nothing.
    bool IsUpdateLaunched() const { return m_updateLaunched; }
    void SetUpdateLaunched(bool launched) { m_updateLaunched = launched; }

private:
    std::wstring m_menuResName;
    bool m_updateLaunched = false;
};
