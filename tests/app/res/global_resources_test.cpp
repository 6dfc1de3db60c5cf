// The shared frame resources: every global layout builds on the shared
// definitions without a skin, class or control the kit cannot find, the
// menus load, every Chinese text has its English, and the title bar and the
// bottom bar render.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "app_resources.h"
#include "controls/register_service_controls.h"
#include "soui/app.h"
#include "soui/headless_backend.h"
#include "soui/menu_ex.h"
#include "soui/menu_ex_wnd.h"
#include "uikit/ctrl_part.h"
#include "uikit/dlg_base_wnd.h"
#include "uikit/dlg_tip.h"
#include "uikit/mgr_modal_stack.h"
#include "uikit/register_controls.h"
#include "uikit/theme_style.h"
#include "uikit/uikit_resources.h"
#include "win/debug_output.h"
#include "win/timer.h"

using namespace SOUI;

namespace {

// A plain host for a part's content, as wide as the main window.
const char kPartHost[] = "<SOUI width=\"1014\" height=\"40\">"
                         "<root colorBkgnd=\"#FFFFFF\"><part name=\"part_test\" pos=\"0,0,-0,-0\"/></root></SOUI>";
const EmbeddedResource kTestResources[] = {
    {"LAYOUT", "global_part_host", reinterpret_cast<const unsigned char*>(kPartHost), sizeof(kPartHost) - 1},
};

// Resources of one type in the program's own table.
std::vector<std::wstring> AppResourcesOfType(const char* type)
{
    std::size_t count = 0;
    const EmbeddedResource* table = AppResources(&count);
    std::vector<std::wstring> names;
    for (std::size_t i = 0; i < count; ++i)
        if (std::string(table[i].type) == type)
            names.push_back(S_U82W(table[i].name));
    return names;
}

bool HasHan(const std::wstring& text)
{
    for (wchar_t c : text)
        if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFFEF))
            return true;
    return false;
}

// Every attribute value and text of a document, in document order.
void CollectTexts(pugi::xml_node node, std::vector<std::wstring>& out)
{
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
        out.push_back(S_U82W(a.value()));
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata)
            out.push_back(S_U82W(child.value()));
        else if (child.type() == pugi::node_element)
            CollectTexts(child, out);
    }
}

// The values of every attribute `name` below `node`.
void CollectAttr(pugi::xml_node node, const char* name, std::vector<std::wstring>& out)
{
    for (pugi::xpath_node x : node.select_nodes((std::string("descendant-or-self::*[@") + name + "]").c_str()))
        out.push_back(S_U82W(x.node().attribute(name).value()));
}

// What the kit writes when a layout names something it does not have.
std::vector<std::wstring> Complaints(const std::wstring& log)
{
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    while (start < log.size()) {
        std::size_t end = log.find(L'\n', start);
        if (end == std::wstring::npos)
            end = log.size();
        const std::wstring line = log.substr(start, end - start);
        if (line.find(L"soui:") != std::wstring::npos || line.find(L"Failed") != std::wstring::npos)
            lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::wstring Join(const std::vector<std::wstring>& lines)
{
    std::wstring all;
    for (const auto& l : lines)
        all += l + L"\n";
    return all;
}

class GlobalResourcesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        win::UseManualClock(true);
        app = std::make_unique<SApplication>();
        AddUikitResources(*app);
        AddAppResources(*app);
        app->AddEmbeddedResources(kTestResources, std::size(kTestResources));
        RegisterUikitControls(app->GetFactory());
        RegisterServiceControls(app->GetFactory()); // as start-up does
        ASSERT_TRUE(app->LoadUiDef(L"UIDEF:XML_INIT"));
        win::StartDebugCapture();
        // As the program's global resource set loads them at start-up.
        for (const wchar_t* def :
             {L"UIDEFGLOBAL:global_skin", L"UIDEFGLOBAL:global_style", L"UIDEFGLOBAL:global_color"})
            EXPECT_TRUE(app->LoadUiDef(def)) << S_W2U8(def);
        pugi::xml_document theme;
        ASSERT_TRUE(app->LoadXmlDocument(theme, L"UIDEFGLOBAL:global_theme_style"));
        EXPECT_EQ(ApplyThemeStyle(theme.document_element().child("themeStyle"), nullptr), 0);
        loadLog = win::StopDebugCapture();
        backend = &HeadlessBackend();
        backend->SetModalHook(nullptr);
        backend->SetMonitorScale(100);
    }
    void TearDown() override
    {
        backend->SetMonitorScale(100);
        backend->Pump();
        app.reset();
        win::UseManualClock(false);
    }

    // The classes and skins that `layout` names which neither the shared
    // definitions nor the window's own theme styles define.
    std::vector<std::wstring> Unresolved(pugi::xml_node layout, SHostWnd& host)
    {
        std::vector<std::wstring> missing;
        std::vector<std::wstring> classes;
        CollectAttr(layout, "class", classes);
        for (const auto& list : classes)
            for (const auto& name : SplitText(list, L','))
                if (!host.GetStyle(Trim(name)))
                    missing.push_back(L"class " + Trim(name));
        for (const char* attr : {"skin", "itemSkin"}) {
            std::vector<std::wstring> skins;
            CollectAttr(layout, attr, skins);
            for (const auto& name : skins)
                if (!name.empty() && app->GetUiDef().GetSkin(name) == nullptr)
                    missing.push_back(L"skin " + name);
        }
        return missing;
    }

    std::unique_ptr<SApplication> app;
    SHeadlessBackend* backend = nullptr;
    std::wstring loadLog;
};

