// SGlobalResHolder: four loaders of the right kinds; releasing the set takes
// their providers out of the application (before the application goes).
#include "res/global_res_holder.h"

#include "res_fixture.h"

namespace {

using GlobalResTest = ResTest;

TEST_F(GlobalResTest, LoadMakesFourLoadersOfTheirKinds)
{
    SGlobalResHolder holder;
    holder.Load(nullptr);
    ASSERT_TRUE(holder.GetSkinLoader() && holder.GetStyleLoader() && holder.GetColorLoader() &&
                holder.GetThemeStyleLoader());
    EXPECT_EQ(holder.GetSkinLoader()->GetKind(), SOUI_RES_SKIN);
    EXPECT_EQ(holder.GetStyleLoader()->GetKind(), SOUI_RES_STYLE);
    EXPECT_EQ(holder.GetColorLoader()->GetKind(), SOUI_RES_COLOR);
    EXPECT_EQ(holder.GetThemeStyleLoader()->GetKind(), SOUI_RES_THEME_STYLE);
    EXPECT_FALSE(holder.GetStringLoader()) << "the strings come with the UI definition";
    // A second load replaces the loaders.
    const auto first = holder.GetSkinLoader();
    holder.Load(nullptr);
    EXPECT_NE(holder.GetSkinLoader(), first);
}

TEST_F(GlobalResTest, ReleaseRemovesTheProviders)
{
    const std::wstring programOnly = L"UIDEF:XML_INIT";
    ASSERT_FALSE(app->HasResource(programOnly));
    SGlobalResHolder holder;
    holder.Load(nullptr);
    EXPECT_TRUE(app->HasResource(programOnly));
    holder.Release();
    EXPECT_FALSE(holder.GetSkinLoader());
    EXPECT_FALSE(app->HasResource(programOnly)) << "a provider of the set is still in the application";
}

// Replaced loaders take their providers with them too.
TEST_F(GlobalResTest, ReloadLeavesNoStrayProvider)
{
    const std::wstring programOnly = L"UIDEF:XML_INIT";
    SGlobalResHolder holder;
    holder.Load(nullptr);
    holder.Load(nullptr);
    holder.Release();
    EXPECT_FALSE(app->HasResource(programOnly));
}

} // namespace
