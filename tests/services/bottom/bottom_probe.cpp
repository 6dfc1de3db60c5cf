// Brings up the ad bridge, as the bottom bar does, from the folder it runs
// in, then ends with code 7: a bridge that cannot bind its module ends the
// process first. Its standard error (where a box goes without a display) is
// joined to its output, for the test that reads it.

#include <unistd.h>

#include <cstdio>

#include "bottom/advertise_ui.h"

int main()
{
    ::dup2(STDOUT_FILENO, STDERR_FILENO);
    {
        CBLLAdvertiseUI bridge;
        std::puts(bridge.GetMgr() != nullptr ? "bridge ready" : "no ad manager");
        std::fflush(stdout);
    }
    return 7;
}