// Every picture the shared skins name exists with the states they expect.
TEST_F(GlobalResourcesTest, SharedDefinitionsLoadWithoutComplaint)
{
    EXPECT_EQ(Join(Complaints(loadLog)), L"");
    // The tip dialog, the mask and the menus of the kit rely on these.
    for (const wchar_t* skin : {L"gs_bg_round_shadow", L"gs_bg_border_shadow", L"gs_btn_close", L"gs_btn_sign"})
        EXPECT_NE(app->GetUiDef().GetSkin(skin), nullptr) << S_W2U8(skin);
    for (const wchar_t* cls :
         {L"cls_tip_txt", L"cls_btn_normal", L"cls_btn_strong", L"gcls_md_menu", L"gts_mask_bkgnd"})
        EXPECT_TRUE(app->GetUiDef().GetStyle(cls)) << S_W2U8(cls);
}

// The theme groups define the same classes, so no theme leaves a window
// without one; the mask takes the colour of the theme in force.
TEST_F(GlobalResourcesTest, ThemeGroupsDefineTheSameClasses)
{
    pugi::xml_document doc;
    ASSERT_TRUE(app->LoadXmlDocument(doc, L"UIDEFGLOBAL:global_theme_style"));
    std::map<std::string, std::set<std::string>> byTheme;
    for (pugi::xml_node group : doc.document_element().child("themeStyle").children("style"))
        for (pugi::xml_node cls : group.children("class"))
            byTheme[group.attribute("theme").value()].insert(cls.attribute("name").value());
    ASSERT_EQ(byTheme.size(), 3u);
    // Skins named by any theme's classes exist, not only the default's.
    for (pugi::xpath_node x : doc.select_nodes("//class[@skin]")) {
        const std::wstring skin = S_U82W(x.node().attribute("skin").value());
        EXPECT_NE(app->GetUiDef().GetSkin(skin), nullptr) << S_W2U8(skin);
    }
    EXPECT_EQ(byTheme["default"], byTheme["panda"]);
    EXPECT_EQ(byTheme["default"], byTheme["dark"]);
    EXPECT_STREQ(app->GetUiDef().GetStyle(L"gts_mask_bkgnd").attribute("colorBkgnd").value(), "#33333388");
}

