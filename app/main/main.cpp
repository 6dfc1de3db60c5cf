// BVHEICConverter: the program. It reads no command line.

#include <csignal>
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
    // Past the file-size limit (RLIMIT_FSIZE) a write fails with EFBIG, and
    // the conversion that made it ends with that error, where the signal
    // would end the whole program and every other conversion with it.
    std::signal(SIGXFSZ, SIG_IGN);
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
