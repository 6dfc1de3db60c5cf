#include "main/startup.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <mutex>

#include "account/account_mgr.h"
#include "account/product_page.h"
#include "controller/bll_main.h"
#include "controls/register_service_controls.h"
#include "crash/catch_helper_dll.h"
#include "crash/dump_catch_upload.h"
#include "imaging/imaging_start.h"
#include "imaging/img_convert.h"
#include "main/wiring.h"
#include "path/app_paths.h"
#include "path/program_folders.h"
#include "record/open_file_limit.h"
#include "res/program_res_provider.h"
#include "res/resource_names.h"
#include "soui/app.h"
#include "soui/backend.h"
#include "soui/res_provider.h"
#include "soui/values.h"
#include "sys/single_exe.h"
#include "ui/engine_ui.h"
#include "uikit/dlg_tip.h"
#include "uikit/kit_engine_ui.h"
#include "uikit/register_controls.h"
#include "uikit/theme_style.h"
#include "uikit/uikit_resources.h"
#include "usage/usage_reporter.h"
#include "web/wke_engine.h"
#include "win/message_box.h"
#include "win/utf8.h"

namespace {

std::vector<std::string> g_steps;
// The imaging library may start on a worker thread (the first conversion
// before the main window's first frame).
std::mutex g_stepsLock;

// The crash observer lives as long as the process: the crash module keeps
// its address and is never told to forget it.
CBLLDumpCatchUpload& CrashObserver()
{
    static auto* observer = new CBLLDumpCatchUpload;
    return *observer;
}

class CProgram {
public:
    explicit CProgram(const StartupOptions& options) : m_options(options) {}

    int Run()
    {
        const int code = StartUp();
        ShutDown();
        Step("exit:" + std::to_string(code));
        return code;
    }

private:
    static void Step(const std::string& name)
    {
        std::lock_guard<std::mutex> hold(g_stepsLock);
        g_steps.push_back(name);
    }

    // The exit code when start-up ends early, else the main loop's.
    int StartUp()
    {
        Step("open-file-limit");
        RaiseOpenFileLimit();
        Step("layout-unit");
        SOUI::SetDefaultLayoutUnit(SOUI::SLayoutSize::dp);

        Step("crash-catch");
        if (!RegisterCrashCatch())
            return EXIT_CODE_CRASH_MODULE;

        // Drag and drop needs no set-up of its own here: the toolkit's
        // backend takes drops for every window it makes.
        Step("ole-initialise");
        m_oleInitialised = true;

        Step("current-dir");
        std::wstring folder;
        if (GetModuleDir(folder))
            (void)::chdir(win::ToUtf8(folder).c_str());
        // Rendering, image decoding and translation are built into the
        // toolkit: there are no component modules to load.
        Step("components");

        Step("application");
        m_app = std::make_unique<SOUI::SApplication>(kHostClassName);
        SetEngineUi(&m_engineUi);

        Step("controls");
        SOUI::RegisterUikitControls(m_app->GetFactory());
        RegisterServiceControls(m_app->GetFactory());
        Step("dpi-scale");
        // The backend reads the logical DPI (Xft.dpi on X11) as a percentage.
        SetSystemDpiScale(SOUI::Backend().GetMonitorScale(nullptr));
        Step("tooltip-factory");
        InstallToolTipFactory(*m_app);
        m_tooltipFactory = true;

        Step("system-resources");
        SOUI::SAutoRefPtr<SOUI::IResProvider> sysProvider;
        sysProvider.Attach(CreateProgramResProvider());
        m_app->LoadSystemNamedResource(sysProvider);

        Step("uidef");
        SOUI::SAutoRefPtr<SOUI::IResProvider> provider;
        provider.Attach(CreateProgramResProvider());
        m_app->AddResProvider(provider);
        // The library's own windows (the tip dialog) come with it.
        SOUI::AddUikitResources(*m_app);
        SetNamedIdTable(*m_app);
        m_app->LoadUiDef(R::uidef::XML_INIT);
        Step("translator");
        Step("languages");
        SOUI::SetOwnResProviderFactory(&CreateProgramResProvider);
        SOUI::LoadLanguage(L"en", L"lang", L"en", L"LANGGLOBAL");
        Step("global-resources");
        m_globalResources = LoadGlobalResources(*m_app);

        Step("single-instance");
        if (!IsFirstInstance())
            return EXIT_CODE_ENDED_EARLY;

        Step("account");
        CBLLAccountMgr::GetInstance();
        InstallUsageReport();

        Step("self-check");
        if (!CBLLAppSelfCheck().Check()) {
            ShowIncompleteInstallTip();
            return EXIT_CODE_ENDED_EARLY;
        }

        // What the main window does not need to be drawn starts right after
        // its first frame; an import or a page that comes earlier starts what
        // it needs itself.
        Step("after-first-frame");
        StartAfterFirstFrame();

        Step("controller");
        int code = 0;
        if (m_options.runController) {
            code = m_options.runController();
        } else {
            InstallAppShell();
            code = CBLLMain::GetInstance()->Run();
            // An exit during conversions: the process ends now, without
            // joining workers that may still be inside a decoder and without
            // the shutdown they could still reach (the imaging library, the
            // windows they send to, static objects). The settings are saved.
            if (CBLLMain::GetInstance()->EndsWithoutShutdown()) {
                std::fflush(nullptr);
                ::_exit(EXIT_CODE_NORMAL);
            }
        }
        // The toolkit's loop ends with 1 once the main window is gone, as on
        // the desktop it imitates; a Linux launcher reads that as a failure.
        return code == SOUI::kMainWindowClosedExitCode ? EXIT_CODE_NORMAL : code;
    }

