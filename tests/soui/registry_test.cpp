/*
 * Checks the lookup tables reached through the fixture's app against the test pack: raw resources
 * by "TYPE:name", the UI definition's skins, colours, strings, dimensions, ids and class defaults,
 * stacked style pools, the window factory, the translator and the font pool. Each test depends on
 * the pack's content, such as a 30x30 frame image with a red border and a blue centre, and a
 * four-state skin. Mixed-case type and name spellings in the calls show that every lookup ignores
 * case.
 */
#include "soui_fixture.h"

#include "soui/factory.h"
#include "soui/font_pool.h"
#include "soui/panel.h"
#include "soui/skin_ani.h"

using namespace SOUI;

TEST_F(SouiTest, ResourcesAreFoundByTypeAndNameInAnyCase)
{
    std::string data;
    // A lower-case type with an upper-case name still finds the layout, so both halves of the key
    // are matched without regard to case.
    EXPECT_TRUE(app->LoadRawBuffer(L"layout:MAIN", data));
    EXPECT_NE(data.find("<SOUI"), std::string::npos);
    EXPECT_TRUE(app->HasResource(L"PNG:frame"));
    // Each bad key lacks a type, a name or the colon, or names something absent, and must fail
    // rather than match part of a key.
    for (const wchar_t* bad : {L"LAYOUT:nothing", L"nothing:main", L"LAYOUT", L":main", L"LAYOUT:"})
        EXPECT_FALSE(app->LoadRawBuffer(bad, data)) << bad;

    // SVG sources arrive as PNG images of their own size.
    SAutoRefPtr<SBitmap> image = AdoptRef(app->LoadImage(L"PNG:frame"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Size(), CSize(30, 30));
    // Red at the corner and blue at the centre are the colours the nine-patch probes in the render
    // test rely on.
    EXPECT_EQ(image->GetPixel(0, 0), RGBA(255, 0, 0, 255));
    EXPECT_EQ(image->GetPixel(15, 15), RGBA(0, 0, 255, 255));
    // A layout resource is not an image, so LoadImage gives null rather than an empty bitmap.
    EXPECT_EQ(app->LoadImage(L"LAYOUT:main"), nullptr);
}

TEST_F(SouiTest, UiDefinitionHoldsSkinsStylesValuesDefaultsAndIds)
{
    SUiDef& def = app->GetUiDef();
    ISkinObj* frame = def.GetSkin(L"SKIN_FRAME");
    ASSERT_NE(frame, nullptr);
    // The frame skin answers to both imgframe and imglist, so IsClass also checks base classes.
    EXPECT_TRUE(frame->IsClass(L"imgframe"));
    EXPECT_TRUE(frame->IsClass(L"imglist"));
    EXPECT_EQ(frame->GetSkinSize(), CSize(30, 30));
    ISkinObj* states = def.GetSkin(L"skin_states");
    ASSERT_NE(states, nullptr);
    EXPECT_EQ(states->GetStates(), 4);
    EXPECT_EQ(states->GetSkinSize(), CSize(10, 10));
    // Asking at scale 200 doubles the 10x10 state size to 20x20.
    ISkinObj* big = def.GetSkin(L"skin_states", 200);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->GetSkinSize(), CSize(20, 20));
    // The second request returns the same pointer, so scaled skins are cached by name and scale.
    EXPECT_EQ(def.GetSkin(L"skin_states", 200), big) << "scaled skins are kept";
    EXPECT_EQ(def.GetSkin(L"missing"), nullptr);

    COLORREF c = 0;
    ASSERT_TRUE(def.GetColor(L"accent", c));
    EXPECT_EQ(c, RGBA(255, 128, 0, 255));
    // Resolve swaps an @type/name reference for its value; an unknown reference comes back
    // unchanged, not empty.
    EXPECT_EQ(def.Resolve(L"@string/app_title"), L"转换器");
    EXPECT_EQ(def.Resolve(L"@dim/row"), L"24");
    // The id reference resolves to the same number that GetNamedId gives for that name.
    EXPECT_EQ(def.Resolve(L"@id/btn_named"), L"65536");
    EXPECT_EQ(def.Resolve(L"@string/none"), L"@string/none");
    EXPECT_EQ(def.GetNamedId(L"btn_named"), 65536);
    EXPECT_TRUE(def.GetObjDefAttr(L"ScrollView").attribute("wheelStep"));
    // Unclosed XML is refused by Load.
    EXPECT_FALSE(def.Load("<uidef><skin>"));
}

