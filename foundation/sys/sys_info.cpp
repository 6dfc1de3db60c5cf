/*
 * Reports the processor architecture, the Windows version and name, and the screen size. The
 * version record is read once through RtlGetVersion into a process-wide cache guarded by a mutex;
 * GetOSVersionInfo copies it out, GetOSName maps it to a name, and the IsWindows helpers compare
 * that name. GetOSProductName reads the registry instead of the cache. ResetVersionCache forces
 * the next read to fetch the version again.
 */
#include "sys/sys_info.h"

#include <mutex>

#include "registry/registry_ex.h"

namespace {

// Builds at or above this number are named Windows 11.
constexpr DWORD kWindows11Build = 21996;
const std::wstring kUnknown = L"unknown";

struct VersionCache {
    std::mutex lock;
    OSVERSIONINFOEXW record;
    // 0 means the record has not been filled yet; 1 means it holds a valid version.
    std::uint32_t ok = 0;
};

VersionCache& Cache()
{
    static VersionCache cache;
    return cache;
}

using RtlGetVersionFn = NTSTATUS (*)(OSVERSIONINFOEXW*);

bool IsWorkstation(const OSVERSIONINFOEXW& v) { return v.wProductType == VER_NT_WORKSTATION; }

std::wstring NameFor(const OSVERSIONINFOEXW& v, WORD architecture)
{
    const bool ws = IsWorkstation(v);
    // Combines major and minor into one key; for example 6.1 gives 601 (Windows 7 or Server 2008
    // R2), and 4.10 and 4.90 give 410 and 490.
    switch (v.dwMajorVersion * 100 + v.dwMinorVersion) {
    case 400:
        if (v.dwPlatformId == VER_PLATFORM_WIN32_NT)
            return L"Microsoft Windows NT 4.0";
        if (v.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS)
            return L"Microsoft Windows 95";
        return kUnknown;
    case 410:
        return L"Microsoft Windows 98";
    case 490:
        return L"Microsoft Windows Me";
    case 500:
        return L"Microsoft Windows 2000";
    case 501:
        return L"Microsoft Windows XP";
    case 502:
        if (ws && architecture == PROCESSOR_ARCHITECTURE_AMD64)
            return L"Microsoft Windows XP Professional x64 Edition";
        // On 5.2 systems other than x64 workstations, the SM_SERVERR2 metric tells R2 apart from
        // plain Server 2003.
        return GetSystemMetrics(SM_SERVERR2) == 0 ? L"Microsoft Windows Server 2003"
                                                  : L"Microsoft Windows Server 2003 R2";
    case 600:
        return ws ? L"Microsoft Windows Vista" : L"Microsoft Windows Server 2008";
    case 601:
        return ws ? L"Microsoft Windows 7" : L"Microsoft Windows Server 2008 R2";
    case 602:
        return ws ? L"Microsoft Windows 8" : L"Microsoft Windows Server 2012";
    case 603:
        return ws ? L"Microsoft Windows 8.1" : L"Microsoft Windows Server 2012 R2";
    case 1000:
        return ws ? L"Microsoft Windows 10" : L"Microsoft Windows Server 2016 Technical Preview";
    default:
        return kUnknown;
    }
}

} // namespace

void CSysInfo::GetNativeSysInfo(SYSTEM_INFO* info)
{
    using NativeFn = void (*)(SYSTEM_INFO*);
    // Resolved at run time; where the function is missing, GetSystemInfo fills the record instead.
    auto native = reinterpret_cast<NativeFn>(GetProcAddress(GetModuleHandleW(L"kernel32"), "GetNativeSystemInfo"));
    if (native != nullptr)
        native(info);
    else
        GetSystemInfo(info);
}

int CSysInfo::GetOSBits() { return IsOS64Bit() ? 64 : 32; }

bool CSysInfo::IsOS64Bit()
{
    SYSTEM_INFO info;
    GetNativeSysInfo(&info);
    // Only the AMD64 and IA64 architectures count as 64-bit; every other value gives 32.
    return info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64 ||
           info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_IA64;
}

