// Asks the review-invitation loader for the module's interface, from the
// folder it is run in: a module that cannot be loaded ends the process. Its
// standard error (where a box goes without a display) is joined to its
// output, for the test that reads it.

#include <unistd.h>

#include <cstdio>

#include "review/tvly_export_mgr.h"

int main()
{
    ::dup2(STDOUT_FILENO, STDERR_FILENO);
    std::puts(CTvLYExportMgr::GetInstance()->GetExport() != nullptr ? "export ready" : "no export");
    CTvLYExportMgr::DestroyInstance();
    return 0;
}
