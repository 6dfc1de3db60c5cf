#include "http/curl_global.h"

#include "http/curl_library.h"

#include <mutex>

namespace {

std::mutex g_initLock;
bool g_initialised = false;

} // namespace

int CCurlHttpGlobal::globalInit()
{
    std::lock_guard<std::mutex> guard(g_initLock);
    // A failure is not final: the next caller tries again.
    if (g_initialised)
        return 1;
    const CurlLibrary* curl = LoadCurlLibrary();
    if (curl != nullptr && curl->global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK)
        g_initialised = true;
    return g_initialised ? 1 : 0;
}

bool CCurlHttpGlobal::globalCleanup()
{
    std::lock_guard<std::mutex> guard(g_initLock);
    // A library never initialised has nothing to clean up, and stays unmapped.
    if (g_initialised)
        Curl().global_cleanup();
    g_initialised = false;
    return true;
}
