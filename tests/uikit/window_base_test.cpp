// The window base: its own theme styles, its minimum size on a display
// change, its tooltip manager and the UI-thread records it runs.

#include <memory>

#include "dispatch/main_thread_dispatcher.h"
#include "dispatch/mgr_main_thread_task.h"
#include "uikit/dlg_base_wnd.h"
#include "uikit/mgr_tooltip.h"
#include "uikit/theme_style.h"
#include "uikit/tooltip_cmn.h"
#include "uikit_fixture.h"

using namespace SOUI;

namespace {

using WindowBaseTest = UikitTest;

// Reads the named child's text colour for state 0. A missing child gives CR_INVALID, so a wrong
// name fails the comparison rather than dereferencing null.
COLORREF TextColorOf(SHostWnd& wnd, const wchar_t* name)
{
    SWindow* w = wnd.FindChildByName(name);
    return w != nullptr ? w->GetTextColor(0) : CR_INVALID;
}

// Gives every host a tooltip but the text tips, as the application's factory does.
struct TitleAwareFactory : IToolTipFactory {
    int created = 0;
    int destroyed = 0;
    IToolTip* CreateToolTip(HWND host) override
    {
        // The title is read through the headless backend; a host with the text-tip title gets null
        // and is not counted in created.
        if (HeadlessBackend().GetTitle(host) == TEXT_TIP_TITLE)
            return nullptr;
        ++created;
        return new SMgrTooltip;
    }
    void DestroyToolTip(IToolTip* tip) override
    {
        ++destroyed;
        delete tip;
    }
};

} // namespace

// Checks both sides of the per-window pool: the themed window resolves cls_own from its own
// styles, while a plain window created afterwards and the application's UI definition never see
// it.
TEST_F(WindowBaseTest, AWindowsOwnThemeStylesAreSeenByThatWindowOnly)
{
    SDlgBaseWnd themed(L"LAYOUT:themed");
    ASSERT_NE(themed.Create(), nullptr);
    EXPECT_EQ(TextColorOf(themed, L"own"), RGBA(255, 0, 0, 255)) << "the first group of the default theme";
    EXPECT_EQ(TextColorOf(themed, L"panda"), RGBA(0, 0, 0, 255)) << "other themes' classes are not loaded";
    EXPECT_TRUE(themed.GetOwnStyles()->Has(L"cls_own"));
    EXPECT_FALSE(themed.GetOwnStyles()->Has(L"cls_panda"));

    // Created while the themed window lives, another window sees only the application's styles.
    SDlgBaseWnd plain(L"LAYOUT:plain");
    ASSERT_NE(plain.Create(), nullptr);
    // Without cls_own the same child keeps plain black, while shared still resolves from the
    // application's styles.
    EXPECT_EQ(TextColorOf(plain, L"own"), RGBA(0, 0, 0, 255));
    EXPECT_EQ(TextColorOf(plain, L"shared"), RGBA(0x10, 0x10, 0x10, 255));
    EXPECT_TRUE(plain.GetOwnStyles()->IsEmpty());
    EXPECT_EQ(plain.GetStylePool(), nullptr) << "a layout without themeStyle leaves the pool unused";
    EXPECT_FALSE(app->GetUiDef().GetStyle(L"cls_own")) << "nothing leaked into the application's styles";
    plain.DestroyWindow();
    themed.DestroyWindow();
}

// ApplyThemeStyle returns 0 for any element it reads, even one with no group for the current
// theme, and -1 for a missing or empty element. It loads only the style whose theme attribute
// equals the theme name exactly.
TEST_F(WindowBaseTest, ApplyThemeStyleLoadsOnlyTheCurrentThemesGroup)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<a>
        <themeStyle><style theme="dark"><class name="x" colorText="#000"/></style></themeStyle>
        <themeStyle/>
        <themeStyle><style theme="Default"><class name="y"/></style><style theme="default"><class name="z"/></style></themeStyle>
      </a>)"));
    // AdoptRef takes the new pool's first reference, so the count is 1 here.
    SAutoRefPtr<SStylePool> pool = AdoptRef(new SStylePool);
    auto groups = doc.child("a").children("themeStyle").begin();
    EXPECT_EQ(ApplyThemeStyle(*groups++, pool), 0) << "no group for the theme";
    EXPECT_TRUE(pool->IsEmpty());
    EXPECT_EQ(ApplyThemeStyle(*groups++, pool), -1) << "an empty element";
    EXPECT_EQ(ApplyThemeStyle(pugi::xml_node(), pool), -1) << "no element";
    // Only the lowercase default group matches the current theme, so z loads and y does not.
    EXPECT_EQ(ApplyThemeStyle(*groups, pool), 0);
    EXPECT_FALSE(pool->Has(L"y")) << "theme names compare exactly";
    EXPECT_TRUE(pool->Has(L"z"));
    // The caller's reference is its own: the pool is still alive and whole.
    EXPECT_EQ(pool->AddRef(), 2);
    pool->Release();

    EXPECT_EQ(ApplyThemeStyle(*groups, nullptr), 0);
    EXPECT_TRUE(app->GetUiDef().GetStylePool()->Has(L"z")) << "null means the UI definition's pool";
    EXPECT_EQ(GetThemeName(), L"default");
}