    bool RegisterCrashCatch()
    {
        // The loader shows the box of a failed step; it never unloads the module.
        m_crashModule = std::make_unique<CCatchHelperDll>(m_options.crashModuleName);
        IBLLDumpCatchMgr* mgr = m_crashModule->Mgr();
        if (mgr == nullptr)
            return false;
        if (IBLLDumpCatchRegistry* registry = mgr->GetRegistry())
            registry->Register(&CrashObserver());
        return true;
    }

    void StartAfterFirstFrame()
    {
        SetImagingStarter([this] { StartImaging(); });
        SOUI::Backend().CallAfterFirstFrame([alive = m_alive] {
            if (*alive)
                EnsureImagingStarted();
        });
        SOUI::Backend().CallAfterFirstFrame([this, alive = m_alive] {
            if (!*alive)
                return;
            Step("web-engine");
            m_wkeLoaded = EnsureWkeEngine();
        });
    }

    // Started once for the whole run: every batch and import uses it, and
    // it ends with the program.
    void StartImaging()
    {
        Step("imaging");
        // The library takes the program's folder without its closing separator.
        std::wstring programDir;
        if (GetModuleDir(programDir) && !programDir.empty())
            programDir.pop_back();
        // Without a program-data folder the library keeps its own defaults.
        std::wstring moduleDir = GetModuleImageDir();
        const std::wstring errorLog = moduleDir.empty() ? std::wstring() : moduleDir + L"Errorlog.txt";
        if (!moduleDir.empty())
            moduleDir.pop_back(); // the library takes it without its closing separator
        const std::string program = win::ToUtf8(programDir);
        const std::string module = win::ToUtf8(moduleDir);
        const std::string log = win::ToUtf8(errorLog);
        if (m_options.initMagick)
            m_options.initMagick(program.c_str(), module.c_str(), log.c_str());
        else
            OnInitMagick(program.c_str(), module.c_str(), log.c_str());
        m_imagingStarted = true;
        // What a run that ended early left behind.
        CBLLMain::ClearTempFiles();
    }

    static bool IsFirstInstance()
    {
        g_SingleExe.SetMutexName(kInstanceMutexName);
        g_SingleExe.SetWndClass(kHostClassName);
        g_SingleExe.SetWndTitle(kDisplayName);
        g_SingleExe.SetTimeout(kFindRunningWindowMs);
        // Check raises the running instance's main window when there is one.
        return g_SingleExe.Check();
    }

    void ShowIncompleteInstallTip()
    {
        SOUI::SDlgTipChina tip(kDisplayName, Tr(kIncompleteInstallText), L"", L"", Tr(kDownloadButtonText),
                               Tr(kCancelButtonText));
        if (tip.DoModal(nullptr) == TIP_END_OK)
            OpenProductWebPage(nullptr);
    }

    std::wstring Tr(const wchar_t* source) const { return m_app->Translate(source, L"text"); }

    void ShutDown()
    {
        // What still waits for the first frame is no longer wanted.
        *m_alive = false;
        SetImagingStarter(nullptr);
        if (m_imagingStarted) {
            Step("shutdown:imaging");
            if (m_options.overMagick)
                m_options.overMagick();
            else
                OnOverMagick();
            CBLLMain::ClearTempFiles();
            m_imagingStarted = false;
        }
        // Reports reach the account bridge: they stop before it goes.
        UninstallUsageReport();
        if (CBLLAccountMgr::Exists()) {
            Step("shutdown:account");
            CBLLAccountMgr::DestroyInstance();
        }
        if (m_globalResources) {
            Step("shutdown:global-resources");
            ReleaseGlobalResources();
            m_globalResources = false;
        }
        if (m_app) {
            Step("shutdown:application");
            SetEngineUi(nullptr);
            m_app.reset();
            // The translator and the providers went with the application.
            Step("shutdown:translator");
        }
        // A page may have loaded the engine before the task after the first frame did.
        if (m_wkeLoaded || IsWkeEngineLoaded()) {
            Step("shutdown:web-engine");
            WkeShutdown();
            m_wkeLoaded = false;
        }
        if (m_tooltipFactory) {
            Step("shutdown:tooltip-factory");
            EndToolTipFactory();
            m_tooltipFactory = false;
        }
        if (m_oleInitialised) {
            Step("shutdown:components");
            Step("shutdown:ole");
            m_oleInitialised = false;
        }
    }

    const StartupOptions& m_options;
    SOUI::CKitEngineUi m_engineUi;
    std::unique_ptr<SOUI::SApplication> m_app;
    // Its destructor releases nothing: the module stays loaded for the run.
    std::unique_ptr<CCatchHelperDll> m_crashModule;
    bool m_oleInitialised = false;
    bool m_wkeLoaded = false;
    bool m_tooltipFactory = false;
    bool m_globalResources = false;
    std::atomic<bool> m_imagingStarted{false};
    // Shared with the tasks that wait for the first frame, which may outlive the run.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace

int RunProgram(const StartupOptions& options)
{
    g_steps.clear();
    CProgram program(options);
    return program.Run();
}

const std::vector<std::string>& StartupSteps() { return g_steps; }
