/*
 * Builds the program on the headless backend for list tests and hands each test a file list bound
 * to a real controller's adapter. AppUiTest loads the kit's and the program's resources, the init
 * definitions, the English pack, a tooltip factory and two embedded test resources, with a manual
 * clock and 100 % monitor scale. FileListTest then points the program-data folder at a temporary
 * one, creates the controller, hosts the list page inside a 1000×330 window and binds the adapter.
 * RecordingUi and ListShell register themselves globally while they live; being declared before
 * ctrl, they are built before it and destroyed after it. TearDown undoes SetUp in reverse, waiting
 * for queued work before the controller goes.
 */
#pragma once
// The program's own resources on the headless toolkit, with the English
// pack, a controller of its own (in a fresh program-data folder) whose file
// list is the application's adapter, and recording stand-ins for the tip
// dialog and the file manager. For the file list's and the analysis dialog's
// tests.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "adapters/file_list_adapter.h"
#include "adapters/list_adapters.h"
#include "adapters/show_in_folder.h"
#include "app_resources.h"
#include "controller/bll_main.h"
#include "env_override.h"
#include "res/names.h"
#include "res/resource_names.h"
#include "shell/app_shell.h"
#include "shell/error_list.h"
#include "soui/app.h"
#include "soui/headless_backend.h"
#include "soui/item_panel.h"
#include "temp_dir.h"
#include "text/convert.h"
#include "ui/engine_ui.h"
#include "uikit/dlg_base_wnd.h"
#include "uikit/mclistview_ex.h"
#include "uikit/mgr_tooltip.h"
#include "uikit/register_controls.h"
#include "uikit/tooltip_cmn.h"
#include "uikit/tooltip_image.h"
#include "uikit/uikit_resources.h"
#include "wait.h"
#include "win/timer.h"

namespace listtest {

// Answers tips from a script and records them.
class RecordingUi : public IEngineUi {
public:
    // Registering here routes every engine-UI call made during the test to this recorder; the
    // destructor clears the registration so nothing points at a destroyed fixture.
    RecordingUi() { SetEngineUi(this); }
    ~RecordingUi() override { SetEngineUi(nullptr); }
    // Each tip is recorded, and the scripted `answer` (TIP_END_OK unless a test changes it) stands
    // in for the user's choice.
    int ShowTip(const TipRequest& tip) override
    {
        tips.push_back(tip);
        return answer;
    }
    HWND GetTopWindow() override { return nullptr; }
    std::wstring Translate(const std::wstring& source) override { return source; }
    // Records the folder and reports success without opening anything.
    bool OpenFolder(HWND, const std::wstring& folder) override
    {
        opened.push_back(folder);
        return true;
    }
    int answer = TIP_END_OK;
    std::vector<TipRequest> tips;
    std::vector<std::wstring> opened;
};

// The headless shell, but with the application's file list.
class ListShell : public IAppShell {
public:
    ListShell() { SetAppShell(this); }
    ~ListShell() override { SetAppShell(nullptr); }
    // Gives the controller the application's own adapter, which SetUp checks through
    // AsFileListAdapter.
    std::shared_ptr<CIAdapterData> CreateFileList() override { return CreateFileListAdapter(); }
    IMainWnd* CreateMainWnd(const std::wstring&) override { return nullptr; }
    std::unique_ptr<IImgPartMgr> CreatePartMgr(IMainWnd&, CImgParam*) override { return nullptr; }
    int RunMessageLoop(IMainWnd&) override { return 0; }
    // The image tip window, as the application makes it (it deletes itself
    // once its window is gone).
    HWND CreateTooltip(const TooltipParams&) override
    {
        auto* tip = new SOUI::STooltip();
        // On failure the tip is deleted here and null returned; on success the window owns it.
        if (!tip->CreateTipWindow()) {
            delete tip;
            return nullptr;
        }
        return tip->m_hWnd;
    }
    int ShowErrorFileDialog(HWND, CAdtrError& errors) override
    {
        errors.Clear();
        return TIP_END_STACK;
    }
    int ShowSuccessDialog(HWND) override { return TIP_END_STACK; }
    int ShowAnalyProgressDialog(HWND, IAnalyInterface&) override { return TIP_END_STACK; }
    ChooserResult ShowFileChooser(const ChooserRequest&) override { return {}; }
};

namespace fixture {

inline const char kHostLayout[] = R"(<SOUI width="1000" height="330">
  <root colorBkgnd="#F5F7FA" padding="20">
    <window name="list_area" pos="20,20,-20,-20" colorBkgnd="#FFFFFF"/>
  </root>
</SOUI>)";

// The dialogs' shadow as the shared skins define it, for branches without them.
inline const char kShadowSkin[] = R"(<uidef><skin>
  <imgframe name="gs_bg_round_shadow" src="PNGGLOBAL:BG_SHADOWROUND" margin="20,20,20,20"/>
</skin></uidef>)";

