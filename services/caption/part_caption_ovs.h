#pragma once
// SPartCaptionOvs: the code behind the main window's title bar. For now only
// what the main window relies on: the title text, the menu its menu button
// opens (the main window answers "Preferences" itself), and the flag that
// says an update check started the updater. The sign-in area, the other menu
// commands, the start-up sequence and the update check come with the rest of
// the title bar.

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

    // Opens the menu below the menu button; the choice goes to the main
    // window as WM_COMMAND.
    void OnMenuButton();

private:
    std::wstring m_menuResName;
    bool m_updateLaunched = false;
};
