// The program itself, under a file-size limit: a write past it fails, and
// the program goes on to its own end instead of being ended by SIGXFSZ.

#include <gtest/gtest.h>

#include <csignal>

#include "child_process.h"
#include "env_override.h"
#include "temp_dir.h"

using namespace std::chrono_literals;

// Without a display the program writes why to its standard error and ends
// with 2; here that file may not grow at all. The test gives the program
// the signal's default action, so only the program's own start can ignore it.
TEST(Program, SurvivesAWritePastTheFileSizeLimit)
{
    TempDir dir;
    const std::string errors = dir.File("errors.txt");
    EnvOverride noDisplay("DISPLAY", nullptr);
    EnvOverride noWayland("WAYLAND_DISPLAY", nullptr);
    const auto before = std::signal(SIGXFSZ, SIG_DFL);
    const ToolResult run =
        RunTool({"sh", "-c", "ulimit -f 0 && exec \"$0\" 2>\"$1\"", BVHEIC_PROGRAM_PATH, errors}, 60s);
    std::signal(SIGXFSZ, before);
    // 128 + SIGXFSZ when the signal ended it.
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_EQ(ReadFile(errors), "");
}
