/*
 * Binds a named module's dump-catch export and manager interface through win::GetModuleInterface
 * and keeps the module handle, export and manager, showing a system-modal box on failure. Unload
 * and Release free the module and clear all three values. Reset forgets them without freeing.
 * FreeModule frees and clears only the handle, so the export and manager stay set after it.
 */
#include "crash/catch_helper_dll.h"

#include "win/message_box.h"

namespace {

void ShowFailure(const wchar_t* text) { MessageBoxW(nullptr, text, kCrashBoxTitle, MB_SYSTEMMODAL); }

} // namespace

CCatchHelperDll::CCatchHelperDll(const wchar_t* moduleName) : m_moduleName(moduleName) { Load(); }

CCatchHelperDll::~CCatchHelperDll() = default;

bool CCatchHelperDll::Load()
{
    // All three bind results are stored whatever the outcome, before the switch decides between
    // true and false.
    const win::ModuleInterface bound = win::GetModuleInterface(m_moduleName, kDumpCatchExport);
    m_module = bound.module;
    m_getMgr = reinterpret_cast<GetDumpCatchMgrFn>(bound.exportFunction);
    m_mgr = static_cast<IBLLDumpCatchMgr*>(bound.iface);
    switch (bound.result) {
    case win::ModuleBind::Ok:
        return true;
    case win::ModuleBind::MissingModule:
        ShowFailure(kCrashBoxNoModule);
        break;
    case win::ModuleBind::MissingExport:
        ShowFailure(kCrashBoxNoExport);
        break;
    case win::ModuleBind::NullInterface:
        ShowFailure(kCrashBoxNullInterface);
        break;
    }
    return false;
}

void CCatchHelperDll::Clear()
{
    m_module = nullptr;
    m_getMgr = nullptr;
    m_mgr = nullptr;
}

bool CCatchHelperDll::Unload()
{
    Release();
    return true;
}

bool CCatchHelperDll::Reload()
{
    Unload();
    if (!Load())
        return false;
    return m_mgr != nullptr;
}

bool CCatchHelperDll::FreeModule()
{
    if (m_module == nullptr)
        return true;
    // The handle is cleared even when freeing fails, so a second call answers true.
    const bool freed = ::FreeLibrary(m_module) != FALSE;
    m_module = nullptr;
    return freed;
}

int CCatchHelperDll::Reset()
{
    Clear();
    return 0;
}

int CCatchHelperDll::Release()
{
    if (m_module != nullptr)
        ::FreeLibrary(m_module);
    Clear();
    return 0;
}