TEST_F(SouiTest, StylePoolsRegisteredLaterWin)
{
    SAutoRefPtr<SStylePool> theme = AdoptRef(new SStylePool);
    pugi::xml_document doc;
    doc.load_string("<class colorText=\"#00ff00\"/>");
    theme->Add(L"cls_caption", doc.first_child());
    // A pushed pool shadows the earlier definition of the same class; popping it brings back the
    // "#202020" value defined before it.
    app->GetUiDef().PushStylePool(theme);
    EXPECT_STREQ(app->GetUiDef().GetStyle(L"cls_caption").attribute("colorText").value(), "#00ff00");
    app->GetUiDef().PopStylePool(theme);
    EXPECT_STREQ(app->GetUiDef().GetStyle(L"cls_caption").attribute("colorText").value(), "#202020");
}

TEST_F(SouiTest, FactoryKeepsTheFirstRegistrationUnlessReplacing)
{
    struct Custom : SWindow {
        SOUI_CLASS_NAME(SWindow, L"customCtrl")
    };
    auto& factory = app->GetFactory();
    // A second registration of the same class is refused unless the replace flag is true, and then
    // it succeeds.
    EXPECT_TRUE(factory.RegisterWindowClass<Custom>());
    EXPECT_FALSE(factory.RegisterWindowClass<Custom>());
    EXPECT_TRUE(factory.RegisterWindowClass<Custom>(true));
    std::unique_ptr<SWindow> w(app->CreateWindowByName(L"CUSTOMCTRL"));
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->IsClass(L"customctrl"));
    // The chain reaches SWindow's "window" class name but no class Custom does not derive from.
    EXPECT_TRUE(w->IsClass(L"window"));
    EXPECT_FALSE(w->IsClass(L"scrollview"));
    EXPECT_EQ(app->CreateWindowByName(L"nosuchtag"), nullptr);
}

namespace {

// Plain's case expects "window" as its base tag, while Derived, which also names SPanel as
// BaseClass, expects SPanel's class name.
struct Plain : SWindow {
    SOUI_CLASS_NAME(SWindow, L"plainCtrl")
};
struct Derived : SPanel {
    SOUI_CLASS_NAME(SPanel, L"derivedCtrl")
    using BaseClass = SPanel;
};

} // namespace

