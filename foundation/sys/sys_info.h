#pragma once
// Questions about the running system: its name, version record, whether it
// is 64-bit, the processor and the screen size. The operations read no
// state of the object and may be called without one.

#include <cstdint>
#include <string>

#include "win/system_info.h"

class CSysInfo {
public:
    virtual ~CSysInfo() = default;
    virtual void Reserved() {}

    static int GetProgramBits() { return 64; }
    static void GetNativeSysInfo(SYSTEM_INFO* info);
    static int GetOSBits();
    static bool IsOS64Bit();
    // Non-zero once the version query has succeeded; a failure is retried by the next call.
    static std::uint32_t LoadOSVersion();
    static bool GetOSVersionInfo(OSVERSIONINFOEXW* info);
    // A Windows display name from the version record, or "unknown".
    static std::wstring GetOSName();
    // The product name from the registry (the distribution's name here), or "unknown".
    static std::wstring GetOSProductName();

    static bool IsWindows10();
    static bool IsWindows8();
    static bool IsWindows8_1();
    static bool IsWindows7();
    static bool IsServer2003();
    static bool IsServer2003R2();
    static bool IsServer2008();
    static bool IsServer2008R2();
    static bool IsWindowsXP();
    static bool IsWindowsXPx64();

    static void GetScreenSize(int& width, int& height);

    // Forgets the cached version record (for tests that change it).
    static void ResetVersionCache();
};
