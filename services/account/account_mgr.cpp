/*
 * The bridge is a singleton created on first use and held in an atomic pointer, beside an atomic
 * flag that records whether Init has run. The constructor loads "vip.dll" and checks its export
 * getter, or else ends the process. Every accessor asks that getter anew through Export, so after
 * Unload each one answers null or empty text. Start runs Init when it has not yet run, hands the
 * module the window and the service address, and may switch the usage log on. Page addresses come
 * from the module, built from a JSON query that carries the user id and the theme.
 */
#include "account/account_mgr.h"

#include <atomic>
#include <cwchar>

#include "account/account_page_query.h"
#include "uikit/theme_style.h"
#include "win/message_box.h"
#include "win/process.h"

namespace {

// The crash report asks Exists from whatever thread failed.
std::atomic<CBLLAccountMgr*> g_accountMgr{nullptr};
// Cleared by the destructor, so a bridge created later reports false until its own Init runs.
std::atomic<bool> g_accountInitialised{false};

// Passed as UINT, this becomes 0xFFFFFFFF.
constexpr int kMissingModuleExitCode = -1;

[[noreturn]] void CannotLoadModule()
{
    MessageBoxW(nullptr, L"can't load vip", L"Tip", MB_SYSTEMMODAL);
    ExitProcess(static_cast<UINT>(kMissingModuleExitCode));
}

// Constructing a std::wstring from null is undefined, so a null text from the module becomes empty
// here.
std::wstring Copy(const wchar_t* text) { return text != nullptr ? text : L""; }

} // namespace

CBLLAccountMgr* CBLLAccountMgr::GetInstance()
{
    if (g_accountMgr.load() == nullptr)
        g_accountMgr.store(new CBLLAccountMgr);
    return g_accountMgr.load();
}

// The pointer is cleared before the delete, so Exists already answers false while the destructor
// runs.
void CBLLAccountMgr::DestroyInstance() { delete g_accountMgr.exchange(nullptr); }

bool CBLLAccountMgr::Exists() { return g_accountMgr.load() != nullptr; }

bool CBLLAccountMgr::IsAccountInitialised() { return g_accountInitialised.load(); }

CBLLAccountMgr::CBLLAccountMgr()
{
    HMODULE module = LoadLibraryW(L"vip.dll");
    if (module == nullptr)
        CannotLoadModule();
    // Without its export object the module is as good as missing: every
    // later use would have nothing to call.
    auto getExport = reinterpret_cast<GetVIPExportFn>(GetProcAddress(module, kAccountExport));
    // The getter is called here only to check its answer; Export calls it again on every later
    // use.
    if (getExport == nullptr || getExport() == nullptr)
        CannotLoadModule();
    m_holder = new Holder{module, getExport};
}

CBLLAccountMgr::~CBLLAccountMgr()
{
    if (m_holder != nullptr) {
        // The log has to be stopped before Unload, because GetLogSink reaches the module only
        // while m_holder is set.
        if (IBLLAccountLog* log = GetLogSink())
            log->Stop();
        Unload();
    }
    g_accountInitialised.store(false);
}

void CBLLAccountMgr::Unload()
{
    if (m_holder == nullptr)
        return;
    // The export object is released while its module is still loaded, and only then is the library
    // freed.
    if (IBLLAccountExport* e = Export())
        e->Release();
    FreeLibrary(m_holder->module);
    delete m_holder;
    m_holder = nullptr;
}

IBLLAccountExport* CBLLAccountMgr::Export() { return m_holder != nullptr ? m_holder->getExport() : nullptr; }

bool CBLLAccountMgr::Init(const AccountInitTexts& texts)
{
    // The flag is set first, so it holds even when the module answers no export object.
    g_accountInitialised.store(true);
    m_settings = texts.settings;
    if (IBLLAccountExport* e = Export()) {
        e->Prepare();
        e->SetConfigPath(texts.configIniPath.c_str());
    }
    if (IBLLAccountProduct* product = GetProductInfo())
        product->SetProductPageUrl(m_settings.productPageUrl.c_str());
    if (IBLLAccountExport* e = Export()) {
        e->Setup(m_settings.code1.c_str(), m_settings.code2.c_str(), m_settings.code3.c_str(),
                 m_settings.appSecret.c_str(), m_settings.appBaseUrl.c_str(), 1, m_settings.extra4.c_str());
    }
    return true;
}