namespace {

// Two packs in the same language: the first goes in as an ordinary lang resource, and the second
// is reachable only through the own-resource provider.
const char kFirstPack[] = R"(<language name="en" guid="1"><context name="">
    <message><source>第一包</source><translation>First pack</translation></message></context></language>)";
const char kOwnPack[] = R"(<language name="en" guid="2"><context name="">
    <message><source>自有包</source><translation>Own pack</translation></message></context></language>)";
const EmbeddedResource kFirstPackTable[] = {
    {"lang", "t1", reinterpret_cast<const unsigned char*>(kFirstPack), sizeof kFirstPack - 1}};
const EmbeddedResource kOwnTable[] = {
    {"LANGGLOBAL", "t2", reinterpret_cast<const unsigned char*>(kOwnPack), sizeof kOwnPack - 1}};

IResProvider* OwnTestResources() { return new SResProviderEmbedded(kOwnTable, std::size(kOwnTable)); }

// Names OwnTestResources as the own-resource factory for this object's lifetime and clears it
// afterwards, so later tests see no factory.
struct OwnResourcesNamed {
    OwnResourcesNamed() { SetOwnResProviderFactory(&OwnTestResources); }
    ~OwnResourcesNamed() { SetOwnResProviderFactory(nullptr); }
};

} // namespace

