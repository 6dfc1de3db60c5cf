/*
 * Raises the process's soft limit on open files as far as the hard limit allows and reports the
 * limit left in force.
 */
#include "record/open_file_limit.h"

#include <sys/resource.h>

#include <algorithm>

std::uint64_t RaiseOpenFileLimit()
{
    rlimit limit{};
    // Returns 0 when the limits cannot be read.
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 0;
    // With an unlimited hard limit the target is 8192, or the current soft limit if that is
    // higher.
    const rlim_t wanted = limit.rlim_max == RLIM_INFINITY ? std::max<rlim_t>(limit.rlim_cur, 8192) : limit.rlim_max;
    // An unlimited or already sufficient soft limit is left unchanged.
    if (limit.rlim_cur == RLIM_INFINITY || wanted <= limit.rlim_cur)
        return limit.rlim_cur;
    rlimit raised = limit;
    raised.rlim_cur = wanted;
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0)
        return wanted;
    return limit.rlim_cur;
}
