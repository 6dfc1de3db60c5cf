/*
 * Sets up the per-suite X servers and the per-test program sandbox. InstalledAppTest gets a
 * 1280x800 server, while DesktopAppTest gets a 2560x1600 one with a window manager, and its SetUp
 * fails each test when either is missing. AppSandbox points XDG_RUNTIME_DIR, BVHEIC_DATA_DIR and
 * HOME at folders under one temporary root. StartedApp installs into that sandbox, runs the
 * caller's preparation, starts the program and looks for its main window. WriteSavedChoices and
 * Shoot provide saved settings and screenshots.
 */
#include "installed_app.h"

#include <sys/stat.h>

#include <fstream>

#include "wait.h"
#include "x_windows.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

void InstalledAppTest::SetUpTestSuite()
{
    server = new XvfbServer("1280x800x24");
    server->UseForEverything();
}

void InstalledAppTest::TearDownTestSuite()
{
    delete server;
    server = nullptr;
}

void DesktopAppTest::SetUpTestSuite()
{
    server = new XvfbServer("2560x1600x24");
    // With no display name, the window manager is never started and wm stays null, so SetUp fails
    // each test instead of the suite setup going on.
    if (server->Display().empty())
        return;
    server->UseForEverything();
    wm = new WindowManager(server->Display());
}

void DesktopAppTest::TearDownTestSuite()
{
    // The window manager is deleted before the server it runs on.
    delete wm;
    wm = nullptr;
    delete server;
    server = nullptr;
}

void DesktopAppTest::SetUp()
{
    ASSERT_FALSE(server->Display().empty()) << "Xvfb did not start";
    ASSERT_TRUE(wm != nullptr && wm->Running()) << "openbox did not start (scripts/deps/tests.txt)";
}

namespace {

// The runtime folder must exist and be private before the program starts.
std::string PrivateFolder(const fs::path& folder)
{
    fs::create_directories(folder);
    ::chmod(folder.c_str(), 0700);
    return folder.string();
}

} // namespace

// m_root is declared before the EnvOverride members, so it is already built when these
// initialisers use it.
AppSandbox::AppSandbox()
    : m_runtime("XDG_RUNTIME_DIR", PrivateFolder(m_root / "run")),
      m_dataDir("BVHEIC_DATA_DIR", (m_root / "data").string()), m_home("HOME", m_root.File())
{
}

ToolResult AppSandbox::Install() const
{
    return RunTool({"cmake", "--install", APP_BUILD_DIR, "--prefix", Prefix().string(), "--component", "program"}, 60s);
}

StartedApp::StartedApp(const std::function<void(const AppSandbox&)>& prepare)
{
    install = root.Install();
    // After a failed install, process stays null and main stays 0.
    if (install.status != 0)
        return;
    if (prepare)
        prepare(root);
    process = std::make_unique<ChildProcess>(std::vector<std::string>{root.Program()}, true);
    if (!process->Started())
        return;
    std::vector<unsigned long> named;
    // The assignment inside the condition keeps the last search result, so an empty list
    // afterwards gives main 0.
    testsupport::WaitFor([&] { return !(named = WindowsNamed(kMainWindowName)).empty(); });
    main = named.empty() ? 0 : named.front();
}

void WriteSavedChoices(const fs::path& dataDir, const fs::path& folder, const std::string& format, int resolution,
                       int threads)
{
    // The lines end in CRLF, and quality and dpi are always written with the same values.
    const std::string text = "[IMGPARAM]\r\nouttype=2\r\ndir=" + folder.string() + "\r\nformat=" + format +
                             "\r\nresolution=" + std::to_string(resolution) +
                             "\r\nquality=100\r\ndpi=-1\r\nthread=" + std::to_string(threads) + "\r\n";
    // FF FE is the UTF-16LE byte-order mark; each character after it is followed by a zero byte.
    std::string bytes = "\xFF\xFE";
    for (const char c : text) {
        bytes += c;
        bytes += '\0';
    }
    fs::create_directories(dataDir / "module-image");
    // Binary mode writes the CRLFs and zero bytes exactly as built.
    std::ofstream(dataDir / "module-image" / "config_img.ini", std::ios::binary) << bytes;
}

std::optional<Screenshot> Shoot(const std::string& name)
{
    std::string error;
    auto shot = Screenshot::Take(std::string(APP_E2E_OUTPUT_DIR) + "/" + name, error);
    // EXPECT rather than ASSERT: the failure and its error text are recorded, and the test goes
    // on.
    EXPECT_TRUE(shot) << error;
    return shot;
}
