// The program's resources as a whole: every named resource exists, every
// control name the code looks up is in a layout, every layout builds without
// unknown tags, skins or styles, and every Chinese text a user can see has an
// English translation.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <type_traits>

#include "app_resources.h"
#include "controls/register_service_controls.h"
#include "res/global_res_holder.h"
#include "res/named_id_table.h"
#include "res/names.h"
#include "res/program_res_provider.h"
#include "res/resource_names.h"
#include "res/tooltip_factory.h"
#include "soui/app.h"
#include "soui/controls/tabctrl.h"
#include "soui/headless_backend.h"
#include "soui/menu_ex.h"
#include "soui/translator.h"
#include "soui/values.h"
#include "uikit/dlg_base_wnd.h"
#include "uikit/register_controls.h"
#include "uikit/theme_style.h"
#include "uikit/uikit_resources.h"
#include "web/wke_engine.h"
#include "win/debug_output.h"
#include "win/timer.h"

const SOUI::EmbeddedResource* UikitResources(std::size_t* count);

namespace {

// NOT WRITTEN YET: resources other parts of the program still have to add.
// Empty this list as they land. While a resource is listed:
// - it may be missing (and must be, once it exists it has to leave the list);
// - with any layout listed, a looked-up name no layout has is only printed;
// - with a shared definition (UIDEFGLOBAL) listed, only the program's own
//   layouts must build without a word from the kit;
// - with LANGGLOBAL:en listed, the texts that pack will carry (the control
//   library's, the services', the shared layouts') are not checked.
const std::set<std::wstring> kNotWrittenYet = {};

// Texts shown on purpose without translation: the crash module's boxes come
// up before the language packs are loaded.
const std::set<std::wstring> kUntranslated = {
    L"无法加载DLL,catchhelper.dll",
    L"无法获取导出函数,getBLLDumpCatchMgrExportInterface",
    L"函数返回空,getBLLDumpCatchMgrExportInterface",
    // A value of the usage records the service reads, never shown.
    L"不修改",
};

// The folders whose code shows texts to the user, and the folders whose code
// looks controls up by name (the named-id table itself is no use of a name).
const char* const kTextFolders[] = {"app", "engine", "uikit", "services"};
const char* const kNameFolders[] = {"app", "services"};
const char* const kNotAUse = "app/res/";

bool IsPending(const std::wstring& resId)
{
    for (const auto& r : kNotWrittenYet)
        if (SOUI::ToLower(r) == SOUI::ToLower(resId))
            return true;
    return false;
}

// Anything of a type still pending ("UIDEFGLOBAL", "LANGGLOBAL", "LAYOUT"...).
bool TypePending(const std::wstring& type)
{
    for (const auto& r : kNotWrittenYet)
        if (SOUI::ToLower(r.substr(0, r.find(L':'))) == SOUI::ToLower(type))
            return true;
    return false;
}

bool HasChinese(const std::wstring& text)
{
    for (wchar_t c : text)
        if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFFEF))
            return true;
    return false;
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Source files (.h, .cpp) under the program's folder `folder`.
std::vector<std::filesystem::path> Sources(const char* folder)
{
    std::vector<std::filesystem::path> out;
    const std::filesystem::path root = std::filesystem::path(APP_SOURCE_DIR) / folder;
    if (!std::filesystem::exists(root))
        return out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
        if (e.is_regular_file() && (e.path().extension() == ".cpp" || e.path().extension() == ".h"))
            out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

std::string Relative(const std::filesystem::path& p)
{
    return std::filesystem::relative(p, APP_SOURCE_DIR).generic_string();
}

// Wide literals of a source file outside comment lines, with escapes as written.
std::vector<std::wstring> WideLiterals(const std::string& src)
{
    std::vector<std::wstring> out;
    static const std::regex literal(R"re(L"((?:[^"\\]|\\.)*)")re");
    std::istringstream lines(src);
    for (std::string line; std::getline(lines, line);) {
        const auto first = line.find_first_not_of(" \t");
        if (first != std::string::npos && line.compare(first, 2, "//") == 0)
            continue;
        for (auto it = std::sregex_iterator(line.begin(), line.end(), literal); it != std::sregex_iterator(); ++it)
            out.push_back(SOUI::S_U82W((*it)[1].str()));
    }
    return out;
}

struct LayoutRes {
    std::wstring id; // "TYPE:name"
    bool programs;   // one of the program's own "LAYOUT"s (not the control library's)
    std::string xml;
};

std::vector<LayoutRes> Layouts()
{
    std::vector<LayoutRes> out;
    auto add = [&](const SOUI::EmbeddedResource* table, std::size_t count, bool programs) {
        for (std::size_t i = 0; i < count; ++i) {
            const std::wstring type = SOUI::ToLower(SOUI::S_U82W(table[i].type));
            // The kit's message box layout is one too.
            const bool msgBox = type == L"xml" && std::string(table[i].name) == "SYS_XML_MSGBOX";
            if (type == L"layout" || type == L"layoutglobal" || msgBox)
                out.push_back({SOUI::S_U82W(std::string(table[i].type) + ":" + table[i].name),
                               programs && (type == L"layout" || msgBox),
                               std::string(reinterpret_cast<const char*>(table[i].data), table[i].size)});
        }
    };
    std::size_t count = 0;
    const SOUI::EmbeddedResource* table = AppResources(&count);
    add(table, count, true);
    table = UikitResources(&count);
    add(table, count, false);
    return out;
}

// The program as it stands after start-up: its resources, the control
// library's classes, the system resources, the named ids, the UI definition,
// the language packs and the shared definitions.
class ProgramResTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        win::UseManualClock(true);
        // Sizes written without a unit are device-independent, as at start-up.
        oldUnit = SOUI::GetDefaultLayoutUnit();
        SOUI::SetDefaultLayoutUnit(SOUI::SLayoutSize::dp);
        app = std::make_unique<SOUI::SApplication>(L"MainClsBVHEICConverter");
        AddAppResources(*app);
        SOUI::AddUikitResources(*app);
        SOUI::RegisterUikitControls(app->GetFactory());
        RegisterServiceControls(app->GetFactory()); // as start-up does
        wkeLoaded = LoadWkeEngine();
        app->SetToolTipFactory(&tips);
        SOUI::SAutoRefPtr<SOUI::IResProvider> sys;
        sys.Attach(CreateProgramResProvider());
        sysTaken = app->LoadSystemNamedResource(sys);
        InstallNamedIdTable(*app);
        uidefLoaded = app->LoadUiDef(R::uidef::XML_INIT);
        SOUI::LoadLanguage(L"en", L"lang", L"en", L"LANGGLOBAL");
        global.Load(nullptr);
        backend = &SOUI::HeadlessBackend();
        backend->SetModalHook(nullptr);
        backend->SetMonitorScale(100);
    }
    void TearDown() override
    {
        backend->Pump();
        global.Release();
        app->SetToolTipFactory(nullptr);
        app.reset();
        if (wkeLoaded)
            WkeShutdown();
        SOUI::SetDefaultLayoutUnit(oldUnit);
        win::UseManualClock(false);
    }

    // What the kit reports while `fn` runs (unknown tags, attributes, skins,
    // layouts it cannot load...).
    template <class Fn>
    std::wstring KitLog(Fn fn)
    {
        win::StartDebugCapture();
        fn();
        backend->Pump();
        return win::StopDebugCapture();
    }

    std::unique_ptr<SOUI::SApplication> app;
    SGlobalResHolder global;
    ToolTipFactory tips;
    SOUI::SHeadlessBackend* backend = nullptr;
    int sysTaken = 0;
    bool uidefLoaded = false;
    bool wkeLoaded = false;
    SOUI::SLayoutSize::Unit oldUnit = SOUI::SLayoutSize::px;
};

TEST_F(ProgramResTest, StartUpDefinitionsLoad)
{
    EXPECT_TRUE(uidefLoaded);
    EXPECT_EQ(sysTaken, 3) << "SYS_XML_SKIN, SYS_XML_EDITMENU and SYS_XML_MSGBOX";
    for (const wchar_t* skin : {SOUI::kSysMenuSkinBorder, SOUI::kSysMenuSkinItem, SOUI::kSysMenuSkinSep,
                                SOUI::kSysMenuSkinCheck, SOUI::kSysMenuSkinArrow})
        EXPECT_NE(app->GetUiDef().GetSkin(skin), nullptr) << SOUI::S_W2U8(skin);
    EXPECT_EQ(app->Translate(L"复制"), L"Copy") << "the edit menu's texts are translated";
}

// (a) Every resource the program names exists, in the program or the control
// library.
TEST_F(ProgramResTest, EveryNamedResourceExists)
{
    const std::string header = ReadFile(std::filesystem::path(APP_SOURCE_DIR) / "app/res/resource_names.h");
    ASSERT_FALSE(header.empty());
    static const std::regex name(R"re(L"([A-Za-z]+:[^"]+)")re");
    int checked = 0;
    for (auto it = std::sregex_iterator(header.begin(), header.end(), name); it != std::sregex_iterator(); ++it) {
        const std::wstring id = SOUI::S_U82W((*it)[1].str());
        ++checked;
        if (app->HasResource(id))
            EXPECT_FALSE(IsPending(id)) << SOUI::S_W2U8(id) << " exists now: take it off the not-written list";
        else
            EXPECT_TRUE(IsPending(id)) << SOUI::S_W2U8(id) << " is missing";
    }
    EXPECT_GT(checked, 200);
}

// Each group of the table holds names of its own type only, and R:: is the
// table under its short name.
TEST(ResourceNameTable, EachGroupHoldsItsOwnTypeAndRIsItsShortName)
{
    static_assert(std::is_same_v<R::layout, ResourceNameTable::layout>);
    static_assert(std::is_same_v<R::pngglobal, ResourceNameTable::pngglobal>);
    EXPECT_EQ(R::smenuex::menu_caption_ovs, ResourceNameTable::smenuex::menu_caption_ovs);

    const std::string header = ReadFile(std::filesystem::path(APP_SOURCE_DIR) / "app/res/resource_names.h");
    static const std::regex group(R"re(struct (\w+) \{([^{}]*)\};)re");
    static const std::regex entry(R"re(L"([A-Za-z]+):[^"]+")re");
    std::set<std::string> groups;
    for (auto g = std::sregex_iterator(header.begin(), header.end(), group); g != std::sregex_iterator(); ++g) {
        const std::string name = (*g)[1].str(), body = (*g)[2].str();
        groups.insert(name);
        int entries = 0;
        for (auto e = std::sregex_iterator(body.begin(), body.end(), entry); e != std::sregex_iterator();
             ++e, ++entries)
            EXPECT_EQ(SOUI::S_W2U8(SOUI::ToLower(SOUI::S_U82W((*e)[1].str()))), name) << (*e)[0].str();
        EXPECT_GT(entries, 0) << name;
        EXPECT_NE(header.find("using " + name + " = ResourceNameTable::" + name + ";"), std::string::npos)
            << name << " has no short name";
    }
    EXPECT_EQ(groups,
              (std::set<std::string>{"uidef", "layout", "smenuex", "values", "gif", "pngtooltip", "png", "icon", "lang",
                                     "xml", "uidefglobal", "langglobal", "layoutglobal", "pngsystem", "pngglobal"}));
}

// (b) Every control name the code looks up is in some layout.
TEST_F(ProgramResTest, EveryNameTheCodeUsesIsInALayout)
{
    std::map<std::string, std::string> values; // constant -> the name it spells
    const std::string names = ReadFile(std::filesystem::path(APP_SOURCE_DIR) / "app/res/names.h");
    static const std::regex constant(R"re(const wchar_t\* (\w+) = L"([^"]*)";)re");
    for (auto it = std::sregex_iterator(names.begin(), names.end(), constant); it != std::sregex_iterator(); ++it)
        values[(*it)[1].str()] = (*it)[2].str();
    ASSERT_EQ(values.size(), NamedIdCount);

    std::set<std::string> inLayouts;
    for (const LayoutRes& layout : Layouts()) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_buffer(layout.xml.data(), layout.xml.size())) << SOUI::S_W2U8(layout.id);
        for (pugi::xpath_node n : doc.select_nodes("//*[@name]"))
            inLayouts.insert(n.node().attribute("name").value());
    }

    static const std::regex use(R"re(R::name::(\w+))re");
    const bool layoutsPending = TypePending(L"LAYOUT") || TypePending(L"LAYOUTGLOBAL");
    for (const char* folder : kNameFolders)
        for (const auto& file : Sources(folder)) {
            if (Relative(file).rfind(kNotAUse, 0) == 0)
                continue;
            const std::string src = ReadFile(file);
            for (auto it = std::sregex_iterator(src.begin(), src.end(), use); it != std::sregex_iterator(); ++it) {
                const std::string ident = (*it)[1].str();
                auto v = values.find(ident);
                ASSERT_NE(v, values.end()) << Relative(file) << ": R::name::" << ident << " is not in names.h";
                if (inLayouts.count(v->second) != 0)
                    continue;
                if (layoutsPending)
                    std::cout << "[ pending ] " << Relative(file) << " looks up \"" << v->second << "\"\n";
                else
                    ADD_FAILURE() << Relative(file) << " looks up \"" << v->second << "\", which no layout has";
            }
        }
}

// (c) Every layout builds in a headless host without a word from the kit, and
// every style class it names exists.
TEST_F(ProgramResTest, EveryLayoutBuildsCleanly)
{
    // Until the shared definitions land, only the program's own layouts can be
    // held to this: the others draw on them.
    const bool sharedPending = TypePending(L"UIDEFGLOBAL");
    int built = 0;
    for (const LayoutRes& layout : Layouts()) {
        SCOPED_TRACE(SOUI::S_W2U8(layout.id));
        const bool strict = layout.programs || !sharedPending;
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_buffer(layout.xml.data(), layout.xml.size()));
        const pugi::xml_node root = doc.document_element();

        // Layouts they load by "src" exist.
        for (pugi::xpath_node n : doc.select_nodes("//*[@src]")) {
            const std::wstring src = SOUI::S_U82W(n.node().attribute("src").value());
            const std::wstring full = src.find(L':') == std::wstring::npos ? L"LAYOUT:" + src : src;
            EXPECT_TRUE(app->HasResource(full) || IsPending(full)) << "missing " << SOUI::S_W2U8(full);
        }

        // Style classes: shared, or the layout's own.
        std::set<std::wstring> own;
        for (pugi::xpath_node n : doc.select_nodes("//style/class[@name] | //themeStyle/style/class[@name]"))
            own.insert(SOUI::ToLower(SOUI::S_U82W(n.node().attribute("name").value())));
        for (pugi::xpath_node n : doc.select_nodes("//*[@class]")) {
            if (std::string(n.node().name()) == "class")
                continue;
            for (const auto& cls : SOUI::SplitText(SOUI::S_U82W(n.node().attribute("class").value()), L',')) {
                const std::wstring name = SOUI::Trim(cls);
                if (strict && app->GetUiDef().GetStyle(name).empty() && own.count(SOUI::ToLower(name)) == 0)
                    ADD_FAILURE() << "unknown style class " << SOUI::S_W2U8(name);
            }
        }

        std::wstring log;
        if (std::string(root.name()) == "SOUI") {
            SOUI::SDlgBaseWnd host(layout.id);
            log = KitLog([&] {
                ASSERT_NE(host.Create(nullptr, 0, 0, 0, 0), nullptr);
                host.DestroyWindow();
            });
        } else if (std::string(root.name()) == "menuRoot" || root.child("menuRoot")) {
            SOUI::SMenuEx menu;
            log = KitLog([&] { EXPECT_TRUE(menu.LoadMenu(layout.id)); });
        } else {
            // Content for a part ("src"): built inside one.
            const std::wstring part = L"<part size=\"-2,-2\" layout=\"vbox\" src=\"" + layout.id + L"\"/>";
            SOUI::SDlgBaseWnd host(L"");
            log = KitLog([&] {
                ASSERT_NE(host.Create(nullptr, 0, 0, 1000, 700), nullptr);
                EXPECT_NE(host.GetRoot()->CreateChildrenFromXml(part), nullptr);
                host.DestroyWindow();
            });
        }
        ++built;
        if (!log.empty()) {
            if (strict)
                ADD_FAILURE() << "the kit reports:\n" << SOUI::S_W2U8(log);
            else
                std::cout << "[ pending ] " << SOUI::S_W2U8(layout.id) << ": " << SOUI::S_W2U8(log);
        }
    }
    EXPECT_GE(built, 3);
}

// (d) Every Chinese text of a layout and every Chinese wide literal of the
// code has an English translation in the packs.
TEST_F(ProgramResTest, EveryChineseTextIsTranslated)
{
    std::vector<SOUI::STranslator> packs;
    for (const wchar_t* pack : {R::lang::en, R::langglobal::en}) {
        std::string xml;
        if (app->LoadRawBuffer(pack, xml)) {
            packs.emplace_back();
            ASSERT_TRUE(packs.back().Load(xml)) << SOUI::S_W2U8(pack);
        }
    }
    auto translated = [&](const std::wstring& text, const std::wstring& context) {
        std::wstring out;
        for (const auto& pack : packs)
            if (pack.Translate(text, context, out) && !out.empty() && !HasChinese(out))
                return true;
        return kUntranslated.count(text) != 0;
    };
    // Until the shared pack lands, the texts it will carry (the control
    // library's, the services', the shared layouts') are not held to this.
    const bool sharedPackPending = IsPending(R::langglobal::en);

    for (const LayoutRes& layout : Layouts()) {
        if (sharedPackPending && !layout.programs)
            continue;
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_buffer(layout.xml.data(), layout.xml.size()));
        for (pugi::xpath_node n : doc.select_nodes("//*")) {
            for (pugi::xml_attribute a : n.node().attributes()) {
                const std::wstring v = SOUI::S_U82W(a.value());
                if (HasChinese(v) && !translated(v, L""))
                    ADD_FAILURE() << SOUI::S_W2U8(layout.id) << ": " << a.name() << "=\"" << a.value() << "\"";
            }
            const std::wstring text = SOUI::S_U82W(n.node().text().get());
            if (HasChinese(text) && !translated(text, L""))
                ADD_FAILURE() << SOUI::S_W2U8(layout.id) << ": <" << n.node().name() << ">" << n.node().text().get();
        }
    }
    // The strings the layouts refer to ("@string/title").
    for (pugi::xpath_node n : [&] {
             static pugi::xml_document strings;
             std::string xml;
             app->LoadRawBuffer(R::values::string, xml);
             strings.load_buffer(xml.data(), xml.size());
             return strings.select_nodes("//s[@value]");
         }()) {
        const std::wstring v = SOUI::S_U82W(n.node().attribute("value").value());
        if (HasChinese(v) && !translated(v, L""))
            ADD_FAILURE() << "values:string " << n.node().attribute("name").value() << "=\"" << SOUI::S_W2U8(v) << "\"";
    }
    for (const char* folder : kTextFolders) {
        const bool shared = std::string(folder) == "uikit" || std::string(folder) == "services";
        if (sharedPackPending && shared)
            continue;
        for (const auto& file : Sources(folder))
            for (const std::wstring& text : WideLiterals(ReadFile(file)))
                if (HasChinese(text) && !translated(text, L"text"))
                    ADD_FAILURE() << Relative(file) << ": L\"" << SOUI::S_W2U8(text) << "\"";
    }
}

// The main window's translated title is the one the single-instance check
// looks for.
TEST_F(ProgramResTest, MainWindowTitleIsTheDisplayName)
{
    SOUI::SDlgBaseWnd main(R::layout::XML_MAINWND);
    ASSERT_NE(main.Create(nullptr, 0, 0, 0, 0), nullptr);
    EXPECT_EQ(backend->GetTitle(main.m_hWnd), L"Brivano HEIC to JPG Converter");
    const SOUI::CRect rc = main.GetRoot()->GetWindowRect();
    EXPECT_EQ(rc.Width(), 1014);
    EXPECT_EQ(rc.Height(), 664);
    EXPECT_EQ(main.GetMinSize(100), SOUI::CSize(1014, 664));
    // Both pages, the start page's controls among them; the tab strip is hidden.
    auto* tab = main.GetRoot()->FindChildByName2<SOUI::STabCtrl>(R::name::tab_home);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->GetPageCount(), 2);
    EXPECT_EQ(tab->GetTabRect(0).Height(), 0);
    for (const wchar_t* name :
         {R::name::part_caption, R::name::part_bottom, R::name::part_home, R::name::part_image_convert,
          R::name::btn_add_file, R::name::btn_add_dir, R::name::btn_Drop_add_file})
        EXPECT_NE(main.GetRoot()->FindChildByName(name), nullptr) << SOUI::S_W2U8(name);
    main.DestroyWindow();
}

// Pictures to look at: the main window with the home page, and the overlay.
TEST_F(ProgramResTest, RendersMainWindowAndOverlay)
{
    auto write = [&](SOUI::SDlgBaseWnd& wnd, const std::string& name) {
        wnd.UpdateWindow();
        const std::string png = std::string(APP_TEST_OUTPUT_DIR) + "/" + name + ".png";
        EXPECT_TRUE(backend->WritePng(wnd.m_hWnd, png));
        EXPECT_GT(std::filesystem::file_size(png), 1000u);
    };
    for (int scale : {100, 200}) {
        backend->SetMonitorScale(scale);
        const std::string suffix = "_" + std::to_string(scale);
        for (const wchar_t* layout : {R::layout::XML_MAINWND, R::layout::XML_MODALDLG}) {
            SOUI::SDlgBaseWnd wnd(layout);
            ASSERT_NE(wnd.Create(nullptr, 0, 0, 0, 0), nullptr);
            // As the controller brings the main window up: it takes the monitor's scale here.
            SendMessageW(wnd.m_hWnd, WM_INITDIALOG, 0, 0);
            wnd.ShowWindow(SW_SHOWNORMAL);
            backend->Advance(200);
            if (layout == R::layout::XML_MAINWND) {
                write(wnd, "main_home" + suffix);
                // The drop area under the mouse.
                SOUI::SWindow* drop = wnd.GetRoot()->FindChildByName(R::name::btn_Drop_add_file);
                ASSERT_NE(drop, nullptr);
                backend->InjectMouse(wnd.m_hWnd, WM_MOUSEMOVE, drop->GetWindowRect().CenterPoint());
                backend->Pump();
                write(wnd, "main_home_drop_hover" + suffix);
            } else {
                write(wnd, "modal_overlay" + suffix);
            }
            wnd.DestroyWindow();
        }
    }
    backend->SetMonitorScale(100);
}

} // namespace
