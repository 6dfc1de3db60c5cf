#pragma once
// One open registry key and one value name. Failures other than "not found"
// throw std::exception with a narrow message beginning "Err:"; "not found"
// gives a default instead.

#include <cstdint>
#include <string>

#include "win/registry.h"

class CRegistryEx {
public:
    // Opens `subKey` under HKEY_LOCAL_MACHINE when it is not empty (throws
    // when it cannot be opened), then takes the value name.
    explicit CRegistryEx(const std::wstring& subKey = L"", const std::wstring& valueName = L"");
    virtual ~CRegistryEx();
    CRegistryEx(const CRegistryEx&) = delete;
    CRegistryEx& operator=(const CRegistryEx&) = delete;

    // Opens the sub-key for reading and writing, or for reading only when
    // writing is refused.
    CRegistryEx& Key(const wchar_t* subKey);
    void SetRootKey(HKEY root);
    void Attach(HKEY key);
    void Close();
    HKEY GetKey() const { return m_key; }
    void SetValueName(const wchar_t* name);
    bool GetViewAdjust() const { return m_viewAdjust != 0; }
    void SetViewAdjust(bool adjust) { m_viewAdjust = adjust ? 1 : 0; }
    void FreeBuffer();

    // The 64-bit view on a 64-bit system, unless the sub-key names the
    // 32-bit node ("wow6432node", any case); one view elsewhere.
    static REGSAM AdjustViewAccess(REGSAM access, const wchar_t* subKey);

    std::uint32_t GetDword(std::uint32_t defaultValue);
    std::wstring& GetSz(std::wstring& out);
    // The block in a buffer the object owns until the next GetBinary,
    // FreeBuffer or its end; null when the value does not exist.
    BYTE* GetBinary(std::uint32_t* size);
    LSTATUS SetRegData(const void* data, std::uint32_t size, std::uint32_t type);
    LSTATUS SetDword(std::uint32_t value);
    bool DelValue();

    LSTATUS DelSubHKey(HKEY key, const wchar_t* subKey);
    LSTATUS DelSubHKey(const wchar_t* subKey);
    LSTATUS DelSubHKeyRecurse(HKEY key, const wchar_t* subKey);
    LSTATUS DelSubHKeyRecurse(const wchar_t* subKey);

private:
    HKEY m_key = nullptr;
    HKEY m_rootKey = HKEY_LOCAL_MACHINE;
    std::wstring m_valueName;
    BYTE* m_data = nullptr;
    std::uint8_t m_viewAdjust = 1;
};
