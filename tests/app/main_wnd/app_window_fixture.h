#pragma once
// The real main window, pages and shell around a real controller, on the
// headless backend and the manual clock. The controller's Run builds and
// shows the window; the message loop is left to each test (Pump, or the
// application's loop when a test waits for the window to go).

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controller/bll_main.h"
#include "dispatch/main_thread_dispatcher.h"
#include "env_override.h"
#include "main_wnd/msg_main.h"
#include "pages/img_part_mgr.h"
#include "resources/app_resources.h"
#include "res/resource_names.h"
#include "shell/app_shell_impl.h"
#include "soui/app.h"
#include "soui/desktop_services.h"
#include "soui/headless_backend.h"
#include "temp_dir.h"
#include "uikit/kit_engine_ui.h"
#include "uikit/mgr_modal_stack.h"
#include "uikit/register_controls.h"
#include "uikit/uikit_resources.h"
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

    std::optional<std::vector<std::wstring>> ChooseFiles(HWND, const std::wstring& title,
                                                         const std::vector<SOUI::FileFilter>& filters,
                                                         bool multiple) override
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

// The real shell, whose message loop returns at once unless a test runs it.
class TestShell : public CAppShell {
public:
    int RunMessageLoop(IMainWnd& main) override { return runLoop ? CAppShell::RunMessageLoop(main) : 0; }
    std::unique_ptr<IImgPartMgr> CreatePartMgr(IMainWnd& main, CImgParam* param) override
    {
        auto mgr = CAppShell::CreatePartMgr(main, param);
        partMgr = dynamic_cast<CImgPartMgr*>(mgr.get());
        return mgr;
    }
    bool runLoop = false;
    CImgPartMgr* partMgr = nullptr;
};

class AppWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        win::UseManualClock(true);
        m_data = std::make_unique<EnvOverride>("BVHEIC_DATA_DIR", (m_dir.Path() / "data").string());
        app = std::make_unique<SOUI::SApplication>();
        SOUI::AddUikitResources(*app);
        // Stand-in layouts of this folder; the program's own, once it has
        // them, are added later and so found first.
        const std::filesystem::path fixtures = std::filesystem::path(__FILE__).parent_path() / "res";
        auto* provider = new SOUI::SResProviderFiles(fixtures.string());
        app->AddResProvider(provider);
        provider->Release();
        AddAppResources(*app);
        app->LoadUiDef(R::uidef::XML_INIT);
        SOUI::RegisterUikitControls(app->GetFactory());
        backend = &SOUI::HeadlessBackend();
        backend->SetModalHook(nullptr);
        backend->SetCanBlendWindows(true);
        SetEngineUi(&m_engineUi);
        SOUI::SetDesktopServices(&desktop);
        SetAppShell(&shell);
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
        CMainThreadDispatcher::GetInstance().SetTargetWnd(nullptr);
        SetAppShell(nullptr);
        SOUI::SetDesktopServices(nullptr);
        SetEngineUi(nullptr);
        backend->Pump();
        app.reset();
        win::UseManualClock(false);
    }

    SMsgMain* Main() const { return shell.GetMainWnd(); }
    HWND MainHwnd() const { return Main() != nullptr ? Main()->m_hWnd : nullptr; }
    CImgPartMgr* PartMgr() const { return shell.partMgr; }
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
    std::unique_ptr<EnvOverride> m_data;
    std::unique_ptr<SOUI::SApplication> app;
    SOUI::SHeadlessBackend* backend = nullptr;
    SOUI::CKitEngineUi m_engineUi;
    ScriptedDesktop desktop;
    TestShell shell;
    std::unique_ptr<CBLLMain> ctrl;
};

} // namespace apptest
