/*
 * Only CI set to exactly "true" counts as continuous integration.
 */
#include "must_run.h"

#include <cstdlib>
#include <cstring>

namespace testsupport {

bool InCi()
{
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::strcmp(ci, "true") == 0;
}

} // namespace testsupport
