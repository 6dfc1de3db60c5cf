#pragma once
// The test account module's extra exports: its logging switch and the
// records its log sink took. The module is the one the account bridge
// loaded from the test program's folder.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "win/module.h"

class UsageStandIn {
public:
    UsageStandIn()
    {
        m_module = LoadLibraryW(L"vip.dll");
        if (m_module == nullptr)
            throw std::runtime_error("the test account module does not load");
        Bind(m_setSwitch, "UsageStandInSetLogSwitch");
        Bind(m_count, "UsageStandInRecordCount");
        Bind(m_record, "UsageStandInRecord");
        Bind(m_clear, "UsageStandInClear");
    }
    ~UsageStandIn() { FreeLibrary(m_module); }
    UsageStandIn(const UsageStandIn&) = delete;
    UsageStandIn& operator=(const UsageStandIn&) = delete;

    void SetLogSwitch(const wchar_t* value) { m_setSwitch(value); }
    void Clear() { m_clear(); }

    // (kind, JSON) of each record taken since the last Clear.
    std::vector<std::pair<std::wstring, std::wstring>> Records() const
    {
        std::vector<std::pair<std::wstring, std::wstring>> records;
        for (int i = 0; i < m_count(); ++i)
            records.emplace_back(m_record(i, 0), m_record(i, 1));
        return records;
    }

private:
    template <typename Fn>
    void Bind(Fn& fn, const char* name)
    {
        fn = reinterpret_cast<Fn>(GetProcAddress(m_module, name));
        if (fn == nullptr)
            throw std::runtime_error(std::string("the test account module lacks ") + name);
    }

    HMODULE m_module = nullptr;
    void (*m_setSwitch)(const wchar_t*) = nullptr;
    int (*m_count)() = nullptr;
    const wchar_t* (*m_record)(int, int) = nullptr;
    void (*m_clear)() = nullptr;
};
