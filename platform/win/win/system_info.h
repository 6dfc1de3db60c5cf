#pragma once
// The processor, the version record, screen metrics and the two system
// modules whose functions the program looks up by name. Tests can put
// values of their own in place of the real ones.
//
// Linux has no Windows version: RtlGetVersion fails (STATUS_NOT_SUPPORTED)
// unless a test sets a record, so version-dependent names come out as
// unknown; the distribution's name is in the registry (see registry.h).

#include <optional>

#include "win/module.h"
#include "win/types.h"

inline constexpr WORD PROCESSOR_ARCHITECTURE_INTEL = 0;
inline constexpr WORD PROCESSOR_ARCHITECTURE_ARM = 5;
inline constexpr WORD PROCESSOR_ARCHITECTURE_IA64 = 6;
inline constexpr WORD PROCESSOR_ARCHITECTURE_AMD64 = 9;
inline constexpr WORD PROCESSOR_ARCHITECTURE_ARM64 = 12;
inline constexpr WORD PROCESSOR_ARCHITECTURE_UNKNOWN = 0xFFFF;

struct SYSTEM_INFO {
    WORD wProcessorArchitecture = 0;
    WORD wReserved = 0;
    DWORD dwPageSize = 0;
    LPVOID lpMinimumApplicationAddress = nullptr;
    LPVOID lpMaximumApplicationAddress = nullptr;
    DWORD_PTR dwActiveProcessorMask = 0;
    DWORD dwNumberOfProcessors = 0;
    DWORD dwProcessorType = 0;
    DWORD dwAllocationGranularity = 0;
    WORD wProcessorLevel = 0;
    WORD wProcessorRevision = 0;
};

void GetSystemInfo(SYSTEM_INFO* info);
void GetNativeSystemInfo(SYSTEM_INFO* info);

inline constexpr DWORD VER_PLATFORM_WIN32s = 0;
inline constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
inline constexpr DWORD VER_PLATFORM_WIN32_NT = 2;
inline constexpr BYTE VER_NT_WORKSTATION = 1;
inline constexpr BYTE VER_NT_DOMAIN_CONTROLLER = 2;
inline constexpr BYTE VER_NT_SERVER = 3;

// The record with 16-bit characters, so that it has its Windows size.
struct OSVERSIONINFOEXW {
    DWORD dwOSVersionInfoSize = 0;
    DWORD dwMajorVersion = 0;
    DWORD dwMinorVersion = 0;
    DWORD dwBuildNumber = 0;
    DWORD dwPlatformId = 0;
    char16_t szCSDVersion[128] = {};
    WORD wServicePackMajor = 0;
    WORD wServicePackMinor = 0;
    WORD wSuiteMask = 0;
    BYTE wProductType = 0;
    BYTE wReserved = 0;
};
static_assert(sizeof(OSVERSIONINFOEXW) == 284);

using NTSTATUS = LONG;
inline constexpr NTSTATUS STATUS_SUCCESS = 0;
inline constexpr NTSTATUS STATUS_NOT_SUPPORTED = static_cast<NTSTATUS>(0xC00000BB);

NTSTATUS RtlGetVersion(OSVERSIONINFOEXW* info);

inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_SERVERR2 = 89;

// 0 for a metric nobody has set (no screen is known here).
int GetSystemMetrics(int index);

// "kernel32" and "ntdll" (with or without ".dll", any case); null otherwise.
// GetProcAddress (module.h) finds in them: kernel32: GetNativeSystemInfo,
// GetSystemInfo; ntdll: RtlGetVersion. Anything else, such as
// IsWow64Process, is absent: null.
HMODULE GetModuleHandleW(LPCWSTR name);

namespace win {

// Each replaces the real answer until reset with std::nullopt.
void SetVersionRecord(std::optional<OSVERSIONINFOEXW> record);
void SetProcessorArchitecture(std::optional<WORD> architecture);
void SetSystemMetric(int index, std::optional<int> value);

} // namespace win
