#pragma once
// An application with the test resources, UI definition and English pack,
// on the manual clock, for every toolkit test.

#include <gtest/gtest.h>

#include <memory>

#include "soui/app.h"
#include "soui/headless_backend.h"
#include "soui/host_wnd.h"

const SOUI::EmbeddedResource* SouiTestResources(std::size_t* count);

// The application with the test resources loaded; null when they do not load.
inline std::unique_ptr<SOUI::SApplication>
MakeTestApplication(const std::wstring& hostClassName = SOUI::kDefaultHostClassName)
{
    auto app = std::make_unique<SOUI::SApplication>(hostClassName);
    std::size_t count = 0;
    const SOUI::EmbeddedResource* table = SouiTestResources(&count);
    app->AddEmbeddedResources(table, count);
    if (!app->LoadUiDef(L"UIDEF:init") || !app->LoadLanguage(L"LANG:en"))
        return nullptr;
    return app;
}

class SouiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        win::UseManualClock(true);
        app = MakeTestApplication();
        ASSERT_NE(app, nullptr) << "the test resources did not load";
        backend = &SOUI::HeadlessBackend();
        backend->SetModalHook(nullptr);
    }
    void TearDown() override
    {
        backend->Pump();
        app.reset();
        win::UseManualClock(false);
    }

    // Creates the host's window and shows it, what that posts handled.
    void CreateAndShow(SOUI::SHostWnd& host)
    {
        ASSERT_NE(host.Create(), nullptr);
        host.ShowWindow(SW_SHOWNORMAL);
        backend->Pump();
    }

    std::unique_ptr<SOUI::SApplication> app;
    SOUI::SHeadlessBackend* backend = nullptr;
};