bool CBLLAccountMgr::Start(HWND mainWnd, const AccountInitTexts& texts)
{
    if (!IsAccountInitialised()) {
        // A copy with the fourth extra text cleared; Init keeps that copy in m_settings, while the
        // caller's texts keep theirs.
        AccountInitTexts first = texts;
        first.settings.extra4.clear();
        Init(first);
    }
    if (IBLLAccountExport* e = Export()) {
        e->SetMainWnd(mainWnd);
        // The service address is taken from the texts passed now, not from m_settings, so a caller
        // that initialised earlier still sets the current address.
        e->SetServiceUrl(texts.settings.serviceBaseUrl.c_str(), 0);
    }

    bool answer = false;
    IBLLAccountWeb* web = GetWebApi();
    IBLLAccountProduct* product = GetProductInfo();
    // Without both interfaces the answer stays false, and the main window is shown at once.
    if (web != nullptr && product != nullptr)
        answer = product->UseStartupSequence(web->GetStartupValue(0));

    // Only the module's exact "1" turns usage records on.
    const wchar_t* logSwitch = product != nullptr ? product->GetLogSwitch() : nullptr;
    if (logSwitch != nullptr && std::wcscmp(logSwitch, L"1") == 0) {
        if (IBLLAccountLog* log = GetLogSink()) {
            log->SetProductId(texts.settings.productId.c_str());
            log->SetAppKey(texts.settings.appKey.c_str());
            log->Start();
            log->SetMode(0);
        }
    }
    return answer;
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

std::wstring CBLLAccountMgr::GetPageUrl(const wchar_t* path)
{
    IBLLAccountUser* user = GetUserInfo();
    // With no user interface the id is empty, and the query still carries the theme.
    const std::wstring query =
        BuildAccountPageQuery(user != nullptr ? Copy(user->GetUserId()) : L"", SOUI::GetThemeName());
    IBLLAccountWeb* web = GetWebApi();
    if (web == nullptr)
        return L"";
    // The base address is the one Init kept, so it is empty before Init. Each path passed in ends
    // in '?', ready for the query.
    return Copy(web->BuildPageUrl(query.c_str(), path, m_settings.appBaseUrl.c_str()));
}

std::wstring CBLLAccountMgr::GetLoginUrl() { return GetPageUrl(L"Index/UserLogin/DoMergeLogin?"); }

std::wstring CBLLAccountMgr::GetUserCenterUrl() { return GetPageUrl(L"Index/UserLogin/UserCenterNew?"); }

std::wstring CBLLAccountMgr::GetAboutUrl() { return GetPageUrl(L"Index/UserLogin/About?"); }

void CBLLAccountMgr::StartAutoLogin()
{
    if (IBLLAccountUser* user = GetUserInfo()) {
        user->SetLoginState(L"1");
        user->SetAutoLogin(true);
    }
}

void CBLLAccountMgr::ChangeLoginState(const wchar_t* state, bool flag)
{
    if (IBLLAccountUser* user = GetUserInfo()) {
        user->SetLoginState(state);
        user->SetLoginFlag(flag);
    }
}

void CBLLAccountMgr::SignOut()
{
    if (IBLLAccountUser* user = GetUserInfo())
        user->SignOut();
}

// A member pointer lets the four text getters share one null check; each is asked with argument 0.
std::wstring CBLLAccountMgr::GetWebInfoText(const wchar_t* (IBLLAccountWeb::*text)(int))
{
    IBLLAccountWeb* web = GetWebApi();
    return web != nullptr ? Copy((web->*text)(0)) : L"";
}

std::wstring CBLLAccountMgr::GetWebInfoText2() { return GetWebInfoText(&IBLLAccountWeb::GetInfoText2); }

std::wstring CBLLAccountMgr::GetWebInfoText3() { return GetWebInfoText(&IBLLAccountWeb::GetInfoText3); }

std::wstring CBLLAccountMgr::GetWebInfoText5() { return GetWebInfoText(&IBLLAccountWeb::GetInfoText5); }

std::wstring CBLLAccountMgr::GetWebInfoText6() { return GetWebInfoText(&IBLLAccountWeb::GetInfoText6); }
