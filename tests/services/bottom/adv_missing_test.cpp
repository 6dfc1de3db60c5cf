// A program whose ad module cannot be bound stops at once with exit code 0,
// after its box: a missing library, and libraries that lack the first or the
// last of the four exports. Each case runs the probe program in a folder of
// its own, beside the module it should find.

#include <gtest/gtest.h>

#include "env_override.h"
#include "module_probe.h"

TEST(AdModuleMissing, ShowsTheBoxAndExitsWithZero)
{
    // Without a display the box goes to standard error, which the probe
    // joins to its output.
    EnvOverride noDisplay("DISPLAY", "");
    struct Case {
        const char* library; // copied beside the probe as libadv.so; null for none
        int exitCode;
        const char* output;
    };
    const Case cases[] = {
        {nullptr, 0, "提示: error:can't load adv,please reinstall\n"},
        {"libadv_no_get.so", 0, "提示: error:can't get adv function,,please reinstall\n"},
        {"libadv_no_release2.so", 0, "提示: error:can't get adv function,,please reinstall\n"},
        {"libadv.so", 7, "bridge ready\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library != nullptr ? c.library : "no library");
        const ProbeRun run = RunProbeBesideModule("bottom_probe", c.library, "libadv.so");
        ASSERT_TRUE(run.started);
        EXPECT_EQ(run.output, c.output);
        EXPECT_EQ(run.exitCode, c.exitCode);
    }
}
