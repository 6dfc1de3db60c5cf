#pragma once
// Loads the crash-catching module ("catchhelper.dll") and gets its manager.
// The constructor does the loading: when the module does not load, lacks its
// export or the export answers no manager, a system-modal box without owner
// says which, and the loader holds nothing. The destructor releases nothing,
// so the module stays loaded for the whole run.

#include "modules/crash_module.h"
#include "win/module.h"

// The boxes' title and texts (shown before any translation exists).
inline constexpr const wchar_t* kCrashBoxTitle = L"提示";
inline constexpr const wchar_t* kCrashBoxNoModule = L"无法加载DLL,catchhelper.dll";
inline constexpr const wchar_t* kCrashBoxNoExport = L"无法获取导出函数,getBLLDumpCatchMgrExportInterface";
inline constexpr const wchar_t* kCrashBoxNullInterface = L"函数返回空,getBLLDumpCatchMgrExportInterface";

class CCatchHelperDll {
public:
    // `moduleName` names the module to load; the boxes name "catchhelper.dll"
    // whatever it is (tests load failing variants under other names).
    explicit CCatchHelperDll(const wchar_t* moduleName = L"catchhelper.dll");
    CCatchHelperDll(const CCatchHelperDll&) = delete;
    CCatchHelperDll& operator=(const CCatchHelperDll&) = delete;

    // Releases nothing.
    virtual ~CCatchHelperDll();
    // Frees the module when loaded and clears everything; true.
    virtual bool Unload();
    // Unloads, then loads as the constructor does; false right after a
    // failure box, else whether there is a manager.
    virtual bool Reload();
    // True when nothing is loaded; otherwise frees the module, clears only
    // the handle and answers whether freeing succeeded.
    virtual bool FreeModule();
    // Clears everything without freeing; 0.
    virtual int Reset();
    // Frees the module when loaded and clears everything; 0.
    virtual int Release();

    IBLLDumpCatchMgr* Mgr() const { return m_mgr; }
    HMODULE Module() const { return m_module; }

private:
    // The three steps; false after the box of the one that failed.
    bool Load();
    void Clear();

    const wchar_t* m_moduleName;
    HMODULE m_module = nullptr;
    GetDumpCatchMgrFn m_getMgr = nullptr;
    IBLLDumpCatchMgr* m_mgr = nullptr;
};
