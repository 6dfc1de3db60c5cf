/*
 * Loads node.dll, resolves each engine function by name into the process-wide WkeApi that Wke()
 * returns, and keeps the system's DPI scale. The initialisation pointer serves as the loaded flag.
 * LoadWkeEngine sets it, WkeShutdown clears the whole table, and EnsureWkeEngine loads only while
 * the pointer is null.
 */
#include "web/wke_engine.h"

#include "win/message_box.h"
#include "win/module.h"
#include "win/utf8.h"

namespace {

WkeApi g_wke;
HMODULE g_engine = nullptr;
int g_systemDpiScale = 100;

template <typename Fn>
Fn Bind(const char* name)
{
    // GetProcAddress gives null for a name the module lacks, and callers treat null as unbound.
    return reinterpret_cast<Fn>(GetProcAddress(g_engine, name));
}

} // namespace

const WkeApi& Wke() { return g_wke; }

bool LoadWkeEngine()
{
    // A second load after a shutdown binds again (each load counts).
    g_engine = LoadLibraryW(L"node.dll");
    if (g_engine == nullptr)
        return false;
    g_wke.wkeInitializeEx = Bind<decltype(g_wke.wkeInitializeEx)>("wkeInitializeEx");
    if (g_wke.wkeInitializeEx == nullptr)
        return false;
    // The engine is initialised, with null settings, before the remaining functions are bound.
    g_wke.wkeInitializeEx(nullptr);
// A missing function leaves its pointer null and shows one box with its name; the load still
// succeeds.
#define WKE_BIND(result, name, params)                                                                                 \
    g_wke.name = Bind<decltype(g_wke.name)>(#name);                                                                    \
    if (g_wke.name == nullptr)                                                                                         \
        MessageBoxW(nullptr, L"wke api not found", win::FromUtf8(#name).c_str(), MB_OK);
    WKE_API_LIST(WKE_BIND)
#undef WKE_BIND
    return true;
}

void WkeEnableHighDPISupport()
{
    if (g_wke.wkeEnableHighDPISupport != nullptr)
        g_wke.wkeEnableHighDPISupport();
}

bool IsWkeEngineLoaded() { return g_wke.wkeInitializeEx != nullptr; }

bool EnsureWkeEngine()
{
    if (IsWkeEngineLoaded())
        return true;
    if (!LoadWkeEngine())
        return false;
    WkeEnableHighDPISupport();
    return true;
}

void WkeShutdown()
{
    if (g_wke.wkeShutdown != nullptr)
        g_wke.wkeShutdown();
    // The module stays loaded: views may still hold its code until the end.
    g_wke = WkeApi{};
}

int SystemDpiScale() { return g_systemDpiScale; }
void SetSystemDpiScale(int percent) { g_systemDpiScale = percent; }
// Truncating division: 96 gives 100, 120 gives 125, 144 gives 150 and 100 gives 104.
int DpiScaleFromLogicalDpi(int dpi) { return dpi * 100 / 96; }
