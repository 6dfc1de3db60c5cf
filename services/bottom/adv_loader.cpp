/*
 * Loads the ad module and binds its four exports. Any failure shows a translated box and ends the
 * process, so a loader that finishes constructing holds the module and all four functions. The
 * destructor calls the first release export before unloading the module.
 */
#include "bottom/adv_loader.h"

#include "ui/tr_text.h"
#include "win/message_box.h"
#include "win/process.h"

namespace {

// The box has no owner window and is system-modal; after it is closed the process exits with code
// 0.
[[noreturn]] void ExitAfterBox(const wchar_t* text)
{
    MessageBoxW(nullptr, TrText(text).c_str(), TrText(L"提示").c_str(), MB_SYSTEMMODAL);
    ExitProcess(0);
}

template <typename Fn>
Fn Bind(HMODULE module, const char* name)
{
    FARPROC address = GetProcAddress(module, name);
    if (address == nullptr)
        ExitAfterBox(L"error:can't get adv function,,please reinstall");
    return reinterpret_cast<Fn>(address);
}

} // namespace

CBLLAdvertiseMgrLoader::CBLLAdvertiseMgrLoader()
{
    m_module = LoadLibraryW(L".\\adv.dll");
    if (m_module == nullptr)
        ExitAfterBox(L"error:can't load adv,please reinstall");
    m_get = Bind<GetAdvMgrFn>(m_module, kAdvGetExport);
    m_get2 = Bind<GetAdvMgrFn>(m_module, kAdvGetExport2);
    m_release = Bind<ReleaseAdvMgrFn>(m_module, kAdvReleaseExport);
    m_release2 = Bind<ReleaseAdvMgrFn>(m_module, kAdvReleaseExport2);
}

CBLLAdvertiseMgrLoader::~CBLLAdvertiseMgrLoader()
{
    if (m_release != nullptr)
        m_release();
    if (m_module != nullptr)
        FreeLibrary(m_module);
    m_module = nullptr;
}

IBLLAdvertiseMgr* CBLLAdvertiseMgrLoader::CreateMgr() const { return m_get != nullptr ? m_get() : nullptr; }
