// A web engine that lacks two functions the program binds.

#include "modules/wke_api.h"

namespace {
int g_shutdowns = 0;
}

#define PARTIAL_EXPORT extern "C" __attribute__((visibility("default")))

PARTIAL_EXPORT void wkeInitializeEx(const void*) {}
PARTIAL_EXPORT void wkeShutdown() { ++g_shutdowns; }
PARTIAL_EXPORT int partialShutdownCount() { return g_shutdowns; }