// Sizes subtract one to leave out each string literal's terminating NUL.
inline const SOUI::EmbeddedResource kTestResources[] = {
    {"LAYOUT", "test_list_host", reinterpret_cast<const unsigned char*>(kHostLayout), sizeof(kHostLayout) - 1},
    {"UIDEF", "test_shadow", reinterpret_cast<const unsigned char*>(kShadowSkin), sizeof(kShadowSkin) - 1},
};

} // namespace fixture

// Tooltip managers for the program's windows, as the program installs them.
struct ManagerFactory : SOUI::IToolTipFactory {
    SOUI::IToolTip* CreateToolTip(HWND host) override
    {
        // Windows titled TEXT_TIP_TITLE get no manager; every other host gets an SMgrTooltip,
        // which DestroyToolTip deletes.
        return SOUI::HeadlessBackend().GetTitle(host) == SOUI::TEXT_TIP_TITLE ? nullptr : new SOUI::SMgrTooltip;
    }
    void DestroyToolTip(SOUI::IToolTip* tip) override { delete tip; }
};

class AppUiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Timers advance only when a test drives the clock; TearDown restores the real clock.
        win::UseManualClock(true);
        app = std::make_unique<SOUI::SApplication>();
        SOUI::AddUikitResources(*app);
        AddAppResources(*app);
        ASSERT_TRUE(app->LoadUiDef(R::uidef::XML_INIT));
        SOUI::RegisterUikitControls(app->GetFactory());
        app->SetToolTipFactory(&tipFactory);
        app->AddEmbeddedResources(fixture::kTestResources, std::size(fixture::kTestResources));
        // The fallback shadow skin is loaded only when the shared definitions lack it at scale
        // 100.
        if (app->GetUiDef().GetSkin(L"gs_bg_round_shadow", 100) == nullptr) {
            ASSERT_TRUE(app->LoadUiDef(L"UIDEF:test_shadow"));
        }
        ASSERT_TRUE(app->LoadLanguage(L"lang:en"));
        backend = &SOUI::HeadlessBackend();
        // Clears any modal hook a previous test may have left behind.
        backend->SetModalHook(nullptr);
        backend->SetMonitorScale(100);
    }
    void TearDown() override
    {
        // Pending messages are handled while the tooltip factory and application still exist.
        backend->Pump();
        app->SetToolTipFactory(nullptr);
        app.reset();
        win::UseManualClock(false);
    }
    // A PNG beside the test program, for looking at.
    static std::string OutputPng(const std::string& name) { return std::string(APP_TEST_OUTPUT_DIR) + "/" + name; }

    ManagerFactory tipFactory;
    std::unique_ptr<SOUI::SApplication> app;
    SOUI::SHeadlessBackend* backend = nullptr;
};

// The conversion page's list in a window of its own, over a controller.
class FileListTest : public AppUiTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A listed record (its file need not exist).
    std::shared_ptr<CIImage> AddRow(const std::wstring& name, int state, int progress = 0,
                                    const std::wstring& error = L"");
    // Binds the rows again and paints.
    void Paint();
    SOUI::SItemPanel* Row(int row) const { return list->GetItemPanel(row); }
    SOUI::SWindow* Cell(int row, const wchar_t* name) const;
    void Click(int row, const wchar_t* button);

    TempDir temp;
    std::unique_ptr<EnvOverride> dataDir;
    RecordingUi ui;
    ListShell shell;
    std::unique_ptr<CBLLMain> ctrl;
    CIAdapterList* adapter = nullptr;
    std::unique_ptr<SOUI::SDlgBaseWnd> host;
    SOUI::SMCListViewEx* list = nullptr;
    std::vector<std::pair<HWND, std::wstring>> shown; // show-in-folder requests
};

