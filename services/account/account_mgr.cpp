#include "account/account_mgr.h"

#include "win/message_box.h"
#include "win/process.h"

namespace {

CBLLAccountMgr* g_accountMgr = nullptr;

constexpr int kMissingModuleExitCode = -1;

} // namespace

CBLLAccountMgr* CBLLAccountMgr::GetInstance()
{
    if (g_accountMgr == nullptr)
        g_accountMgr = new CBLLAccountMgr;
    return g_accountMgr;
}

void CBLLAccountMgr::DestroyInstance()
{
    delete g_accountMgr;
    g_accountMgr = nullptr;
}

bool CBLLAccountMgr::Exists() { return g_accountMgr != nullptr; }

CBLLAccountMgr::CBLLAccountMgr()
{
    HMODULE module = LoadLibraryW(L"vip.dll");
    if (module == nullptr) {
        MessageBoxW(nullptr, L"can't load vip", L"Tip", MB_SYSTEMMODAL);
        ExitProcess(static_cast<UINT>(kMissingModuleExitCode));
    }
    m_holder = new Holder{module, nullptr};
}

CBLLAccountMgr::~CBLLAccountMgr()
{
    if (m_holder == nullptr)
        return;
    if (IBLLAccountLog* log = GetLogSink())
        log->Stop();
    if (IBLLAccountExport* e = Export())
        e->Release();
    FreeLibrary(m_holder->module);
    delete m_holder;
    m_holder = nullptr;
}

IBLLAccountExport* CBLLAccountMgr::Export()
{
    if (m_holder == nullptr)
        return nullptr;
    if (m_holder->getExport == nullptr)
        m_holder->getExport = reinterpret_cast<GetVIPExportFn>(GetProcAddress(m_holder->module, kAccountExport));
    // A module without the export answers nothing rather than crashing.
    return m_holder->getExport != nullptr ? m_holder->getExport() : nullptr;
}

IBLLAccountWeb* CBLLAccountMgr::GetWebApi()
{
    IBLLAccountExport* e = Export();
    return e != nullptr ? e->GetWebApi() : nullptr;
}

IBLLAccountProduct* CBLLAccountMgr::GetProductInfo()
{
    IBLLAccountExport* e = Export();
    return e != nullptr ? e->GetProductInfo() : nullptr;
}

IBLLAccountUpdate* CBLLAccountMgr::GetUpdateInfo()
{
    IBLLAccountExport* e = Export();
    return e != nullptr ? e->GetUpdateInfo() : nullptr;
}

IBLLAccountUser* CBLLAccountMgr::GetUserInfo()
{
    IBLLAccountExport* e = Export();
    return e != nullptr ? e->GetUserInfo() : nullptr;
}

IBLLAccountLog* CBLLAccountMgr::GetLogSink()
{
    IBLLAccountExport* e = Export();
    return e != nullptr ? e->GetLogSink() : nullptr;
}
