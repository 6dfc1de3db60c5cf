// SSouiResourceLoader: each kind hands its own element of a definition to the
// matching pool, and nothing else; bad names and missing parts load nothing.
#include "res/soui_resource_loader.h"

#include "res_fixture.h"
#include "uikit/theme_style.h"

namespace {

// One definition with an entry of every kind, each named "t_<kind>".
constexpr const char* kAllKinds = R"(<UIDEF>
  <style><class name="t_style" colorText="#123456"/></style>
  <themeStyle>
    <style theme="dark"><class name="t_theme" tag="dark"/></style>
    <style theme="default"><class name="t_theme" tag="default"/></style>
  </themeStyle>
  <skin><colorrect name="t_skin" normal="#FF0000"/></skin>
  <color><c name="t_color" value="#102030"/></color>
  <string><s name="t_string" value="hello"/></string>
</UIDEF>)";

class LoaderTest : public ResTest {
protected:
    void SetUp() override
    {
        ResTest::SetUp();
        memory->Set(L"UIDEFGLOBAL", L"all", kAllKinds);
    }
    // Which of the five entries the UI definition now has, in kind order.
    std::vector<bool> Present()
    {
        SOUI::SUiDef& def = app->GetUiDef();
        COLORREF c = 0;
        std::wstring s;
        return {!def.GetStyle(L"t_style").empty(), !def.GetStyle(L"t_theme").empty(), def.GetSkin(L"t_skin") != nullptr,
                def.GetColor(L"t_color", c), def.GetString(L"t_string", s)};
    }
};

TEST_F(LoaderTest, EachKindFeedsItsOwnPool)
{
    for (int kind = SOUI_RES_STYLE; kind <= SOUI_RES_STRING; ++kind) {
        TearDown();
        SetUp();
        SSouiResourceLoader loader(kind);
        EXPECT_EQ(loader.Load(nullptr, L"UIDEFGLOBAL:all"), 1) << kind;
        std::vector<bool> want(5, false);
        want[kind] = true;
        EXPECT_EQ(Present(), want) << "kind " << kind;
    }
}

TEST_F(LoaderTest, ThemeStyleTakesTheCurrentThemesGroup)
{
    ASSERT_EQ(SOUI::GetThemeName(), L"default");
    SSouiResourceLoader loader(SOUI_RES_THEME_STYLE);
    ASSERT_EQ(loader.Load(nullptr, L"UIDEFGLOBAL:all"), 1);
    EXPECT_STREQ(app->GetUiDef().GetStyle(L"t_theme").attribute("tag").value(), "default");
}

TEST_F(LoaderTest, BadNamesAndMissingPartsLoadNothing)
{
    memory->Set(L"UIDEFGLOBAL", L"no_skin", "<UIDEF><color><c name=\"t_color\" value=\"#102030\"/></color></UIDEF>");
    memory->Set(L"UIDEFGLOBAL", L"broken", "<UIDEF><skin>");
    const wchar_t* names[] = {
        L"UIDEFGLOBAL",           // no colon
        L"UIDEFGLOBAL:all:extra", // two colons
        L":all",                  // no type
        L"UIDEFGLOBAL:",          // no name
        L"UIDEFGLOBAL:missing",   // no such resource
        L"UIDEFGLOBAL:broken",    // not XML
        L"UIDEFGLOBAL:no_skin",   // no element of the kind
    };
    for (const wchar_t* name : names) {
        SSouiResourceLoader loader(SOUI_RES_SKIN);
        EXPECT_EQ(loader.Load(nullptr, name), 0) << SOUI::S_W2U8(name);
    }
    EXPECT_EQ(app->GetUiDef().GetSkin(L"t_skin"), nullptr);
}

// The loader reads the program's own resources through a provider of its own,
// which it adds once and takes away when it goes.
TEST_F(LoaderTest, OwnProviderComesAndGoesWithTheLoader)
{
    const std::wstring programOnly = L"UIDEF:XML_INIT";
    ASSERT_FALSE(app->HasResource(programOnly));
    {
        SSouiResourceLoader loader(SOUI_RES_STRING);
        loader.Load(nullptr, L"UIDEFGLOBAL:all");
        SOUI::IResProvider* provider = loader.GetProvider();
        ASSERT_NE(provider, nullptr);
        EXPECT_TRUE(app->HasResource(programOnly));
        EXPECT_TRUE(app->HasResource(L"PNG:Drop_bkg")) << "the pictures are the program's too";
        loader.Load(nullptr, L"UIDEFGLOBAL:all");
        EXPECT_EQ(loader.GetProvider(), provider) << "one provider per loader";
    }
    EXPECT_FALSE(app->HasResource(programOnly));
}

} // namespace
