#pragma once
// The web engine ("node.dll"), loaded once after the main window's first
// frame, or by the first page shown before it, and bound by name.
// Each function the engine lacks is reported in a box ("wke api not found"
// with its name) and stays unbound; without the engine nothing is bound and
// every call below does nothing.

#include "modules/wke_api.h"

struct WkeApi {
#define WKE_POINTER(result, name, params) result(*name) params = nullptr;
    WKE_INIT_API(WKE_POINTER)
    WKE_API_LIST(WKE_POINTER)
#undef WKE_POINTER
};

// The bound functions (all null before LoadWkeEngine or without the engine).
const WkeApi& Wke();

// Loads and binds the engine and initialises it; false when it is missing
// or lacks its initialisation function.
bool LoadWkeEngine();
void WkeEnableHighDPISupport();
// Whether the engine is loaded and bound (until WkeShutdown).
bool IsWkeEngineLoaded();
// Loads the engine with its high-DPI support unless it is loaded; false
// when it cannot be.
bool EnsureWkeEngine();
// Shuts the engine down and forgets it; safe when it never loaded.
void WkeShutdown();

// The system's scale in percent (96 logical pixels per inch = 100), set
// once at start-up and read by the web view.
int SystemDpiScale();
void SetSystemDpiScale(int percent);
// Logical pixels per inch to a scale in percent, truncated.
int DpiScaleFromLogicalDpi(int dpi);