// Each window layout builds into a window, each part layout into a part, and
// nothing they name is missing.
TEST_F(GlobalResourcesTest, EveryLayoutBuildsWithEverythingItNames)
{
    std::vector<std::wstring> resIds;
    for (const auto& name : AppResourcesOfType("LAYOUTGLOBAL"))
        resIds.push_back(L"LAYOUTGLOBAL:" + name);
    ASSERT_GE(resIds.size(), 15u);
    // The control library's own windows draw on the shared definitions too.
    for (const wchar_t* kit :
         {L"LAYOUT:XML_NEW_TIP", L"LAYOUT:XML_TOLLTIP_IMAGE", L"LAYOUTGLOBAL:dlg_mask", L"LAYOUTGLOBAL:dlg_tooltip"})
        resIds.push_back(kit);
    for (const auto& resId : resIds) {
        const std::wstring name = resId.substr(resId.find(L':') + 1);
        pugi::xml_document doc;
        ASSERT_TRUE(app->LoadXmlDocument(doc, resId)) << S_W2U8(name);
        const std::string root = doc.document_element().name();
        if (root == "menuRoot")
            continue; // the menus' own test
        win::StartDebugCapture();
        if (root == "SOUI") {
            SDlgBaseWnd wnd(resId);
            ASSERT_NE(wnd.Create(nullptr), nullptr) << S_W2U8(name);
            SendMessageW(wnd.m_hWnd, WM_INITDIALOG, 0, 0);
            wnd.ShowWindow(SW_SHOWNORMAL);
            wnd.UpdateWindow();
            backend->WritePng(wnd.m_hWnd, std::string(APP_TEST_OUTPUT_DIR) + "/global_" + S_W2U8(name) + ".png");
            EXPECT_EQ(Join(Unresolved(doc.document_element(), wnd)), L"") << S_W2U8(name);
            wnd.DestroyWindow();
        } else {
            ASSERT_EQ(root, "include") << S_W2U8(name);
            SDlgBaseWnd host(L"LAYOUT:global_part_host");
            ASSERT_NE(host.Create(nullptr), nullptr);
            auto* part = static_cast<SCtrlPart*>(host.FindChildByName(L"part_test"));
            part->LoadSrc(resId);
            EXPECT_FALSE(part->GetChildren().empty()) << S_W2U8(name);
            host.UpdateWindow();
            EXPECT_EQ(Join(Unresolved(doc.document_element(), host)), L"") << S_W2U8(name);
            host.DestroyWindow();
        }
        EXPECT_EQ(Join(Complaints(win::StopDebugCapture())), L"") << S_W2U8(name);
    }
}

// The names the title bar's and the bottom bar's code look up are there.
TEST_F(GlobalResourcesTest, PartsHoldTheControlsTheirCodeFinds)
{
    struct Case {
        const wchar_t* layout;
        std::vector<const wchar_t*> names;
    };
    const Case cases[] = {
        {L"LAYOUTGLOBAL:part_main_caption_ovs",
         {L"text_title", L"img_head", L"btn_sign", L"btn_menu", L"btn_min", L"btn_max", L"btn_restore", L"btn_close"}},
        {L"LAYOUTGLOBAL:part_main_bottom_ovs", {L"btn_web", L"btn_customer", L"btn_update", L"version", L"ui_ad"}},
        {L"LAYOUTGLOBAL:XML_WKEDLG",
         {L"wnd_root", L"caption_wke", L"title_name", L"btn_close", L"wke_test", L"wnd_loading", L"wnd_error",
          L"btn_flush", L"btn_fail_cutomer"}},
        {L"LAYOUTGLOBAL:XML_TIP",
         {L"title_name", L"btn_close", L"img_tip", L"wnd_tip", L"wnd_bkgnd", L"btn_ok", L"btn_no"}},
        {L"LAYOUTGLOBAL:XML_DLG_TVLY_INVITE_COMMENT", {L"txt_tip1"}},
    };
    for (const auto& c : cases) {
        SDlgBaseWnd host(L"LAYOUT:global_part_host");
        SDlgBaseWnd wnd(c.layout);
        SHostWnd* in = &wnd;
        if (std::wstring(c.layout).find(L"part_") != std::wstring::npos) {
            ASSERT_NE(host.Create(nullptr), nullptr);
            static_cast<SCtrlPart*>(host.FindChildByName(L"part_test"))->LoadSrc(c.layout);
            in = &host;
        } else {
            ASSERT_NE(wnd.Create(nullptr), nullptr);
        }
        for (const wchar_t* name : c.names)
            EXPECT_NE(in->FindChildByName(name), nullptr) << S_W2U8(c.layout) << " " << S_W2U8(name);
        in->DestroyWindow();
    }
    // The restore button waits hidden until the window is maximised.
    SDlgBaseWnd host(L"LAYOUT:global_part_host");
    ASSERT_NE(host.Create(nullptr), nullptr);
    static_cast<SCtrlPart*>(host.FindChildByName(L"part_test"))->LoadSrc(L"LAYOUTGLOBAL:part_main_caption_ovs");
    EXPECT_FALSE(host.FindChildByName(L"btn_restore")->IsVisible());
    EXPECT_TRUE(host.FindChildByName(L"btn_max")->IsVisible());
    host.DestroyWindow();
}

