#include "crash/catch_helper_dll.h"

#include "win/message_box.h"

namespace {

void ShowFailure(const wchar_t* text) { MessageBoxW(nullptr, text, kCrashBoxTitle, MB_SYSTEMMODAL); }

} // namespace

CCatchHelperDll::CCatchHelperDll(const wchar_t* moduleName) : m_moduleName(moduleName) { Load(); }

CCatchHelperDll::~CCatchHelperDll() = default;

bool CCatchHelperDll::Load()
{
    m_module = LoadLibraryW(m_moduleName);
    if (m_module == nullptr) {
        ShowFailure(kCrashBoxNoModule);
        return false;
    }
    m_getMgr = reinterpret_cast<GetDumpCatchMgrFn>(GetProcAddress(m_module, kDumpCatchExport));
    if (m_getMgr == nullptr) {
        ShowFailure(kCrashBoxNoExport);
        return false;
    }
    m_mgr = m_getMgr();
    if (m_mgr == nullptr) {
        ShowFailure(kCrashBoxNullInterface);
        return false;
    }
    return true;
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
