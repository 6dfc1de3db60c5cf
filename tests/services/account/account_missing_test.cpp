// A program whose account module cannot be bound stops at once, after the
// box "can't load vip": a missing library, one without the export, and one
// whose export answers nothing all take that path. Each case runs the probe
// program in a folder of its own, beside the module it should find.

#include <gtest/gtest.h>

#include <filesystem>

#include "child_process.h"
#include "env_override.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Beside this test program: the probe and the account modules.
fs::path TestFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

} // namespace

TEST(AccountModuleMissing, ShowsTheBoxAndExitsWithMinusOne)
{
    // Without a display the box goes to standard error, which the probe
    // joins to its output.
    EnvOverride noDisplay("DISPLAY", "");
    struct Case {
        const char* library; // copied beside the probe as libvip.so; null for none
        int exitCode;
        const char* output;
    };
    for (const Case& c :
         {Case{nullptr, 255, "Tip: can't load vip\n"}, Case{"libvip_no_export.so", 255, "Tip: can't load vip\n"},
          Case{"libvip_null.so", 255, "Tip: can't load vip\n"}, Case{"libvip.so", 0, "bridge ready\n"}}) {
        SCOPED_TRACE(c.library != nullptr ? c.library : "no library");
        TempDir folder;
        fs::copy_file(TestFolder() / "account_probe", folder / "account_probe");
        if (c.library != nullptr)
            fs::copy_file(TestFolder() / c.library, folder / "libvip.so");

        ChildProcess probe({folder.File("account_probe")});
        ASSERT_TRUE(probe.Started());
        EXPECT_EQ(probe.ReadAll(std::chrono::seconds(30)), c.output);
        EXPECT_EQ(probe.Wait(std::chrono::seconds(30)), c.exitCode);
    }
}