TEST_F(GlobalResourcesTest, MenusLoadWithTheirItems)
{
    struct Case {
        const wchar_t* resId;
        std::vector<int> ids;
        std::vector<std::wstring> texts;
    };
    const Case cases[] = {
        {L"SMENUEX:menu_caption_ovs", {7, 1, 4}, {L"Preferences", L"Software Guide", L"Check for Updates"}},
        {L"LAYOUTGLOBAL:menu_caption_ovs",
         {7, 1, 4, 3, 6},
         {L"Preferences", L"Software Guide", L"Check for Updates", L"Feedback", L"About Us"}},
        {L"SMENUEX:menu", {7, 1, 4, 3, 6}, {L"通用设置", L"软件教程", L"检查更新", L"问题反馈", L"关于我们"}},
        {L"SMENUEX:menu_empty", {}, {}},
        {L"LAYOUTGLOBAL:menu_empty", {}, {}},
    };
    for (const auto& c : cases) {
        win::StartDebugCapture();
        SMenuEx menu;
        EXPECT_TRUE(menu.LoadMenu(c.resId)) << S_W2U8(c.resId);
        std::vector<int> ids;
        std::vector<std::wstring> texts;
        for (const auto& item : menu.GetItems()) {
            ids.push_back(item.id);
            texts.push_back(item.text);
        }
        EXPECT_EQ(ids, c.ids) << S_W2U8(c.resId);
        EXPECT_EQ(texts, c.texts) << S_W2U8(c.resId);
        EXPECT_STREQ(menu.GetRootStyle().attribute("class").value(), "gcls_md_menu");
        EXPECT_EQ(Join(Complaints(win::StopDebugCapture())), L"") << S_W2U8(c.resId);
    }
}

// Every Chinese text of the shared layouts and menus shows in English.
TEST_F(GlobalResourcesTest, EveryChineseTextHasItsEnglish)
{
    ASSERT_TRUE(app->LoadLanguage(L"LANGGLOBAL:en"));
    std::vector<std::string> untranslated;
    int seen = 0;
    for (const char* type : {"LAYOUTGLOBAL", "SMENUEX", "UIDEFGLOBAL"}) {
        for (const auto& name : AppResourcesOfType(type)) {
            pugi::xml_document doc;
            ASSERT_TRUE(app->LoadXmlDocument(doc, S_U82W(type) + L":" + name));
            std::vector<std::wstring> texts;
            CollectTexts(doc.document_element(), texts);
            for (const auto& text : texts) {
                if (!HasHan(text))
                    continue;
                ++seen;
                const std::wstring english = app->Translate(text);
                if (english == text || HasHan(english))
                    untranslated.push_back(S_W2U8(name) + ": " + S_W2U8(text));
            }
        }
    }
    EXPECT_GT(seen, 20);
    EXPECT_TRUE(untranslated.empty()) << ::testing::PrintToString(untranslated);
    // What the bars' code sets through the "text" context.
    EXPECT_EQ(app->Translate(L"版本号：v", L"text"), L"Version: v");
    EXPECT_EQ(app->Translate(L"点击登录", L"text"), L"Click here to login");
}

// The title bar and the bottom bar at the main window's width, at 100 % and
// 200 %, written as PNG to look at.
TEST_F(GlobalResourcesTest, BarsRenderToPng)
{
    ASSERT_TRUE(app->LoadLanguage(L"LANGGLOBAL:en"));
    struct Bar {
        const char* file;
        const wchar_t* layout;
    };
    for (const Bar bar : {Bar{"caption_bar", L"LAYOUTGLOBAL:part_main_caption_ovs"},
                          Bar{"bottom_bar", L"LAYOUTGLOBAL:part_main_bottom_ovs"}}) {
        for (int scale : {100, 200}) {
            backend->SetMonitorScale(scale);
            SDlgBaseWnd host(L"LAYOUT:global_part_host");
            ASSERT_NE(host.Create(nullptr), nullptr);
            SendMessageW(host.m_hWnd, WM_INITDIALOG, 0, 0);
            auto* part = static_cast<SCtrlPart*>(host.FindChildByName(L"part_test"));
            part->LoadSrc(bar.layout);
            if (SWindow* version = host.FindChildByName(L"version"))
                version->SetWindowText(L"Version: v3.6.5");
            if (SWindow* title = host.FindChildByName(L"text_title"))
                title->SetWindowText(L"Brivano HEIC to JPG Converter");
            host.ShowWindow(SW_SHOWNORMAL);
            host.UpdateWindow();
            const std::string png =
                std::string(APP_TEST_OUTPUT_DIR) + "/" + bar.file + "_" + std::to_string(scale) + ".png";
            EXPECT_TRUE(backend->WritePng(host.m_hWnd, png)) << png;
            // The buttons sit inside the bar, none cut by its edges.
            const CRect bounds = part->GetWindowRect();
            for (const wchar_t* name : {L"btn_close", L"btn_menu", L"btn_sign", L"btn_web", L"btn_update", L"version"})
                if (SWindow* w = host.FindChildByName(name)) {
                    const CRect r = w->GetWindowRect();
                    EXPECT_TRUE(r.left >= bounds.left && r.right <= bounds.right && r.top >= bounds.top &&
                                r.bottom <= bounds.bottom && !r.IsRectEmpty())
                        << bar.file << " " << S_W2U8(name) << " at scale " << scale;
                }
            host.DestroyWindow();
        }
    }
}

