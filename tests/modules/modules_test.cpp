// The helper modules the program ships: each answers every export the
// program binds, with the interface the program expects of it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "modules/account_module.h"
#include "modules/adv_module.h"
#include "modules/crash_module.h"
#include "web/wke_engine.h"
#include "win/message_box.h"
#include "win/module.h"

namespace {

// Records a non-fatal failure when the library cannot be loaded but still returns the null handle,
// so each caller stops with its own ASSERT_NE on it.
HMODULE Load(const wchar_t* name)
{
    HMODULE module = LoadLibraryW(name);
    EXPECT_NE(module, nullptr) << "missing beside the test program";
    return module;
}

} // namespace

TEST(HelperModules, WebEngineExportsEveryBoundFunctionAndLoadsWithoutBoxes)
{
    HMODULE node = Load(L"node.dll");
    ASSERT_NE(node, nullptr);
// WKE_CHECK turns each entry of the two function lists into one lookup by exported name, with the
// name in the failure message; each entry's result and params are ignored.
#define WKE_CHECK(result, name, params) EXPECT_NE(GetProcAddress(node, #name), nullptr) << #name;
    WKE_INIT_API(WKE_CHECK)
    WKE_API_LIST(WKE_CHECK)
#undef WKE_CHECK
    FreeLibrary(node);

    // Without a display the engine makes no views (and loads no pages).
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    // Boxes raised while the engine loads and turns on high-DPI support are recorded rather than
    // shown, so an empty list afterwards means none came up.
    win::StartMessageBoxRecording();
    EXPECT_TRUE(LoadWkeEngine());
    WkeEnableHighDPISupport();
    EXPECT_TRUE(win::StopMessageBoxRecording().empty());
    EXPECT_EQ(Wke().wkeCreateWebView(), nullptr);
    // Shuts down twice in a row to exercise a repeated shutdown; after that the bound table's
    // wkeShutdown entry reads null.
    WkeShutdown();
    WkeShutdown();
    EXPECT_EQ(Wke().wkeShutdown, nullptr);
}

TEST(HelperModules, CrashModuleKeepsTheObserversItIsGiven)
{
    // Binds the crash module's export by name; iface is read only once the result is Ok.
    const win::ModuleInterface bound = win::GetModuleInterface(L"catchhelper.dll", kDumpCatchExport);
    ASSERT_EQ(bound.result, win::ModuleBind::Ok);
    auto* mgr = static_cast<IBLLDumpCatchMgr*>(bound.iface);
    ASSERT_NE(mgr->GetRegistry(), nullptr);
    // The module keeps the observer until the process ends (and calls it
    // should a later test crash), so it lives as long.
    static struct Observer : CDumpCatchObserverBase {
        int OnDumpCatch(EXCEPTION_POINTERS*, const char*) override { return 1; }
    } observer;
    // The registry takes a pointer, so the observer is a function-local static that lives until
    // the process ends.
    mgr->GetRegistry()->Register(&observer);
}

TEST(HelperModules, AccountModuleHasNobodySignedInAndBuildsPageAddresses)
{
    const win::ModuleInterface bound = win::GetModuleInterface(L"vip.dll", kAccountExport);
    ASSERT_EQ(bound.result, win::ModuleBind::Ok);
    auto* account = static_cast<IBLLAccountExport*>(bound.iface);
    for (const void* sub :
         {static_cast<const void*>(account->GetWebApi()), static_cast<const void*>(account->GetProductInfo()),
          static_cast<const void*>(account->GetUpdateInfo()), static_cast<const void*>(account->GetUserInfo()),
          static_cast<const void*>(account->GetLogSink())})
        EXPECT_NE(sub, nullptr);
    EXPECT_STREQ(account->GetUserInfo()->GetUserId(), L"");
    EXPECT_FALSE(account->GetUserInfo()->IsSignedIn());
    EXPECT_STREQ(account->GetProductInfo()->GetSiteUrl(), L"") << "the program's own page is used";
    EXPECT_STREQ(account->GetProductInfo()->GetLogSwitch(), L"0") << "no usage records leave the machine";
    // The JSON query is percent-encoded and appended after the base and the path; for example {
    // becomes %7B, each " becomes %22, : becomes %3A and } becomes %7D, which gives
    // %7B%22u_id%22%3A%22%22%7D.
    EXPECT_STREQ(account->GetWebApi()->BuildPageUrl(L"{\"u_id\":\"\"}", L"Index/UserLogin/About?", L"https://a.test/"),
                 L"https://a.test/Index/UserLogin/About?%7B%22u_id%22%3A%22%22%7D")
        << "the query percent-encoded";
}

TEST(HelperModules, AdModuleExportsItsFourFunctionsAndReleasesItsManager)
{
    HMODULE adv = Load(L"adv.dll");
    ASSERT_NE(adv, nullptr);
    for (const char* name : {kAdvGetExport, kAdvGetExport2, kAdvReleaseExport, kAdvReleaseExport2})
        EXPECT_NE(GetProcAddress(adv, name), nullptr) << name;
    // Each export is cast to the function type the program calls it through, so these typedefs
    // must match the module's signatures.
    auto get = reinterpret_cast<GetAdvMgrFn>(GetProcAddress(adv, kAdvGetExport));
    auto release = reinterpret_cast<ReleaseAdvMgrFn>(GetProcAddress(adv, kAdvReleaseExport));
    IBLLAdvertiseMgr* mgr = get();
    ASSERT_NE(mgr, nullptr);
    mgr->SetUserId(L"");
    // After a release, get() hands out a new manager, so get and release can be paired again; the
    // second release frees that one before the library is unloaded.
    release();
    EXPECT_NE(get(), nullptr) << "a new manager after a release";
    release();
    FreeLibrary(adv);
}
