// The review-invitation loader against the replacement module beside this
// test program, and in a probe program without it.

#include <gtest/gtest.h>

#include "env_override.h"
#include "module_probe.h"
#include "review/tvly_export_mgr.h"

namespace {

// The module's calls so far; `module` is a load of the test's own, which
// keeps the module (and its log) in memory after the loader unloads it.
std::wstring TvLYCalls(HMODULE module)
{
    auto read = reinterpret_cast<TvLYCallLogFn>(GetProcAddress(module, kTvLYCallLogExport));
    return read != nullptr ? read() : L"(no call log)";
}

} // namespace

TEST(TvLYExportMgr, ForwardsToTheInterfaceAndEndsTheInvitationBeforeUnloading)
{
    HMODULE own = LoadLibraryW(L"tvly.dll");
    ASSERT_NE(own, nullptr) << "libtvly.so missing beside the test program";
    const std::wstring before = TvLYCalls(own);

    CTvLYExportMgr* mgr = CTvLYExportMgr::GetInstance();
    EXPECT_EQ(CTvLYExportMgr::GetInstance(), mgr);
    ITvLYExport* e = mgr->GetExport();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e, reinterpret_cast<TvLYGetExportFn>(GetProcAddress(own, kTvLYGetExport))());
    EXPECT_NE(mgr->GetInvite(), nullptr);
    EXPECT_EQ(mgr->GetInviteState(), 0);
    const std::wstring used = TvLYCalls(own);
    EXPECT_EQ(used.substr(before.size()),
              L"GetExport()\nGetExport()\nGetExport()\nExport.5()\nGetExport()\nExport.6()\n");

    CTvLYExportMgr::DestroyInstance();
    EXPECT_EQ(TvLYCalls(own).substr(used.size()), L"GetExport()\nExport.5()\nExport.5()\nInvite.11()\nFreeExport()\n");
    FreeLibrary(own);
}

TEST(TvLYExportMgr, ALoaderNeverUsedLoadsNothingAndUnloadsNothing)
{
    HMODULE own = LoadLibraryW(L"tvly.dll");
    ASSERT_NE(own, nullptr);
    const std::wstring before = TvLYCalls(own);
    CTvLYExportMgr::GetInstance();
    CTvLYExportMgr::DestroyInstance();
    EXPECT_EQ(TvLYCalls(own), before);
    FreeLibrary(own);
}

TEST(TvLYExportMgr, AMissingModuleShowsTheBoxAndExitsWithMinusOne)
{
    // Without a display the box goes to standard error, which the probe
    // joins to its output.
    EnvOverride noDisplay("DISPLAY", "");
    for (bool withModule : {false, true}) {
        SCOPED_TRACE(withModule ? "with the module" : "without the module");
        const ProbeRun run = RunProbeBesideModule("review_probe", withModule ? "libtvly.so" : nullptr, "libtvly.so");
        ASSERT_TRUE(run.started);
        EXPECT_EQ(run.output, withModule ? "export ready\n" : "Tip: can't load tvly\n");
        EXPECT_EQ(run.exitCode, withModule ? 0 : 255);
    }
}
