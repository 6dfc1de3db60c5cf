#pragma once
// An application with the test resources, UI definition and English pack,
// on the manual clock, for every toolkit test.

#include <gtest/gtest.h>

#include <memory>

#include "soui/app.h"
#include "soui/headless_backend.h"
#include "soui/host_wnd.h"

const SOUI::EmbeddedResource* SouiTestResources(std::size_t* count);

class SouiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        win::UseManualClock(true);
        app = std::make_unique<SOUI::SApplication>();
        std::size_t count = 0;
        const SOUI::EmbeddedResource* table = SouiTestResources(&count);
        app->AddEmbeddedResources(table, count);
        ASSERT_TRUE(app->LoadUiDef(L"UIDEF:init"));
        ASSERT_TRUE(app->LoadLanguage(L"LANG:en"));
        backend = &SOUI::HeadlessBackend();
        backend->SetModalHook(nullptr);
    }
    void TearDown() override
    {
        backend->Pump();
        app.reset();
        win::UseManualClock(false);
    }

    std::unique_ptr<SOUI::SApplication> app;
    SOUI::SHeadlessBackend* backend = nullptr;
};