inline void FileListTest::SetUp()
{
    AppUiTest::SetUp();
    // The override comes before the controller is created, so the controller works in the
    // temporary folder.
    dataDir = std::make_unique<EnvOverride>("BVHEIC_DATA_DIR", temp.File("data"));
    ctrl = std::make_unique<CBLLMain>();
    // A null result means the controller's list is not the application's adapter, and the test
    // stops here.
    adapter = AsFileListAdapter(ctrl->ImgModule().GetAdapter().get());
    ASSERT_NE(adapter, nullptr) << "the controller's list is the application's adapter";
    SetShowInFolderHandler([this](HWND owner, const std::wstring& path) { shown.push_back({owner, path}); });

    host = std::make_unique<SOUI::SDlgBaseWnd>(L"LAYOUT:test_list_host");
    ASSERT_NE(host->Create(nullptr), nullptr);
    host->ShowWindow(SW_SHOWNORMAL);
    std::string page;
    ASSERT_TRUE(app->LoadRawBuffer(R::layout::PAGE_IMG_LIST, page));
    SOUI::SWindow* area = host->FindChildByName(L"list_area");
    ASSERT_NE(area, nullptr);
    // The page layout is loaded as UTF-8, converted to wide text and built inside list_area.
    area->CreateChildrenFromXml(SOUI::S_U82W(page));
    list = host->FindChildByName2<SOUI::SMCListViewEx>(R::name::list_convert_view);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->SetAdapter(adapter));
    // Binds the initial rows so each test starts from a painted list.
    Paint();
}

inline void FileListTest::TearDown()
{
    SetShowInFolderHandler(nullptr);
    // The adapter is detached before the host window and controller go away.
    if (list != nullptr)
        list->SetAdapter(nullptr);
    if (host)
        host->DestroyWindow();
    host.reset();
    // Rows queued by a test finish before the controller goes.
    if (ctrl) {
        // EXPECT rather than ASSERT, so a timeout is reported but the rest of the teardown still
        // runs.
        EXPECT_TRUE(testsupport::WaitFor([this] { return !ctrl->ImgModule().IsBusy(BUSY_EITHER); }));
        if (HWND tip = ctrl->GetImageTooltip())
            ::DestroyWindow(tip);
    }
    ctrl.reset();
    AppUiTest::TearDown();
}

inline std::shared_ptr<CIImage> FileListTest::AddRow(const std::wstring& name, int state, int progress,
                                                     const std::wstring& error)
{
    auto record = std::make_shared<CIImage>();
    // The path lies in the temporary folder; no file is created there.
    record->m_sourcePath = temp.W(UnicodeToUtf8(name));
    record->m_displayName = name;
    record->m_sizeText = L"2.41MB";
    record->m_dimensionText = L"4032*3024";
    record->m_width = 4032;
    record->m_height = 3024;
    record->m_state = state;
    record->m_progress->store(progress);
    record->m_errorText = error;
    // Records are keyed by source path; NotifyDataSetChanged lets the next Paint rebind the rows.
    adapter->items.Insert(record->m_sourcePath, record);
    adapter->NotifyDataSetChanged();
    return record;
}

inline void FileListTest::Paint()
{
    // Queued messages are handled first, so the update paints the current state.
    backend->Pump();
    host->UpdateWindow();
}

inline SOUI::SWindow* FileListTest::Cell(int row, const wchar_t* name) const
{
    SOUI::SItemPanel* panel = Row(row);
    // Null when the row has no item panel, for example beyond the last row.
    return panel != nullptr ? panel->FindChildByName(name) : nullptr;
}

inline void FileListTest::Click(int row, const wchar_t* button)
{
    SOUI::SWindow* w = Cell(row, button);
    ASSERT_NE(w, nullptr) << "row " << row;
    SOUI::CRect rc;
    // The row's rectangle is in host coordinates while the button's rectangle is in the panel's
    // own, so they are added: a row at (20,60) and a button centred at (900,18) give a click at
    // (920,78).
    ASSERT_TRUE(list->OnItemGetRect(Row(row), rc));
    const SOUI::CPoint centre = w->GetWindowRect().CenterPoint();
    backend->InjectClick(host->m_hWnd, SOUI::CPoint(rc.left + centre.x, rc.top + centre.y));
    backend->Pump();
}

} // namespace listtest
