/*
 * Answers system-information queries from the host (uname, sysconf) unless a test has set an
 * override, and guards every override with one mutex. Setters in win store an optional
 * architecture, an optional version record and per-index metrics, which GetSystemInfo,
 * RtlGetVersion and GetSystemMetrics read under that lock. GetModuleHandleW hands out two fixed
 * handles for kernel32 and ntdll, and SystemModuleProc resolves the few functions reachable
 * through them by name.
 */
#include <sys/utsname.h>
#include <unistd.h>

#include <cstring>
#include <cwctype>
#include <map>
#include <mutex>
#include <string>

#include "system_modules.h"
#include "win/system_info.h"

namespace {

std::mutex g_lock;
// Empty until SetVersionRecord supplies a record; until then RtlGetVersion fails.
std::optional<OSVERSIONINFOEXW> g_version;
std::optional<WORD> g_architecture;
// Metrics absent from the map read as 0.
std::map<int, int> g_metrics;

// Fixed non-null values compared only by identity; nothing here dereferences them.
HMODULE const kKernel32 = reinterpret_cast<HMODULE>(std::uintptr_t{0x10});
HMODULE const kNtdll = reinterpret_cast<HMODULE>(std::uintptr_t{0x20});

WORD RealArchitecture()
{
    utsname name{};
    if (::uname(&name) != 0)
        return PROCESSOR_ARCHITECTURE_UNKNOWN;
    const std::string machine = name.machine;
    if (machine == "x86_64")
        return PROCESSOR_ARCHITECTURE_AMD64;
    if (machine == "aarch64" || machine == "arm64")
        return PROCESSOR_ARCHITECTURE_ARM64;
    if (machine == "ia64")
        return PROCESSOR_ARCHITECTURE_IA64;
    // Matches i386, i486, i586, i686 and the like: four characters, 'i', any character, then "86".
    if (machine.size() == 4 && machine[0] == 'i' && machine.substr(2) == "86")
        return PROCESSOR_ARCHITECTURE_INTEL;
    // Tested after aarch64 and arm64, which would otherwise fall into this 32-bit ARM prefix case.
    if (machine.rfind("arm", 0) == 0)
        return PROCESSOR_ARCHITECTURE_ARM;
    return PROCESSOR_ARCHITECTURE_UNKNOWN;
}

std::wstring Lower(LPCWSTR text)
{
    std::wstring out;
    for (; text != nullptr && *text != 0; ++text)
        out.push_back(*text < 0x80 ? static_cast<wchar_t>(std::towlower(*text)) : *text);
    return out;
}

} // namespace

void GetSystemInfo(SYSTEM_INFO* info)
{
    if (info == nullptr)
        return;
    *info = SYSTEM_INFO{};
    {
        std::lock_guard guard(g_lock);
        // value_or evaluates its argument first, so uname is called under the lock even when an
        // override is set.
        info->wProcessorArchitecture = g_architecture.value_or(RealArchitecture());
    }
    const long page = ::sysconf(_SC_PAGESIZE);
    // Falls back to 4096 bytes and one processor when sysconf fails or reports nothing.
    info->dwPageSize = page > 0 ? static_cast<DWORD>(page) : 4096;
    const long cpus = ::sysconf(_SC_NPROCESSORS_ONLN);
    info->dwNumberOfProcessors = cpus > 0 ? static_cast<DWORD>(cpus) : 1;
    // Fixed at 64 KiB whatever the page size is.
    info->dwAllocationGranularity = 65536;
}

// The native and the plain views are identical here.
void GetNativeSystemInfo(SYSTEM_INFO* info) { GetSystemInfo(info); }

NTSTATUS RtlGetVersion(OSVERSIONINFOEXW* info)
{
    if (info == nullptr)
        return STATUS_NOT_SUPPORTED;
    std::lock_guard guard(g_lock);
    if (!g_version)
        return STATUS_NOT_SUPPORTED;
    *info = *g_version;
    // Overwritten after the copy so the size field matches the struct whatever the stored record
    // held.
    info->dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXW);
    return STATUS_SUCCESS;
}

int GetSystemMetrics(int index)
{
    std::lock_guard guard(g_lock);
    auto it = g_metrics.find(index);
    return it == g_metrics.end() ? 0 : it->second;
}

HMODULE GetModuleHandleW(LPCWSTR name)
{
    const std::wstring lower = Lower(name);
    // Names match case-insensitively with or without ".dll"; any other name, including null,
    // yields null.
    if (lower == L"kernel32" || lower == L"kernel32.dll")
        return kKernel32;
    if (lower == L"ntdll" || lower == L"ntdll.dll")
        return kNtdll;
    return nullptr;
}

namespace win::detail {

bool IsSystemModule(HMODULE module) { return module == kKernel32 || module == kNtdll; }

FARPROC SystemModuleProc(HMODULE module, LPCSTR name)
{
    if (name == nullptr)
        return nullptr;
    if (module == kKernel32 && std::strcmp(name, "GetNativeSystemInfo") == 0)
        return reinterpret_cast<FARPROC>(&GetNativeSystemInfo);
    if (module == kKernel32 && std::strcmp(name, "GetSystemInfo") == 0)
        return reinterpret_cast<FARPROC>(&GetSystemInfo);
    if (module == kNtdll && std::strcmp(name, "RtlGetVersion") == 0)
        return reinterpret_cast<FARPROC>(&RtlGetVersion);
    return nullptr;
}

} // namespace win::detail

namespace win {

void SetVersionRecord(std::optional<OSVERSIONINFOEXW> record)
{
    std::lock_guard guard(g_lock);
    g_version = record;
}

void SetProcessorArchitecture(std::optional<WORD> architecture)
{
    std::lock_guard guard(g_lock);
    g_architecture = architecture;
}

void SetSystemMetric(int index, std::optional<int> value)
{
    std::lock_guard guard(g_lock);
    if (value)
        g_metrics[index] = *value;
    else
        g_metrics.erase(index);
}

} // namespace win
