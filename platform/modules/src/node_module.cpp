// A replacement web engine: every function the program binds exists and
// answers "nothing": no view is made, no page loads. The program's web views
// then stay empty and report their loads as failed.

#include "modules/wke_api.h"
#include "zero.h"

#define WKE_DEFINE(result, name, params)                                                                               \
    extern "C" __attribute__((visibility("default"))) result name params { return Zero<result>(); }

WKE_INIT_API(WKE_DEFINE)
WKE_API_LIST(WKE_DEFINE)
