#pragma once
// A registry of keys and values kept by the process. Key and value names
// compare without regard to ASCII case; each value is a type and raw bytes.
// Text values (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ) hold UTF-16LE bytes with
// their terminator, as on Windows; win::RegText makes them.
//
// HKEY_CURRENT_USER is kept in the file "registry.dat" of the program-data
// folder when that folder exists. HKEY_LOCAL_MACHINE starts with the facts
// of this system under "SOFTWARE\Microsoft\Windows NT\CurrentVersion":
// ProductName (the distribution's PRETTY_NAME from os-release), EditionID
// (its ID) and CurrentBuild (the kernel's major × 1000 + minor). The Run key
// of HKEY_CURRENT_USER exists from the start, as it does on Windows; nothing
// here starts programs from it. Both views of a 64-bit system are one.

#include <string>

#include "win/handles.h"
#include "win/types.h"

struct HKEY__;
using HKEY = HKEY__*;
using REGSAM = DWORD;
using LSTATUS = LONG;

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(std::uintptr_t{0x80000000}))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(std::uintptr_t{0x80000001}))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(std::uintptr_t{0x80000002}))

inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_NOTIFY = 0x0010;
inline constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
inline constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_MULTI_SZ = 7;
inline constexpr DWORD REG_QWORD = 11;

inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Results are Windows error codes: 0, ERROR_FILE_NOT_FOUND for a missing key
// or value, ERROR_ACCESS_DENIED for writing without the right,
// ERROR_INVALID_HANDLE, ERROR_MORE_DATA when the buffer is too small.
LSTATUS RegOpenKeyExW(HKEY root, LPCWSTR subKey, DWORD options, REGSAM access, HKEY* result);
LSTATUS RegOpenKeyW(HKEY root, LPCWSTR subKey, HKEY* result);
LSTATUS RegCreateKeyExW(HKEY root, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options, REGSAM access,
                        SECURITY_ATTRIBUTES* security, HKEY* result, DWORD* disposition);
LSTATUS RegQueryValueExW(HKEY key, LPCWSTR name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
LSTATUS RegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LSTATUS RegDeleteValueW(HKEY key, LPCWSTR name);
LSTATUS RegCloseKey(HKEY key);
// Deletes the sub-key when it has no sub-keys (ERROR_ACCESS_DENIED otherwise).
LSTATUS SHDeleteEmptyKeyW(HKEY key, LPCWSTR subKey);
// Deletes the sub-key with everything below it.
LSTATUS SHDeleteKeyW(HKEY key, LPCWSTR subKey);

namespace win {

// UTF-16LE bytes of the text with a 2-byte terminator (win::FromUtf16Le
// reads them back).
std::string RegText(const std::wstring& text);

// Refuses (or allows again) opening keys under `root` for writing.
void RefuseRegistryWrites(HKEY root, bool refuse);
// Forgets every key and reads the registry afresh (for tests that change
// the program-data folder).
void ReloadRegistry();

} // namespace win
