// An account module whose export answers no export object.

#include "modules/account_module.h"

extern "C" __attribute__((visibility("default"))) IBLLAccountExport* GetVIPExport() { return nullptr; }
