// BVHEICConverter: the program. It reads no command line.

#include <cstdio>
#include <cstdlib>

#include "main/startup.h"
#include "soui_gtk/desktop.h"

namespace {

// Without a display there is nothing to show: the program says so and ends.
constexpr int kNoDisplayExitCode = 2;

} // namespace

int main()
{
    if (!SOUI::UseDesktopBackend()) {
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr,
                     "BVHEICConverter: cannot open the display '%s'. Start it from a desktop session, or "
                     "under a virtual one: xvfb-run -a BVHEICConverter\n",
                     display != nullptr ? display : "");
        return kNoDisplayExitCode;
    }
    return RunProgram();
}