// The title bar's menu as it opens under the menu button, with the pointer
// on its second item, written as PNG to look at.
TEST_F(GlobalResourcesTest, CaptionMenuRendersToPng)
{
    ASSERT_TRUE(app->LoadLanguage(L"LANGGLOBAL:en"));
    SDlgBaseWnd owner(L"LAYOUT:global_part_host");
    ASSERT_NE(owner.Create(nullptr, 0, 0, 1014, 200), nullptr);
    owner.ShowWindow(SW_SHOWNORMAL);
    SMenuEx menu;
    ASSERT_TRUE(menu.LoadMenu(L"SMENUEX:menu_caption_ovs"));
    bool written = false;
    CSize size;
    backend->SetModalHook([&](HWND m) {
        auto* host = reinterpret_cast<SHostWnd*>(GetWindowLongPtrW(m, GWLP_USERDATA));
        ASSERT_EQ(host->GetRoot()->GetChildrenCount(), 1);
        auto* panel = dynamic_cast<SMenuExPanel*>(host->GetRoot()->GetChildren()[0]);
        ASSERT_NE(panel, nullptr);
        CRect rc;
        GetWindowRect(m, &rc);
        size = rc.Size();
        panel->SetHot(1);
        host->UpdateWindow();
        written = backend->WritePng(m, std::string(APP_TEST_OUTPUT_DIR) + "/caption_menu_100.png");
        menu.EndMenu();
    });
    menu.TrackPopupMenu(TPM_RETURNCMD, 800, 40, owner.m_hWnd);
    backend->SetModalHook(nullptr);
    EXPECT_TRUE(written);
    // Wide enough for its longest item at the menu's minimum width.
    EXPECT_GE(size.cx, 140);
    owner.DestroyWindow();
}

// The library's tip dialog, as the program asks before it closes, on the
// shared styles and both language packs, written as PNG to look at.
TEST_F(GlobalResourcesTest, TipDialogRendersOnTheSharedStyles)
{
    ASSERT_TRUE(LoadLanguage(L"en", L"lang", L"en", L"LANGGLOBAL"));
    backend->SetCanBlendWindows(true);
    SDlgBaseWnd owner(L"LAYOUT:global_part_host");
    ASSERT_NE(owner.Create(nullptr, 0, 0, 1014, 400), nullptr);
    owner.ShowWindow(SW_SHOWNORMAL);
    SDlgTipChina dlg(L"提示", L"确定", L"取消");
    dlg.AddText(L"是否关闭客户端?");
    bool written = false;
    std::wstring okText;
    backend->SetModalHook([&](HWND h) {
        if (h != dlg.m_hWnd)
            return;
        dlg.UpdateWindow();
        okText = dlg.FindChildByName(L"btn_ok")->GetWindowText();
        written = backend->WritePng(h, std::string(APP_TEST_OUTPUT_DIR) + "/tip_dialog_close_question.png");
        PostMessageW(h, WM_CLOSE, 0, 0);
    });
    win::StartDebugCapture();
    EXPECT_EQ(dlg.DoModal(owner.m_hWnd), 2);
    EXPECT_EQ(Join(Complaints(win::StopDebugCapture())), L"");
    backend->SetModalHook(nullptr);
    EXPECT_TRUE(written);
    EXPECT_EQ(app->Translate(okText), L"OK");
    EXPECT_TRUE(CMgrModalStack::GetInstance()->IsEmpty());
    owner.DestroyWindow();
}

} // namespace
