#pragma once
// The real main window, pages and shell around a real controller, on the
// headless backend and the manual clock. The controller's Run builds and
// shows the window; the message loop is left to each test (Pump, or the
// application's loop when a test waits for the window to go).

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "controller/bll_main.h"
#include "dispatch/main_thread_dispatcher.h"
#include "env_override.h"
#include "fixture_layouts.h"
#include "imaging/output_gate.h"
#include "main_wnd/msg_main.h"
#include "output/reserved_output.h"
#include "pages/img_part_mgr.h"
#include "record/image_record.h"
#include "res/resource_names.h"
#include "resources/app_resources.h"
#include "shell/app_shell_impl.h"
#include "shell/file_list.h"
#include "soui/app.h"
#include "soui/desktop_services.h"
#include "soui/headless_backend.h"
#include "task/task.h"
#include "temp_dir.h"
#include "uikit/kit_engine_ui.h"
#include "uikit/mgr_modal_stack.h"
#include "uikit/register_controls.h"
#include "uikit/theme_style.h"
#include "uikit/uikit_resources.h"
#include "wait.h"
#include "win/timer.h"
#include "win/winapi.h"

namespace apptest {

// The file and folder choosers, answered from a script and written down.
class ScriptedDesktop : public SOUI::IDesktopServices {
public:
    struct Call {
        bool folders = false;
        bool multiple = false;
        std::wstring title;
        std::wstring startFolder;
        std::vector<SOUI::FileFilter> filters;
    };

    std::optional<std::vector<std::wstring>>
    ChooseFiles(HWND, const std::wstring& title, const std::vector<SOUI::FileFilter>& filters, bool multiple) override
    {
        calls.push_back({false, multiple, title, L"", filters});
        return Next();
    }
    std::optional<std::vector<std::wstring>> ChooseFolders(HWND, const std::wstring& title,
                                                           const std::wstring& startFolder, bool multiple) override
    {
        calls.push_back({true, multiple, title, startFolder, {}});
        return Next();
    }
    bool SetClipboardText(const std::wstring&) override { return true; }
    std::optional<std::wstring> GetClipboardText() override { return std::nullopt; }
    bool OpenInDesktop(const std::wstring&) override { return true; }

    std::vector<Call> calls;
    // Answers in order; none left is a cancel.
    std::vector<std::optional<std::vector<std::wstring>>> answers;

private:
    std::optional<std::vector<std::wstring>> Next()
    {
        if (answers.empty())
            return std::nullopt;
        auto answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
};

// A conversion that runs until it is stopped.
class BlockingTask : public ITask {
public:
    bool Run() override
    {
        started = true;
        std::unique_lock lock(m_lock);
        m_wake.wait(lock, [this] { return cancelled.load() && !m_held; });
        return true;
    }
    // Keeps the task in the pool after a stop until released, as a
    // conversion finishes its step first.
    void Hold()
    {
        std::lock_guard lock(m_lock);
        m_held = true;
    }
    void Release()
    {
        {
            std::lock_guard lock(m_lock);
            m_held = false;
        }
        m_wake.notify_all();
    }
    void Cancel() override
    {
        {
            std::lock_guard lock(m_lock);
            cancelled = true;
        }
        m_wake.notify_all();
    }
    std::atomic<bool> started{false};
    std::atomic<bool> cancelled{false};

private:
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_held = false;
};

// The current page as the controller sees it, counting its refreshes.
class CountingPart : public IImgPart {
public:
    void UpdateUI() override
    {
        ++updates;
        real->UpdateUI();
    }
    void SetAdapter(std::shared_ptr<CIAdapterData> list) override { real->SetAdapter(std::move(list)); }
    void SetParam(CImgParam* param) override { real->SetParam(param); }
    void UpdateStartButton(bool running) override { real->UpdateStartButton(running); }
    void UpdateProgress() override { real->UpdateProgress(); }
    HWND GetHostWnd() override { return real->GetHostWnd(); }

    IImgPart* real = nullptr;
    int updates = 0;
};

class CountingPartMgr : public IImgPartMgr {
public:
    explicit CountingPartMgr(std::unique_ptr<IImgPartMgr> real) : m_real(std::move(real)) {}
    void SwitchPart(unsigned index) override { m_real->SwitchPart(index); }
    unsigned GetCurrentIndex() override { return m_real->GetCurrentIndex(); }
    IImgPart* GetCurrentPart() override
    {
        page.real = m_real->GetCurrentPart();
        return page.real != nullptr ? &page : nullptr;
    }
    CountingPart page;

private:
    std::unique_ptr<IImgPartMgr> m_real;
};

// The real shell, whose message loop returns at once unless a test runs it.
class TestShell : public CAppShell {
public:
    int RunMessageLoop(IMainWnd& main) override { return runLoop ? CAppShell::RunMessageLoop(main) : 0; }
    std::unique_ptr<IImgPartMgr> CreatePartMgr(IMainWnd& main, CImgParam* param) override
    {
        auto mgr = CAppShell::CreatePartMgr(main, param);
        partMgr = dynamic_cast<CImgPartMgr*>(mgr.get());
        auto counting = std::make_unique<CountingPartMgr>(std::move(mgr));
        counted = counting.get();
        return counting;
    }
    bool runLoop = false;
    CImgPartMgr* partMgr = nullptr;
    CountingPartMgr* counted = nullptr;
};

class AppWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        win::UseManualClock(true);
        m_data = std::make_unique<EnvOverride>("BVHEIC_DATA_DIR", (m_dir.Path() / "data").string());
        app = std::make_unique<SOUI::SApplication>();
        SOUI::AddUikitResources(*app);
        // Stand-in layouts; the program's own, once it has them, are added
        // later and so found first.
        std::size_t count = 0;
        const SOUI::EmbeddedResource* fixtures = FixtureLayouts(&count);
        app->AddEmbeddedResources(fixtures, count);
        AddAppResources(*app);
        app->LoadUiDef(R::uidef::XML_INIT);
        SOUI::RegisterUikitControls(app->GetFactory());
        // As start-up loads them: the English packs, then the shared
        // skins, styles, colours and theme styles.
        SOUI::LoadLanguage(L"en", L"lang", L"en", L"LANGGLOBAL");
        for (const wchar_t* def :
             {L"UIDEFGLOBAL:global_skin", L"UIDEFGLOBAL:global_style", L"UIDEFGLOBAL:global_color"})
            app->LoadUiDef(def);
        pugi::xml_document theme;
        if (app->LoadXmlDocument(theme, L"UIDEFGLOBAL:global_theme_style"))
            SOUI::ApplyThemeStyle(theme.document_element().child("themeStyle"), nullptr);
        backend = &SOUI::HeadlessBackend();
        backend->SetModalHook(nullptr);
        backend->SetCanBlendWindows(true);
        SetEngineUi(&m_engineUi);
        SOUI::SetDesktopServices(&desktop);
        shell = std::make_unique<TestShell>();
        SetAppShell(shell.get());
        ctrl = std::make_unique<CBLLMain>();
        ASSERT_EQ(ctrl->Run(), 0);
        ASSERT_NE(Main(), nullptr);
        backend->Pump();
    }

