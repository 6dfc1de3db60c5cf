#pragma once
// A test whose surroundings lack what it needs (a display server, a locale)
// is skipped with the reason on a developer's machine. In continuous
// integration (CI=true) every test must run, so there it fails instead.

#include <gtest/gtest.h>

namespace testsupport {

bool InCi();

} // namespace testsupport

#define SKIP_OR_FAIL_IN_CI(reason)                                                                                     \
    do {                                                                                                               \
        if (testsupport::InCi())                                                                                       \
            FAIL() << reason << " (required in CI)";                                                                   \
        else                                                                                                           \
            GTEST_SKIP() << reason;                                                                                    \
    } while (false)
