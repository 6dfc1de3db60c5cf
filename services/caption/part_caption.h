#pragma once
// SPartCaption: the code behind the main window's title bar ("part_caption").
// It shows the product's name, the sign-in button with the user's round head
// picture and the menu button; it answers the menu commands (the main window
// takes "Preferences" itself), opens the login and user-centre pages, shows
// the login error texts and runs the start-up: the animation's progress, the
// account module's start, showing the main window and the update check. The
// work of those duties is in files of their own beside this one
// (startup_sequence.h, update_launch.h, account_dialogs.h,
// community_page.h); this class calls it at its moments and keeps the state
// the title bar needs.
//
// The first half of the start-up runs in OnPartInit, inside the main
// window's WM_INITDIALOG; when the account module asks for the rest, it runs
// on the WM_CAPTION_STARTUP that OnPartInit posts, once the loop runs.
//
// The dialogs it shows run modal loops of their own, inside which messages
// reach the part again: the open login dialog and the open error tip are
// kept for exactly that.

#include <string>

#include "uikit/ctrl_part.h"

class CStartupAnimPipe;
class SDlgWke;

namespace SOUI {
class SDlgTipChina;
class SImageWndEx;
struct EventArgs;
} // namespace SOUI

class SPartCaption : public SOUI::ISCtrlPartHandler {
public:
    SPartCaption(SOUI::SHostWnd* host, SOUI::SCtrlPart* part);
    ~SPartCaption() override;

    void OnPartInit() override;
    void OnPartCommand(UINT notifyCode, UINT id, HWND control) override;
    LRESULT OnPartMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnPartCopyData(HWND sender, COPYDATASTRUCT* data) override;

    // Shows the login page modally; the dialog's end code.
    virtual INT_PTR ShowLoginDialog();
    // Shows the user centre modally; a page that signed the user out (-2)
    // signs out here too.
    virtual void ShowUserCenter();
    // The sign-in button and the head picture as the account module says.
    virtual void UpdateAccountArea();
    // Click of "btn_menu": opens the menu below the button.
    virtual bool OnMenuButton(SOUI::EventArgs* evt = nullptr);
    // Click of "btn_sign": login, the device-limit case, or the user centre.
    virtual bool OnSignButton(SOUI::EventArgs* evt = nullptr);

    // The second half of the start-up (WM_CAPTION_STARTUP).
    void RunStartupSequence();
    // Signs out and refreshes the account area before returning.
    void SignOut();
    // Shows the text of a login error code with "log in again" and "cancel";
    // true when the user chose to log in again. False at once for a code
    // without a text.
    bool ShowLoginError(int code);
    // Opens the community page (the built-in one for an empty address) in
    // the browser, signed on as the current user when there is one.
    void OpenCommunityPage(const std::wstring& url);

    // Kept for callers that nothing in the program has yet.
    void CheckUpdateManually();
    void OpenCommunityFromProduct();
    bool IsWebDialogOpen() const { return m_openWebDlg != nullptr; }
    void NoteLoginPageOpen();

    // The menu the menu button opens ("TYPE:name").
    void SetMenuResName(const std::wstring& name) { m_menuResName = name; }
    const std::wstring& GetMenuResName() const { return m_menuResName; }

    // Set once an update check has started the updater: closing then asks nothing.
    bool IsUpdateLaunched() const { return m_updateLaunched; }
    void SetUpdateLaunched(bool launched) { m_updateLaunched = launched; }

    // The open login dialog and login error tip, null when none.
    SDlgWke* GetOpenWebDialog() const { return m_openWebDlg; }
    SOUI::SDlgTipChina* GetOpenErrorTip() const { return m_openErrorTip; }

    // The start-up animation's channel (the program's one unless replaced;
    // null restores it).
    static void SetStartupPipe(CStartupAnimPipe* pipe);

protected:
    // The login page of the kind, recorded as the open web dialog while it runs.
    INT_PTR RunLoginDialog(int pageKind);
    // The user centre of the kind; a page that signed the user out signs out here too.
    void RunUserCenter(int pageKind);
    // A web page dialog of the kind, run over the modal stack's top window.
    static INT_PTR RunWebDialog(int pageKind);
    // The start-up's end: progress 100, the animation's exit, the window shown.
    void EndStartupAnimation();
    // Checks for an update; once the updater runs, the window closes.
    void CheckUpdateAndClose(bool manual);
    // The address of a product value ("jcurl", "squrl"), empty when none.
    static std::wstring ProductValue(const wchar_t* key);
    void OnUserChanged(WPARAM wParam, LPARAM lParam);
    void RunScript(HWND sender, const COPYDATASTRUCT* data);
    void RelayoutPart();
    HWND HostHwnd() const;

    SOUI::SWindow* m_title = nullptr;
    SOUI::SImageWndEx* m_head = nullptr;
    SOUI::SWindow* m_signButton = nullptr;
    SOUI::SWindow* m_menuButton = nullptr;
    SDlgWke* m_openWebDlg = nullptr;
    std::wstring m_menuResName;
    bool m_updateLaunched = false;
    SOUI::SDlgTipChina* m_openErrorTip = nullptr;
};