std::uint32_t CSysInfo::LoadOSVersion()
{
    // The first fill is under a lock, so that callers never see half a record.
    VersionCache& cache = Cache();
    std::lock_guard guard(cache.lock);
    if (cache.ok != 0)
        return cache.ok;
    cache.record = OSVERSIONINFOEXW{};
    cache.record.dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXW);
    // RtlGetVersion is looked up in ntdll at run time.
    auto rtl = reinterpret_cast<RtlGetVersionFn>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion"));
    // A failed fill leaves ok at 0, so the next call tries again.
    cache.ok = rtl != nullptr && rtl(&cache.record) == STATUS_SUCCESS ? 1 : 0;
    return cache.ok;
}

bool CSysInfo::GetOSVersionInfo(OSVERSIONINFOEXW* info)
{
    if (info == nullptr)
        return false;
    *info = OSVERSIONINFOEXW{};
    if (LoadOSVersion() == 0)
        return false;
    VersionCache& cache = Cache();
    // The lock is taken again because LoadOSVersion released it before returning.
    std::lock_guard guard(cache.lock);
    *info = cache.record;
    return true;
}

std::wstring CSysInfo::GetOSName()
{
    SYSTEM_INFO info;
    GetNativeSystemInfo(&info);
    OSVERSIONINFOEXW v;
    if (!GetOSVersionInfo(&v))
        return kUnknown;
    // Checked before NameFor, because Windows 11 reports version 10.0 and would otherwise be named
    // Windows 10.
    if (v.dwBuildNumber >= kWindows11Build)
        return L"Microsoft Windows 11";
    return NameFor(v, info.wProcessorArchitecture);
}

std::wstring CSysInfo::GetOSProductName()
{
    try {
        CRegistryEx reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        reg.Key(L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion");
        std::wstring text;
        reg.SetValueName(L"CurrentBuild");
        reg.GetSz(text);
        // Text that is not a number reads as 0 and so falls below the threshold, taking the
        // ProductName branch.
        const auto build = static_cast<std::uint32_t>(std::wcstol(text.c_str(), nullptr, 10));
        if (build < kWindows11Build) {
            reg.SetValueName(L"ProductName");
            return reg.GetSz(text);
        }
        reg.SetValueName(L"EditionID");
        // An edition such as Professional gives "Windows 11 Professional".
        return L"Windows 11 " + reg.GetSz(text);
    } catch (const std::exception&) {
        // Any std::exception raised while reading the registry gives "unknown".
        return kUnknown;
    }
}

// Each of these helpers recomputes GetOSName and compares the whole name exactly, so a server
// release never matches a workstation helper.
bool CSysInfo::IsWindows10() { return GetOSName() == L"Microsoft Windows 10"; }
bool CSysInfo::IsWindows8() { return GetOSName() == L"Microsoft Windows 8"; }
bool CSysInfo::IsWindows8_1() { return GetOSName() == L"Microsoft Windows 8.1"; }
bool CSysInfo::IsWindows7() { return GetOSName() == L"Microsoft Windows 7"; }
bool CSysInfo::IsServer2003() { return GetOSName() == L"Microsoft Windows Server 2003"; }
bool CSysInfo::IsServer2003R2() { return GetOSName() == L"Microsoft Windows Server 2003 R2"; }
bool CSysInfo::IsServer2008() { return GetOSName() == L"Microsoft Windows Server 2008"; }
bool CSysInfo::IsServer2008R2() { return GetOSName() == L"Microsoft Windows Server 2008 R2"; }
bool CSysInfo::IsWindowsXP() { return GetOSName() == L"Microsoft Windows XP"; }
bool CSysInfo::IsWindowsXPx64() { return GetOSName() == L"Microsoft Windows XP Professional x64 Edition"; }

void CSysInfo::GetScreenSize(int& width, int& height)
{
    // Both values describe the primary screen only.
    width = GetSystemMetrics(SM_CXSCREEN);
    height = GetSystemMetrics(SM_CYSCREEN);
}

void CSysInfo::ResetVersionCache()
{
    VersionCache& cache = Cache();
    std::lock_guard guard(cache.lock);
    // Only the flag is cleared; the old record stays in place until the next LoadOSVersion
    // overwrites it.
    cache.ok = 0;
}
