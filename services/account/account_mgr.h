#pragma once
// The program's one way into the account module ("vip.dll"): a process-wide
// bridge created on first use, which loads the module, keeps the product's
// texts, hands out the module's sub-interfaces and builds the addresses of
// the account web pages. A module that cannot be loaded, lacks GetVIPExport
// or answers no export object ends the process (exit code -1) after the box
// "can't load vip".

#include <string>

#include "account/account_settings.h"
#include "modules/account_module.h"
#include "win/module.h"

class CBLLAccountMgr {
public:
    static CBLLAccountMgr* GetInstance();
    // Deletes the bridge (stops the usage log, releases and unloads the
    // module) and clears the global pointer; nothing when there is none.
    static void DestroyInstance();
    // Whether a bridge exists now; asking never creates one (the crash
    // report must not load the module again after shutdown).
    static bool Exists();
    // Set by Init; callers test it and skip Init when it is set. It goes with
    // the bridge, as a module loaded again knows nothing of an earlier Init.
    static bool IsAccountInitialised();

    CBLLAccountMgr(const CBLLAccountMgr&) = delete;
    CBLLAccountMgr& operator=(const CBLLAccountMgr&) = delete;

    // Keeps the texts and hands them to the module; always true.
    bool Init(const AccountInitTexts& texts);
    // The account start-up with the main window: Init (with an empty fourth
    // extra text) unless initialised, then the module learns the window and
    // the service address, and the usage log is set up when the module turns
    // it on. The module's answer: false to show the main window at once.
    bool Start(HWND mainWnd, const AccountInitTexts& texts);

    // The module's sub-interfaces; null once the module is unloaded.
    IBLLAccountWeb* GetWebApi();
    IBLLAccountProduct* GetProductInfo();
    IBLLAccountUpdate* GetUpdateInfo();
    IBLLAccountUser* GetUserInfo();
    IBLLAccountLog* GetLogSink();

    // The account web pages' addresses; empty once the module is unloaded.
    std::wstring GetLoginUrl();
    std::wstring GetUserCenterUrl();
    std::wstring GetAboutUrl();

    // Sign-in steps of the title bar: automatic sign-in at start-up (state
    // "1", then auto-login on), a new sign-in state with its flag, sign-out.
    void StartAutoLogin();
    void ChangeLoginState(const wchar_t* state, bool flag);
    void SignOut();

    // The texts Init kept.
    const AccountSettings& GetSettings() const { return m_settings; }
    void SetInternalName(const std::wstring& name) { m_settings.internalName = name; }
    bool IsAccountAvailable() const { return true; }
    // The web interface's 2nd, 3rd, 5th and 6th texts; empty once unloaded.
    std::wstring GetWebInfoText2();
    std::wstring GetWebInfoText3();
    std::wstring GetWebInfoText5();
    std::wstring GetWebInfoText6();
    // Releases the export object and unloads the module; the bridge then
    // answers null and empty texts.
    void Unload();

private:
    CBLLAccountMgr();
    ~CBLLAccountMgr();
    // The export object, asked of the module each time; null once unloaded.
    IBLLAccountExport* Export();
    std::wstring GetPageUrl(const wchar_t* path);
    std::wstring GetWebInfoText(const wchar_t* (IBLLAccountWeb::*text)(int));

    struct Holder {
        HMODULE module = nullptr;
        GetVIPExportFn getExport = nullptr;
    };
    Holder* m_holder = nullptr;
    AccountSettings m_settings;
};
