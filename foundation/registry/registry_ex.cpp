/*
 * Keeps one open registry key and a current value name, and reads, writes and deletes through that
 * handle. Key opens a sub-key under m_rootKey and asks for read-write access before falling back
 * to read-only. Each Get, Set and Del method then acts on m_key and m_valueName. SetRootKey and
 * Attach close the current handle, so a root change must come before Key. Errors go through Throw
 * as std::runtime_error. GetBinary keeps its block in m_data, which is replaced on the next call
 * and freed by FreeBuffer or the destructor.
 */
#include "registry/registry_ex.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <stdexcept>
#include <vector>

#include "text/convert.h"
#include "win/errors.h"
#include "win/system_info.h"
#include "win/utf16.h"

namespace {

// Key tries this access first and falls back to KEY_READ alone when the key refuses writing.
constexpr REGSAM kReadWrite = KEY_READ | KEY_WRITE;

// A narrow message of exactly the length needed.
[[noreturn]] void Throw(const char* format, ...)
{
    // The first vsnprintf consumes a va_list just to measure the length, so it runs on a va_copy
    // and leaves args intact for the real write.
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // A negative n means a formatting error and gives an empty message. The size + 1 passed below
    // lets vsnprintf put its NUL into the string's own terminator slot.
    std::string message(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
    if (n > 0)
        std::vsnprintf(message.data(), message.size() + 1, format, args);
    va_end(args);
    throw std::runtime_error(message);
}

std::string Narrow(const std::wstring& text) { return UnicodeToAnsi(text); }

WORD NativeArchitecture()
{
    SYSTEM_INFO info;
    using NativeInfoFn = void (*)(SYSTEM_INFO*);
    // GetNativeSystemInfo is looked up at run time and may be absent. Under WOW64 it reports the
    // machine's real architecture, while GetSystemInfo reports the process's.
    auto native = reinterpret_cast<NativeInfoFn>(GetProcAddress(GetModuleHandleW(L"kernel32"), "GetNativeSystemInfo"));
    if (native != nullptr)
        native(&info);
    else
        GetSystemInfo(&info);
    return info.wProcessorArchitecture;
}

LSTATUS CheckDelete(LSTATUS result, const wchar_t* subKey, const char* method)
{
    // A sub-key that is already gone counts as deleted. The code is still returned, so the caller
    // can tell ERROR_FILE_NOT_FOUND from ERROR_SUCCESS.
    if (result != ERROR_SUCCESS && result != static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND))
        Throw("Err:%d,%s,%s", static_cast<int>(result), Narrow(subKey != nullptr ? subKey : L"").c_str(), method);
    return result;
}

} // namespace

// Key runs before the value name is stored, with the default root and view adjustment, and a
// failure throws out of the constructor.
CRegistryEx::CRegistryEx(const std::wstring& subKey, const std::wstring& valueName)
{
    if (!subKey.empty())
        Key(subKey.c_str());
    m_valueName = valueName;
}

CRegistryEx::~CRegistryEx()
{
    Close();
    FreeBuffer();
}

REGSAM CRegistryEx::AdjustViewAccess(REGSAM access, const wchar_t* subKey)
{
    // Only 64-bit systems get a view flag; on others the access is returned as it is.
    const WORD architecture = NativeArchitecture();
    if (architecture != PROCESSOR_ARCHITECTURE_AMD64 && architecture != PROCESSOR_ARCHITECTURE_IA64)
        return access;
    std::wstring lower = subKey != nullptr ? subKey : L"";
    // Only ASCII letters are lowered. For example "SOFTWARE\WOW6432Node\App" gives
    // KEY_WOW64_32KEY, while "SOFTWARE\App" gives KEY_WOW64_64KEY.
    for (auto& c : lower)
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    // 11 is the length of "wow6432node", so shorter paths skip the search.
    if (lower.size() >= 11 && lower.find(L"wow6432node") != std::wstring::npos)
        return access | KEY_WOW64_32KEY;
    return access | KEY_WOW64_64KEY;
}

