#pragma once
// SMsgMain: the main window's messages and events. It takes file drops for
// its pages, drives the pages' refresh timer, relays the engine's messages
// to its parts (the current page answers them), counts the requests to show the
// "please wait" overlay, runs the preferences and decides how the program
// closes: after a question, at once when idle, or once a running batch has
// stopped.

#include <functional>

#include "main_wnd/ui_main.h"
#include "shell/app_shell.h"

class CImgParam;

class SMsgMain : public SUiMain, public IMainWnd {
public:
    // Runs the preferences over the owner; 1 when they were saved.
    using SettingsRunner = std::function<int(HWND owner, CImgParam& param)>;

    SMsgMain();
    ~SMsgMain() override = default;

    // The close decision, from the close button and WM_CLOSE.
    void OnClose();

    bool ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    // IMainWnd
    HWND GetHwnd() override { return m_hWnd; }
    void SetToolTip(HWND window, HWND tooltip) override;

    int GetOverlayCount() const { return m_overlayCount; }
    // Puts the overlay in the state the count asks for, when that is the
    // wanted one: shown over the window's rectangle for one request, hidden
    // for none; any other count or wish changes nothing.
    void UpdateOverlay(bool visible);
    bool IsCloseConfirmed() const { return m_closeConfirmed; }
    bool IsInitialised() const { return m_initialised; }
    // Replaces how the preferences are shown (null: the settings dialog).
    void SetSettingsRunner(SettingsRunner runner) { m_runSettings = std::move(runner); }

protected:
    bool OnEvent(SOUI::EventArgs& evt) override;

private:
    void ShowOverlay();
    void HideOverlay();
    void OnSettings();
    void OnSize(WPARAM type);

    int m_overlayCount = 0;
    bool m_closeConfirmed = false;
    bool m_initialised = false;
    bool m_asking = false;
    SettingsRunner m_runSettings;
};
