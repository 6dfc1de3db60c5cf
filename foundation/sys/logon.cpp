#include "sys/logon.h"

#include "win/errors.h"
#include "win/registry.h"

namespace {

constexpr const wchar_t* kRunKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr DWORD kAutoRunBytes = 1024;

} // namespace

int EnableShutdownPrivilege()
{
    SetLastError(ERROR_NOT_SUPPORTED);
    return 0;
}

int ShutdownSystem(std::uint32_t, bool)
{
    SetLastError(ERROR_NOT_SUPPORTED);
    return 0;
}

bool HasAutoRunValue(const std::wstring& name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    BYTE data[kAutoRunBytes];
    DWORD size = sizeof data;
    const LSTATUS result = RegQueryValueExW(key, name.c_str(), nullptr, nullptr, data, &size);
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

bool SetAutoRunValue(bool enable, const std::wstring& name, const std::wstring& commandLine)
{
    if (name.empty())
        return false;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return false;
    LSTATUS result;
    if (enable) {
        const std::string data = win::RegText(commandLine);
        result = RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.data()),
                                static_cast<DWORD>(data.size()));
    } else {
        result = RegDeleteValueW(key, name.c_str());
        if (result == static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND))
            result = ERROR_SUCCESS;
    }
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}