    void TearDown() override
    {
        backend->SetModalHook(nullptr);
        if (Main() != nullptr && IsWindow(Main()->m_hWnd))
            DestroyWindow(Main()->m_hWnd);
        backend->Pump();
        ctrl.reset();
        // A close during a batch shut outputs and reservations out for the
        // rest of the process; the next test's program starts afresh.
        ReopenOutputGate();
        CReservedOutput::AllowAgain();
        CMainThreadDispatcher::GetInstance().SetTargetWnd(nullptr);
        SetAppShell(nullptr);
        shell.reset();
        // The image tooltip window (it deletes itself once gone).
        const std::vector<SOUI::SHostWnd*> left = app->GetHosts();
        for (SOUI::SHostWnd* host : left)
            if (IsWindow(host->m_hWnd))
                DestroyWindow(host->m_hWnd);
        SOUI::SetDesktopServices(nullptr);
        SetEngineUi(nullptr);
        backend->Pump();
        app.reset();
        win::UseManualClock(false);
    }

    // A row of the list converting in the pool until it is stopped.
    std::shared_ptr<BlockingTask> StartBusyRow()
    {
        const std::filesystem::path source = m_dir.Path() / ("busy" + std::to_string(++m_rows) + ".jpg");
        std::ofstream(source) << "x";
        auto row = std::make_shared<CIImage>(source.wstring());
        ctrl->ImgModule().GetAdapter()->items.Insert(row->m_sourcePath, row);
        // A listed row shows the conversion page, which takes the batch's
        // results and end.
        ctrl->SwitchPage();
        auto task = std::make_shared<BlockingTask>();
        ctrl->ImgModule().TaskMgr().SetTaskMaker([task](const ConvertJob&) { return task; });
        EXPECT_TRUE(ctrl->ImgModule().TaskMgr().QueueConvert(row));
        EXPECT_TRUE(testsupport::WaitFor([&] { return task->started.load(); }));
        ctrl->Add(BLL_FLAG_BATCH_RUNNING);
        return task;
    }
    // Lets the pools' workers leave after a stop.
    bool WaitPoolsIdle()
    {
        return testsupport::WaitFor([this] { return !ctrl->ImgModule().IsBusy(BUSY_EITHER); });
    }

    SMsgMain* Main() const { return shell->GetMainWnd(); }
    HWND MainHwnd() const { return Main() != nullptr ? Main()->m_hWnd : nullptr; }
    CImgPartMgr* PartMgr() const { return shell->partMgr; }
    std::vector<std::wstring> PartNames() const
    {
        std::vector<std::wstring> names;
        for (SOUI::SWindow* part : Main()->GetParts())
            names.push_back(part->GetName());
        return names;
    }
    // The host of a native window, null for none.
    static SOUI::SHostWnd* HostOf(HWND hwnd)
    {
        for (SOUI::SHostWnd* host : SOUI::SApplication::getSingleton().GetHosts())
            if (host->m_hWnd == hwnd)
                return host;
        return nullptr;
    }
    // Clicks the named control of the window at its centre.
    bool Click(HWND hwnd, const std::wstring& name)
    {
        SOUI::SHostWnd* host = HostOf(hwnd);
        SOUI::SWindow* ctrlWnd = host != nullptr ? host->FindChildByName(name) : nullptr;
        if (ctrlWnd == nullptr)
            return false;
        host->UpdateWindow();
        return backend->InjectClick(hwnd, ctrlWnd->GetWindowRect().CenterPoint());
    }

    TempDir m_dir;
    int m_rows = 0;
    std::unique_ptr<EnvOverride> m_data;
    std::unique_ptr<SOUI::SApplication> app;
    SOUI::SHeadlessBackend* backend = nullptr;
    SOUI::CKitEngineUi m_engineUi;
    ScriptedDesktop desktop;
    std::unique_ptr<TestShell> shell = std::make_unique<TestShell>();
    std::unique_ptr<CBLLMain> ctrl;
};

} // namespace apptest