TEST_F(SouiTest, TemplateFactoryGivesTagKindBaseAndNewObjectsAndIsRegisteredAsACopy)
{
    const struct {
        std::unique_ptr<IObjectFactory> factory;
        const wchar_t* tag;
        ObjectKind kind;
        const wchar_t* base;
    } cases[] = {
        {std::make_unique<TplSObjectFactory<Plain, ObjectKind::Window>>(), L"plainCtrl", ObjectKind::Window, L"window"},
        {std::make_unique<TplSObjectFactory<Derived, ObjectKind::Window>>(), L"derivedCtrl", ObjectKind::Window,
         SPanel::GetClassName()},
        {std::make_unique<TplSObjectFactory<SSkinGif, ObjectKind::Skin>>(), L"gif", ObjectKind::Skin, L"skinani"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(S_W2U8(c.tag));
        EXPECT_EQ(c.factory->GetTag(), c.tag);
        EXPECT_EQ(c.factory->GetKind(), c.kind);
        EXPECT_EQ(c.factory->GetBaseTag(), c.base);
        // Clone yields a factory that makes objects of the same class; the two objects must be
        // distinct.
        std::unique_ptr<SObject> one(c.factory->NewObject()), two(c.factory->Clone()->NewObject());
        ASSERT_TRUE(one && two);
        EXPECT_NE(one.get(), two.get());
        EXPECT_STREQ(one->GetObjectClass(), c.tag);
        EXPECT_STREQ(two->GetObjectClass(), c.tag);
    }

    // The manager keeps its own copy: the factory handed in may go.
    SObjectFactoryMgr factory;
    {
        // This factory is destroyed at the end of its scope, yet the manager creates the window
        // below, which shows that registration keeps a copy.
        TplSObjectFactory<Derived, ObjectKind::Window> passing;
        EXPECT_TRUE(factory.RegisterFactory(passing, false));
        EXPECT_FALSE(factory.RegisterFactory(passing, false));
    }
    std::unique_ptr<SWindow> w(factory.CreateWindowByTag(L"DERIVEDCTRL"));
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->IsClass(SPanel::GetClassName()));
    EXPECT_EQ(factory.BaseTag(L"derivedctrl", ObjectKind::Window), SPanel::GetClassName());
    // Window and skin tags are kept apart: a window tag is not found as a skin.
    EXPECT_FALSE(factory.HasClass(L"derivedCtrl", ObjectKind::Skin));
}

TEST_F(SouiTest, TranslatorMatchesTheWholeTextInTheCurrentLanguage)
{
    struct Case {
        const wchar_t* source;
        const wchar_t* context;
        const wchar_t* expected;
    };
    // The unnamed context is the fallback for a named one, and a source must match whole, blanks
    // included, to be translated.
    const Case cases[] = {
        {L"确定", L"", L"OK"},
        {L"确定", L"dlg_tip", L"Got it"},
        {L"转换器", L"dlg_tip", L"Converter"}, // falls back to the unnamed context
        {L"确定 ", L"", L"确定 "},             // trailing blank: not the same text
        {L" 取消", L"", L"Cancel with blank"},
        {L"取消", L"", L"取消"},
        {L"", L"", L""},
    };
    EXPECT_EQ(app->GetTranslator().GetLanguage(), L"en");
    for (const auto& c : cases)
        EXPECT_EQ(app->Translate(c.source, c.context), c.expected) << c.source;
    // German has no entry for this text, so the source comes back unchanged.
    app->GetTranslator().SetLanguage(L"de");
    EXPECT_EQ(app->Translate(L"确定"), L"确定");
    // A document that is not a language definition is refused.
    EXPECT_FALSE(app->GetTranslator().InstallTranslator("<notalanguage/>"));
}

TEST_F(SouiTest, FontFacesResolveToInstalledFamilies)
{
    // The pack maps "default"; a face that is not installed maps to one that is.
    EXPECT_EQ(SFontPool::Instance().ResolveFace(L"default"), L"DejaVu Sans");
    // An uninstalled face maps to some installed family, never to itself or to an empty name.
    const std::wstring yahei = SFontPool::Instance().ResolveFace(L"微软雅黑");
    EXPECT_FALSE(yahei.empty());
    EXPECT_NE(yahei, L"微软雅黑");
    SFontDesc font;
    ASSERT_TRUE(SFontDesc::Parse(L"face:微软雅黑,size:14,bold:1", font));
    EXPECT_EQ(font.size, 14);
    EXPECT_TRUE(font.bold);
    // A non-numeric size and an unknown key each make Parse fail.
    EXPECT_FALSE(SFontDesc::Parse(L"size:x", font));
    EXPECT_FALSE(SFontDesc::Parse(L"colour:1", font));
    // A Chinese text is measured with a face that has the glyphs (not empty boxes of zero width).
    EXPECT_GT(MeasureTextExtent(L"转换", font, 100).cx, 14);
}
