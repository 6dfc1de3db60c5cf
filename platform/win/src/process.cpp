/*
 * Flushes every open C stdio stream, then ends the process immediately.
 */
#include "win/process.h"

#include <unistd.h>

#include <cstdio>

void ExitProcess(UINT exitCode)
{
    std::fflush(nullptr);
    ::_exit(static_cast<int>(exitCode));
}