CRegistryEx& CRegistryEx::Key(const wchar_t* subKey)
{
    // The old handle is released first, so after a failed open the object holds no key at all.
    Close();
    auto access = [&](REGSAM wanted) { return m_viewAdjust != 0 ? AdjustViewAccess(wanted, subKey) : wanted; };
    LSTATUS result = RegOpenKeyExW(m_rootKey, subKey, 0, access(kReadWrite), &m_key);
    if (result != ERROR_SUCCESS)
        result = RegOpenKeyExW(m_rootKey, subKey, 0, access(KEY_READ), &m_key);
    if (result != ERROR_SUCCESS) {
        // Later calls test m_key for null, so a failed open must not leave a handle value behind.
        m_key = nullptr;
        Throw("Err:%d,%s,%s", static_cast<int>(result), Narrow(subKey != nullptr ? subKey : L"").c_str(),
              "CRegistryEx::Key");
    }
    return *this;
}

void CRegistryEx::SetRootKey(HKEY root)
{
    // The open key belongs to the old root, so it is closed; Key must be called again.
    Close();
    m_rootKey = root;
}

void CRegistryEx::Attach(HKEY key)
{
    Close();
    // The object takes the handle over: Close and the destructor will call RegCloseKey on it.
    m_key = key;
}

void CRegistryEx::Close()
{
    if (m_key != nullptr) {
        RegCloseKey(m_key);
        m_key = nullptr;
    }
}

void CRegistryEx::SetValueName(const wchar_t* name) { m_valueName = name != nullptr ? name : L""; }

void CRegistryEx::FreeBuffer()
{
    delete[] m_data;
    m_data = nullptr;
}

std::uint32_t CRegistryEx::GetDword(std::uint32_t defaultValue)
{
    if (m_key == nullptr)
        Throw("Err:hKey is null,%s,%s", Narrow(m_valueName).c_str(), "CRegistryEx::GetDword");
    // The value's type is not checked, so any value of exactly 4 bytes comes back as its raw
    // bytes.
    std::uint32_t value = 0;
    DWORD size = sizeof value;
    const LSTATUS result =
        RegQueryValueExW(m_key, m_valueName.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
    if (result == static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND))
        return defaultValue;
    // ERROR_MORE_DATA means the value is longer than 4 bytes. It is then read as text and parsed
    // as decimal; "42" gives 42 and "-1" wraps to 0xFFFFFFFF. A non-text value makes GetSz throw a
    // type mismatch.
    if (result == static_cast<LSTATUS>(ERROR_MORE_DATA)) {
        std::wstring text;
        GetSz(text);
        return text.empty() ? defaultValue : static_cast<std::uint32_t>(std::wcstol(text.c_str(), nullptr, 10));
    }
    if (result != ERROR_SUCCESS)
        Throw("Err:%d,%s,%s", static_cast<int>(result), Narrow(m_valueName).c_str(), "CRegistryEx::GetDword");
    // A shorter value, such as 2 bytes, throws "Err:2 != 4,...".
    if (size != sizeof value)
        Throw("Err:%d != %d,%s,%s", static_cast<int>(size), 4, Narrow(m_valueName).c_str(), "CRegistryEx::GetDword");
    return value;
}

std::wstring& CRegistryEx::GetSz(std::wstring& out)
{
    if (m_key == nullptr)
        Throw("Err:hKey is null,%s,%s", Narrow(m_valueName).c_str(), "CRegistryEx::GetSz");
    DWORD type = 0;
    DWORD size = 0;
    // First the size and type are asked for with no buffer, then the data is read into a buffer of
    // that size. A value that grows between the two queries makes the second fail and throw.
    LSTATUS result = RegQueryValueExW(m_key, m_valueName.c_str(), nullptr, &type, nullptr, &size);
    // A missing value is not an error here: out is emptied and returned.
    if (result == static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND)) {
        out.clear();
        return out;
    }
    if (result != ERROR_SUCCESS)
        Throw("Err:%d,%s,%s", static_cast<int>(result), Narrow(m_valueName).c_str(), "CRegistryEx::GetSz");
    if (type != REG_SZ && type != REG_EXPAND_SZ && type != REG_MULTI_SZ)
        Throw("Err:type not match(%d),%s,%s", static_cast<int>(type), Narrow(m_valueName).c_str(),
              "CRegistryEx::GetSz");
    // The bytes are UTF-16LE; two zero bytes more end a text stored without its terminator.
    std::vector<BYTE> bytes(size + 2, 0);
    result = RegQueryValueExW(m_key, m_valueName.c_str(), nullptr, nullptr, bytes.data(), &size);
    if (result != ERROR_SUCCESS)
        Throw("Err:%d,%s,%s", static_cast<int>(result), Narrow(m_valueName).c_str(), "CRegistryEx::GetSz");
    out = win::FromUtf16Le(bytes.data(), bytes.size());
    return out;
}

