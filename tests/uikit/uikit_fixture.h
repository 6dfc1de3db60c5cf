/*
 * Gives each control-library test a fresh application on the manual clock, with the library's
 * resources, then the tests' table, the init UI definition and the registered controls. The
 * headless backend is reset to no modal hook, a monitor scale of 100 and no move-drag requests.
 */
#pragma once
// An application with the library's and the tests' resources, on the manual
// clock, for every control-library test.

#include <gtest/gtest.h>

#include <memory>

#include "soui/app.h"
#include "soui/headless_backend.h"
#include "uikit/register_controls.h"
#include "uikit/uikit_resources.h"

const SOUI::EmbeddedResource* UikitTestResources(std::size_t* count);

class UikitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        win::UseManualClock(true);
        app = std::make_unique<SOUI::SApplication>();
        SOUI::AddUikitResources(*app);
        std::size_t count = 0;
        const SOUI::EmbeddedResource* table = UikitTestResources(&count);
        app->AddEmbeddedResources(table, count);
        ASSERT_TRUE(app->LoadUiDef(L"UIDEF:init"));
        SOUI::RegisterUikitControls(app->GetFactory());
        backend = &SOUI::HeadlessBackend();
        backend->SetModalHook(nullptr);
        backend->SetMonitorScale(100);
        backend->ClearMoveDragRequests();
    }
    void TearDown() override
    {
        // Pending work is pumped while the application still exists; only then is the application
        // reset and the real clock restored.
        backend->Pump();
        app.reset();
        win::UseManualClock(false);
    }

    std::unique_ptr<SOUI::SApplication> app;
    SOUI::SHeadlessBackend* backend = nullptr;
};
