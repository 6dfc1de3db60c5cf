#pragma once
// What the tests of the installed program share: a private X server for the
// suite, a private home for each test (runtime folder, program-data folder,
// HOME) with the program installed into it, and screenshots into the build
// folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "child_process.h"
#include "env_override.h"
#include "screenshot.h"
#include "temp_dir.h"
#include "window_manager.h"
#include "xvfb_server.h"

// The main window's X class and title.
inline constexpr const char* kHostClass = "MainClsBVHEICConverter";
inline constexpr const char* kMainWindowName = "Brivano HEIC to JPG Converter";

class InstalledAppTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    static inline XvfbServer* server = nullptr;
};

// A private X server with room for the main window at 200 % and a window
// manager (openbox) on it, for the suite: the program's windows are placed,
// stacked and focused as on a desktop.
class DesktopAppTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    static inline XvfbServer* server = nullptr;
    static inline WindowManager* wm = nullptr;
};

// A temporary folder holding everything the program under test reads and
// writes: <root>/run (XDG_RUNTIME_DIR), <root>/data (BVHEIC_DATA_DIR), HOME.
class AppSandbox {
public:
    AppSandbox();
    std::filesystem::path operator/(const std::string& relative) const { return m_root / relative; }
    // Installs the built program into <root>/prefix, which also makes the
    // program-data folder with its config.ini; the install's result.
    ToolResult Install() const;
    std::filesystem::path Prefix() const { return m_root / "prefix"; }
    std::string Program() const { return (Prefix() / "bin/BVHEICConverter").string(); }

private:
    TempDir m_root;
    EnvOverride m_runtime;
    EnvOverride m_dataDir;
    EnvOverride m_home;
};

// The program installed into a sandbox of its own and started, with its
// main window (0 when none came); `prepare` writes into the sandbox before
// the start.
struct StartedApp {
    explicit StartedApp(const std::function<void(const AppSandbox&)>& prepare = {});
    AppSandbox root;
    ToolResult install;
    std::unique_ptr<ChildProcess> process;
    unsigned long main = 0;
};

// The program's saved choices for the conversion page: writes `format`, at
// `resolution` percent, into `folder`, `threads` files at a time, into the
// program-data folder `dataDir` (UTF-16LE with its byte-order mark, as the
// program keeps it).
void WriteSavedChoices(const std::filesystem::path& dataDir, const std::filesystem::path& folder,
                       const std::string& format, int resolution, int threads = 1);

// The screen saved as <build folder>/<name>; a failure is reported.
std::optional<Screenshot> Shoot(const std::string& name);