BYTE* CRegistryEx::GetBinary(std::uint32_t* size)
{
    // The previous block is freed before anything can throw or return, so an earlier pointer is
    // invalid after any call.
    FreeBuffer();
    if (m_key == nullptr)
        Throw("Err:hRegKey is null,%s,%s", Narrow(m_valueName).c_str(), "CRegistryEx::GetBinary");
    DWORD type = 0;
    DWORD length = 0;
    LSTATUS result = RegQueryValueExW(m_key, m_valueName.c_str(), nullptr, &type, nullptr, &length);
    if (result == static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND))
        return nullptr;
    if (result != ERROR_SUCCESS)
        Throw("Err:%d,%s,%s", static_cast<int>(result), Narrow(m_valueName).c_str(), "CRegistryEx::GetBinary");
    if (type != REG_BINARY)
        Throw("Err:type not match(%d),%s,%s", static_cast<int>(type), Narrow(m_valueName).c_str(),
              "CRegistryEx::GetBinary");
    // A zero-length value still gets one byte, so an existing empty value returns non-null with
    // *size 0, while only a missing value returns null.
    m_data = new BYTE[length > 0 ? length : 1]();
    result = RegQueryValueExW(m_key, m_valueName.c_str(), nullptr, nullptr, m_data, &length);
    if (result != ERROR_SUCCESS) {
        // The buffer is freed before throwing so m_data never holds a partial block.
        FreeBuffer();
        Throw("Err:%d,%s,%s", static_cast<int>(result), Narrow(m_valueName).c_str(), "CRegistryEx::GetBinary");
    }
    if (size != nullptr)
        *size = length;
    return m_data;
}

LSTATUS CRegistryEx::SetRegData(const void* data, std::uint32_t size, std::uint32_t type)
{
    // A missing key goes through the same throw as a failed write, reported as
    // ERROR_INVALID_HANDLE. On return the result is always ERROR_SUCCESS.
    const LSTATUS result =
        m_key == nullptr ? static_cast<LSTATUS>(ERROR_INVALID_HANDLE)
                         : RegSetValueExW(m_key, m_valueName.c_str(), 0, type, static_cast<const BYTE*>(data), size);
    if (result != ERROR_SUCCESS)
        Throw("Err:%d,%s,%s", static_cast<int>(result), Narrow(m_valueName).c_str(), "CRegistryEx::SetRegData");
    return result;
}

LSTATUS CRegistryEx::SetDword(std::uint32_t value) { return SetRegData(&value, sizeof value, REG_DWORD); }

bool CRegistryEx::DelValue()
{
    // An empty name is refused, because RegDeleteValueW would take it as the key's default value.
    // This method never throws.
    if (m_key == nullptr || m_valueName.empty())
        return false;
    const LSTATUS result = RegDeleteValueW(m_key, m_valueName.c_str());
    return result == ERROR_SUCCESS || result == static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
}

LSTATUS CRegistryEx::DelSubHKey(HKEY key, const wchar_t* subKey)
{
    if (key == nullptr)
        Throw("Err:hKey ==NULL,%s", "CRegistryEx::DelSubHKey");
    // SHDeleteEmptyKeyW removes only a key with no sub-keys; a key that has some fails and throws.
    return CheckDelete(SHDeleteEmptyKeyW(key, subKey), subKey, "CRegistryEx::DelSubHKey");
}

LSTATUS CRegistryEx::DelSubHKey(const wchar_t* subKey) { return DelSubHKey(m_key, subKey); }

LSTATUS CRegistryEx::DelSubHKeyRecurse(HKEY key, const wchar_t* subKey)
{
    if (key == nullptr)
        Throw("Err:hKey ==NULL,%s", "CRegistryEx::DelSubHKeyRecurse");
    // SHDeleteKeyW removes the sub-key together with all its sub-keys and values.
    return CheckDelete(SHDeleteKeyW(key, subKey), subKey, "CRegistryEx::DelSubHKeyRecurse");
}

LSTATUS CRegistryEx::DelSubHKeyRecurse(const wchar_t* subKey) { return DelSubHKeyRecurse(m_key, subKey); }
