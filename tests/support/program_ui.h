#pragma once
// The program's resources loaded as start-up loads them (English pack, global
// skins and styles, the library's and the services' controls), on the
// headless backend and its manual clock, plus layouts and skins of a test.

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>

#include "app_resources.h"
#include "controls/register_service_controls.h"
#include "program_ui_setup.h"
#include "soui/app.h"
#include "soui/headless_backend.h"
#include "uikit/register_controls.h"
#include "uikit/theme_style.h"
#include "uikit/uikit_resources.h"
#include "win/timer.h"

class ProgramUiTest : public ::testing::Test {
protected:
    // `extra`: the test's own resources; `serviceControls`: register the
    // services' controls as start-up does.
    void StartUi(const SOUI::EmbeddedResource* extra, std::size_t count, bool serviceControls = true)
    {
        win::UseManualClock(true);
        app = std::make_unique<SOUI::SApplication>();
        ASSERT_TRUE(LoadProgramUi(*app, extra, count, serviceControls));
        backend = &SOUI::HeadlessBackend();
        backend->SetModalHook(nullptr);
        backend->SetMonitorScale(100);
        backend->SetCanBlendWindows(true);
    }
    void TearDown() override
    {
        if (backend != nullptr)
            backend->Pump();
        app.reset();
        win::UseManualClock(false);
    }

    std::unique_ptr<SOUI::SApplication> app;
    SOUI::SHeadlessBackend* backend = nullptr;
};
