#pragma once
// The program's one way into the account module ("vip.dll"): a process-wide
// bridge created on first use, which loads the module and hands out its
// sub-interfaces. A missing module ends the process (exit code -1) after the
// box "can't load vip".

#include <string>

#include "modules/account_module.h"
#include "win/module.h"

class CBLLAccountMgr {
public:
    static CBLLAccountMgr* GetInstance();
    // Deletes the bridge (stops the usage log, releases and unloads the
    // module) and clears the global pointer; nothing when there is none.
    static void DestroyInstance();
    static bool Exists();

    CBLLAccountMgr(const CBLLAccountMgr&) = delete;
    CBLLAccountMgr& operator=(const CBLLAccountMgr&) = delete;

    IBLLAccountWeb* GetWebApi();
    IBLLAccountProduct* GetProductInfo();
    IBLLAccountUpdate* GetUpdateInfo();
    IBLLAccountUser* GetUserInfo();
    IBLLAccountLog* GetLogSink();

private:
    CBLLAccountMgr();
    ~CBLLAccountMgr();
    // The export object, asked of the module each time; null without one.
    IBLLAccountExport* Export();

    struct Holder {
        HMODULE module = nullptr;
        GetVIPExportFn getExport = nullptr;
    };
    Holder* m_holder = nullptr;
};
