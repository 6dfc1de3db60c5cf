/*
 * Maps libcurl with dlopen and binds each function CURL_LIBRARY_FUNCTIONS lists into a
 * CurlLibrary. The process-wide table is loaded once, on the first LoadCurlLibrary or Curl call,
 * and keeps the reason when a load failed.
 */
#include "http/curl_library.h"

#include <dlfcn.h>

#include <mutex>

namespace {

struct Loaded {
    CurlLibrary functions;
    const CurlLibrary* table = nullptr;
    std::string failure;
};

Loaded& TheLibrary()
{
    static Loaded loaded;
    static std::once_flag once;
    // call_once makes concurrent first calls load only once, and a failed load is never tried
    // again.
    std::call_once(once,
                   [] { loaded.table = LoadCurlLibraryFrom(kCurlLibraryFile, loaded.functions, loaded.failure); });
    return loaded;
}

} // namespace

const CurlLibrary* LoadCurlLibraryFrom(const char* file, CurlLibrary& functions, std::string& failure)
{
    const std::string named = std::string("libcurl (") + file + ")";
    // Never unloaded: libcurl's global state and its TLS library live as long as the process.
    void* handle = dlopen(file, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle == nullptr) {
        const char* why = dlerror();
        failure = named + " cannot be loaded (" + (why != nullptr ? why : "no reason given") + ")";
        return nullptr;
    }
    // Functions are bound into a local table and copied out only when every name is found, so
    // functions is never left half filled.
    CurlLibrary found;
#define CURL_LIBRARY_BIND(name)                                                                                        \
    found.name = reinterpret_cast<decltype(found.name)>(dlsym(handle, "curl_" #name));                                 \
    if (found.name == nullptr) {                                                                                       \
        const char* why = dlerror();                                                                                   \
        failure = named + " lacks curl_" #name " (" + (why != nullptr ? why : "no reason given") + ")";                \
        return nullptr;                                                                                                \
    }
    CURL_LIBRARY_FUNCTIONS(CURL_LIBRARY_BIND)
#undef CURL_LIBRARY_BIND
    functions = found;
    failure.clear();
    return &functions;
}

const CurlLibrary* LoadCurlLibrary(std::string* failure)
{
    const Loaded& loaded = TheLibrary();
    // failure is written only when loading failed.
    if (loaded.table == nullptr && failure != nullptr)
        *failure = loaded.failure;
    return loaded.table;
}

const CurlLibrary& Curl()
{
    // Reached only through a handle or list that a loaded library made.
    return TheLibrary().functions;
}
