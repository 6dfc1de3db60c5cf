/*
 * Gives each test a fresh SApplication on the headless backend, with the manual clock on and one
 * MemoryResProvider added to the application. Tests fill that provider through Set with XML keyed
 * by type and name. SetUp turns the manual clock on before it creates the application, and
 * TearDown undoes the same steps in reverse order.
 */
#pragma once
// An application on the headless backend and the manual clock, with a
// provider of in-memory resources that a test fills ("TYPE:name" -> XML).

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "soui/app.h"
#include "soui/headless_backend.h"
#include "soui/values.h"
#include "win/timer.h"

// Resources a test writes for itself.
class MemoryResProvider : public SOUI::TObjRefImpl<SOUI::IResProvider> {
public:
    void Set(const std::wstring& type, const std::wstring& name, const std::string& data)
    {
        // A second Set for the same key replaces the earlier data.
        m_data[Key(type, name)] = data;
    }
    bool HasResource(const std::wstring& type, const std::wstring& name) override
    {
        return m_data.count(Key(type, name)) != 0;
    }
    bool GetRawBuffer(const std::wstring& type, const std::wstring& name, std::string& out) override
    {
        auto it = m_data.find(Key(type, name));
        if (it == m_data.end())
            return false;
        out = it->second;
        return true;
    }

private:
    // Both parts are lowercased, so lookups ignore case: data stored by Set(L"LAYOUT", L"Main") is
    // found by HasResource(L"layout", L"MAIN").
    static std::wstring Key(const std::wstring& type, const std::wstring& name)
    {
        return SOUI::ToLower(type) + L":" + SOUI::ToLower(name);
    }
    std::map<std::wstring, std::string> m_data;
};

class ResTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        win::UseManualClock(true);
        app = std::make_unique<SOUI::SApplication>(L"MainClsBVHEICConverter");
        // AdoptRef takes the new object's first reference, so the fixture's pointer owns the
        // provider instead of adding a second count.
        memory = SOUI::AdoptRef(new MemoryResProvider);
        app->AddResProvider(memory);
        backend = &SOUI::HeadlessBackend();
        backend->SetModalHook(nullptr);
        backend->SetMonitorScale(100);
    }
    void TearDown() override
    {
        // Pending backend work is pumped before the application is reset, so it still runs while
        // the application exists.
        backend->Pump();
        app.reset();
        win::UseManualClock(false);
    }

    std::unique_ptr<SOUI::SApplication> app;
    SOUI::SAutoRefPtr<MemoryResProvider> memory;
    SOUI::SHeadlessBackend* backend = nullptr;
};
