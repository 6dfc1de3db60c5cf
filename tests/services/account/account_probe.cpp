// Creates the account bridge, as start-up does, from the folder it is run
// in: a bridge that cannot bind its module ends the process. Its standard
// error (where a box goes without a display) is joined to its output, for
// the test that reads it.

#include <unistd.h>

#include <cstdio>

#include "account/account_mgr.h"

int main()
{
    ::dup2(STDOUT_FILENO, STDERR_FILENO);
    CBLLAccountMgr::GetInstance();
    std::puts("bridge ready");
    CBLLAccountMgr::DestroyInstance();
    return 0;
}