// Before a factory is named, only the first pack loads. Afterwards the second loads too, and each
// call removes the own resources from the application again.
TEST_F(WindowBaseTest, TheSecondLanguagePackIsReadWithTheProgramsOwnResourcesOnlyForTheRead)
{
    app->AddEmbeddedResources(kFirstPackTable, std::size(kFirstPackTable));
    EXPECT_EQ(CreateOwnResProvider(), nullptr) << "nothing named yet";
    // The call reports false even though the first pack did load, as the next line shows.
    EXPECT_FALSE(LoadLanguage(L"t1", L"lang", L"t2", L"LANGGLOBAL")) << "the second pack is only in the own resources";
    EXPECT_EQ(app->Translate(L"第一包"), L"First pack");
    EXPECT_EQ(app->Translate(L"自有包"), L"自有包");

    OwnResourcesNamed named;
    SAutoRefPtr<IResProvider> own;
    own.Attach(CreateOwnResProvider());
    ASSERT_TRUE(own);
    EXPECT_TRUE(own->HasResource(L"LANGGLOBAL", L"t2"));

    const struct {
        const wchar_t* first;
        bool loaded;
    } cases[] = {{L"t1", true}, {L"none", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(S_W2U8(c.first));
        EXPECT_EQ(LoadLanguage(c.first, L"lang", L"t2", L"LANGGLOBAL"), c.loaded);
        EXPECT_EQ(app->Translate(L"自有包"), L"Own pack");
        EXPECT_FALSE(app->HasResource(L"LANGGLOBAL:t2")) << "the own resources are taken away after the read";
        EXPECT_EQ(app->GetTranslator().GetLanguage(), L"en");
    }
}

// WM_DISPLAYCHANGE carries the new screen size in lParam. Each side under the minimum grows to it,
// capped at the screen size, and the position stays.
TEST_F(WindowBaseTest, ADisplayChangeGrowsAWindowLowerThanItsMinimum)
{
    SDlgBaseWnd wnd(L"LAYOUT:themed"); // minimum 150 x 80
    ASSERT_NE(wnd.Create(nullptr, 10, 20, 200, 100), nullptr);
    struct Case {
        CSize size;
        CSize screen;
        CSize expected;
    };
    // Row four: the minimum 150 x 80 is capped by the 120 x 70 screen, so the 100 x 60 window
    // becomes exactly 120 x 70.
    const Case cases[] = {
        {{100, 90}, {1920, 1080}, {100, 90}}, // narrower but high enough: unchanged
        {{100, 60}, {1920, 1080}, {150, 80}}, // too low and narrow: the minimum
        {{300, 60}, {1920, 1080}, {300, 80}}, // too low only: width kept
        {{100, 60}, {120, 70}, {120, 70}},    // never larger than the screen
    };
    for (const Case& c : cases) {
        backend->SetWindowPos(wnd.m_hWnd, CRect(CPoint(10, 20), c.size), SWP_NOZORDER);
        SendMessageW(wnd.m_hWnd, WM_DISPLAYCHANGE, 32, MAKELPARAM(c.screen.cx, c.screen.cy));
        EXPECT_EQ(wnd.GetWindowRect(), CRect(CPoint(10, 20), c.expected));
    }
    wnd.DestroyWindow();
}

// The factory's tooltip is made and given back during Create. The window's SMgrTooltip then takes
// its place with a text tip window of its own, and both go when the window is destroyed.
TEST_F(WindowBaseTest, TheKitsTooltipIsReplacedByTheManagerForTheWindowsLife)
{
    TitleAwareFactory factory;
    app->SetToolTipFactory(&factory);
    {
        SDlgBaseWnd wnd(L"LAYOUT:plain");
        ASSERT_NE(wnd.Create(), nullptr);
        // The manager's text tip carries TEXT_TIP_TITLE, so the factory returns null for it and
        // created counts only the host's tooltip.
        EXPECT_EQ(factory.created, 1);
        EXPECT_EQ(factory.destroyed, 1) << "the factory's tooltip went back to it";
        SMgrTooltip* manager = wnd.GetMgrTooltip();
        ASSERT_NE(manager, nullptr);
        auto* text = dynamic_cast<STooltipCmn*>(manager->GetDefaultTip());
        ASSERT_NE(text, nullptr) << "the manager made its text tip";
        EXPECT_EQ(backend->GetTitle(text->m_hWnd), TEXT_TIP_TITLE);
        EXPECT_FALSE(text->IsWindowVisible());
        const HWND textWnd = text->m_hWnd;
        wnd.DestroyWindow();
        EXPECT_EQ(wnd.GetMgrTooltip(), nullptr);
        EXPECT_FALSE(IsWindow(textWnd)) << "the text tip went with the manager";
        EXPECT_EQ(factory.destroyed, 1) << "the manager is the window's, not the factory's";
    }
    // factory is a local, so the application is cleared of it before the scope ends.
    app->SetToolTipFactory(nullptr);
}

// A posted record runs only when WM_MAIN_THREAD_TASK reaches the dispatcher's target, and only
// once: a later delivery finds it no longer pending.
TEST_F(WindowBaseTest, UiThreadRecordsRunOnceAndOnlyOnTheTargetWindow)
{
    SDlgBaseWnd target(L"LAYOUT:plain");
    SDlgBaseWnd other(L"LAYOUT:plain");
    ASSERT_NE(target.Create(), nullptr);
    ASSERT_NE(other.Create(), nullptr);
    CMainThreadDispatcher& dispatcher = CMainThreadDispatcher::GetInstance();
    // The dispatcher is a single shared instance, so its target is cleared at the end for later
    // tests.
    dispatcher.SetTargetWnd(target.m_hWnd);
    CMgrMainThreadTask owner;
    int runs = 0;
    const std::uint32_t id = owner.Post([&](UINT&, WPARAM&, LPARAM&) { return LRESULT(++runs); }, 1, 0, 0, false);
    // The record reaches the target by a posted message: the other window
    // gets the same message first.
    SendMessageW(other.m_hWnd, WM_MAIN_THREAD_TASK, owner.GetId(), static_cast<LPARAM>(id));
    EXPECT_EQ(runs, 0) << "not the dispatcher's target";
    EXPECT_TRUE(owner.IsPending(id));
    backend->Pump();
    EXPECT_EQ(runs, 1);
    // The same message again (a flush sent it twice) finds the record finished.
    SendMessageW(target.m_hWnd, WM_MAIN_THREAD_TASK, owner.GetId(), static_cast<LPARAM>(id));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(owner.IsPending(id));
    dispatcher.SetTargetWnd(nullptr);
    other.DestroyWindow();
    target.DestroyWindow();
}
