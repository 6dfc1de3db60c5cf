// A crash module whose export answers no interface.

#include "modules/crash_module.h"

extern "C" __attribute__((visibility("default"))) IBLLDumpCatchMgr* getBLLDumpCatchMgrExportInterface()
{
    return nullptr;
}
