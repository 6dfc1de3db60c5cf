#pragma once
// Every function the engine exports, declared once with C linkage and
// default visibility; the files that define them include this.

#include "modules/wke_api.h"

#define NODE_DECLARE(result, name, params) extern "C" __attribute__((visibility("default"))) result name params;
WKE_INIT_API(NODE_DECLARE)
WKE_API_LIST(NODE_DECLARE)
#undef NODE_DECLARE

#define NODE_EXPORT extern "C" __attribute__((visibility("default")))
