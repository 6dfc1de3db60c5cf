#include "http/curl_global.h"

#include <curl/curl.h>

#include <mutex>

namespace {

std::mutex g_initLock;
bool g_initialised = false;

} // namespace

int CCurlHttpGlobal::globalInit()
{
    std::lock_guard<std::mutex> guard(g_initLock);
    // A failure is not final: the next caller tries again.
    if (!g_initialised && curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK)
        g_initialised = true;
    return g_initialised ? 1 : 0;
}

bool CCurlHttpGlobal::globalCleanup()
{
    std::lock_guard<std::mutex> guard(g_initLock);
    curl_global_cleanup();
    g_initialised = false;
    return true;
}
