// A web engine without its initialisation function: everything else exists.

#include "modules/wke_api.h"
#include "zero.h"

#define NO_INIT_DEFINE(result, name, params)                                                                           \
    extern "C" __attribute__((visibility("default"))) result name params { return Zero<result>(); }

WKE_API_LIST(NO_INIT_DEFINE)
