#include "crash/dump_catch_upload.h"

int CBLLDumpCatchUpload::OnDumpCatch(EXCEPTION_POINTERS*, const char*)
{
    int expected = 0;
    if (!m_reportCount.compare_exchange_strong(expected, 1))
        return 1;
    // The report itself is sent by the crash-report service once the log
    // service's address is configured; nothing is sent before that.
    return 1;
}
