// The loader of modules that offer "GetExport" and "FreeExport", against the
// replacement review-invitation module.

#include <gtest/gtest.h>

#include "account/module_export.h"
#include "modules/tvly_module.h"

namespace {

std::wstring TvLYCalls(HMODULE module)
{
    auto read = reinterpret_cast<TvLYCallLogFn>(GetProcAddress(module, kTvLYCallLogExport));
    return read != nullptr ? read() : L"(no call log)";
}

} // namespace

TEST(ModuleExport, BindsBothExportsOnceAndReturnsTheInterface)
{
    ModuleExportHolder holder;
    holder.module = LoadLibraryW(L"tvly.dll");
    ASSERT_NE(holder.module, nullptr) << "libtvly.so missing beside the test program";

    ITvLYExport* first = GetModuleExport<ITvLYExport>(holder);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetModuleExport<ITvLYExport>(holder), first);
    EXPECT_EQ(holder.freeExport, GetProcAddress(holder.module, kTvLYFreeExport));
    ASSERT_NE(first->GetInvite(), nullptr);
    EXPECT_EQ(first->GetInviteState(), 0);
    first->GetInvite()->Close();
    reinterpret_cast<TvLYFreeExportFn>(holder.freeExport)();
    EXPECT_EQ(TvLYCalls(holder.module),
              L"GetExport()\nGetExport()\nExport.5()\nExport.6()\nExport.5()\nInvite.11()\nFreeExport()\n");
    FreeLibrary(holder.module);
}

TEST(ModuleExport, NothingWithoutAModuleOrItsExport)
{
    ModuleExportHolder none;
    EXPECT_EQ(GetModuleExport<ITvLYExport>(none), nullptr);
    EXPECT_FALSE(none.bound) << "nothing to look up";

    // The account module offers neither export.
    ModuleExportHolder other;
    other.module = LoadLibraryW(L"vip.dll");
    ASSERT_NE(other.module, nullptr);
    EXPECT_EQ(GetModuleExport<ITvLYExport>(other), nullptr);
    EXPECT_TRUE(other.bound);
    EXPECT_EQ(other.freeExport, nullptr);
    FreeLibrary(other.module);
}
