// A program whose account module cannot be bound stops at once, after the
// box "can't load vip": a missing library, one without the export, and one
// whose export answers nothing all take that path. Each case runs the probe
// program in a folder of its own, beside the module it should find.

#include <gtest/gtest.h>

#include "env_override.h"
#include "module_probe.h"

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
        const ProbeRun run = RunProbeBesideModule("account_probe", c.library, "libvip.so");
        ASSERT_TRUE(run.started);
        EXPECT_EQ(run.output, c.output);
        EXPECT_EQ(run.exitCode, c.exitCode);
    }
}
