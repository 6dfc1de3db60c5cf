/*
 * Answers the imaging library's four exports by forwarding each to the same-named function of the
 * library, which is mapped with dlopen on first use and bound by dlsym into one static table. That
 * table is either fully bound or all null, and g_loaded records only the fully bound case. A
 * starter, kept apart under a mutex, runs at most once per setting, before the first converter is
 * made.
 */
#include "imaging/imaging_start.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <mutex>

#include "imaging/img_convert.h"

namespace {

struct Library {
    decltype(&OnInitMagick) init = nullptr;
    decltype(&CrceateImgConvert) create = nullptr;
    decltype(&ReleaseImgConvert) release = nullptr;
    decltype(&OnOverMagick) over = nullptr;
};

// Set only after all four exports bind, so it means the table is complete.
std::atomic<bool> g_loaded{false};

template <class F>
bool Bind(void* handle, const char* name, F& slot)
{
    // A missing symbol leaves its slot null, and the bind fails.
    slot = reinterpret_cast<F>(dlsym(handle, name));
    return slot != nullptr;
}

Library Load()
{
    Library library;
    // Never unloaded: converters and MagickCore's threads live as long as the process.
    void* handle = dlopen(IMAGING_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle == nullptr) {
        const char* why = dlerror();
        std::fprintf(stderr, "BVHEICConverter: the imaging library cannot be loaded (%s)\n",
                     why != nullptr ? why : "no reason given");
        return library;
    }
    if (!Bind(handle, "OnInitMagick", library.init) || !Bind(handle, "CrceateImgConvert", library.create) ||
        !Bind(handle, "ReleaseImgConvert", library.release) || !Bind(handle, "OnOverMagick", library.over)) {
        std::fprintf(stderr, "BVHEICConverter: the imaging library %s lacks one of its exports\n",
                     IMAGING_LIBRARY_FILE);
        // Returns an all-null table instead of the partly bound one, so no export is ever called
        // through a half-bound table.
        return {};
    }
    g_loaded = true;
    return library;
}

const Library& Loaded()
{
    // A function-local static, so loading and its single stderr message happen once, even when
    // threads race.
    static const Library library = Load();
    return library;
}

struct Starter {
    std::mutex lock;
    std::function<void()> start;
    bool started = false;
};

Starter& TheStarter()
{
    static Starter starter;
    return starter;
}

} // namespace

void SetImagingStarter(std::function<void()> starter)
{
    Starter& s = TheStarter();
    std::lock_guard<std::mutex> hold(s.lock);
    s.start = std::move(starter);
    s.started = false;
}

void EnsureImagingStarted()
{
    Starter& s = TheStarter();
    std::lock_guard<std::mutex> hold(s.lock);
    if (s.started || !s.start)
        return;
    // Marked before running, so a starter that throws is not run again.
    s.started = true;
    s.start();
}

bool IsImagingLibraryLoaded() { return g_loaded; }

bool OnInitMagick(const char* programDir, const char* moduleImageDir, const char* errorLogPath)
{
    const Library& library = Loaded();
    return library.init != nullptr && library.init(programDir, moduleImageDir, errorLogPath);
}

IImgConvert* CrceateImgConvert()
{
    // The starter runs before the library is asked for a converter.
    EnsureImagingStarted();
    const Library& library = Loaded();
    return library.create != nullptr ? library.create() : nullptr;
}

void ReleaseImgConvert(IImgConvert* object)
{
    if (object != nullptr && Loaded().release != nullptr)
        Loaded().release(object);
}

// Caches exist only once the library is mapped: an unmapped one is left so.
void OnOverMagick()
{
    if (g_loaded)
        Loaded().over();
}
