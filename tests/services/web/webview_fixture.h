#pragma once
// A web view in a headless host window, on the fake engine and the manual
// clock, with the user's data folder in a temporary folder. The host
// records the load results posted to it; the fixture records the notify
// codes the control fires.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/register_service_controls.h"
#include "env_override.h"
#include "fake_wke.h"
#include "soui/app.h"
#include "soui/headless_backend.h"
#include "soui/host_wnd.h"
#include "temp_dir.h"
#include "web/wke_engine.h"
#include "web/wke_webkit.h"
#include "win/timer.h"

class LoadResultHost : public SOUI::SHostWnd {
public:
    bool ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        if (msg == WM_WKE_LOAD_RESULT) {
            results.push_back(static_cast<int>(wParam));
            senders.push_back(reinterpret_cast<SOUI::SWkeWebkit*>(lParam));
            return true;
        }
        return SHostWnd::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
    }
    std::vector<int> results;
    std::vector<SOUI::SWkeWebkit*> senders;
};

class WebViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        win::UseManualClock(true);
        ASSERT_TRUE(fake.Loaded());
        ASSERT_TRUE(LoadWkeEngine());
        SetSystemDpiScale(100);
        app = std::make_unique<SOUI::SApplication>();
        RegisterServiceControls(app->GetFactory());
        backend = &SOUI::HeadlessBackend();
        backend->SetMonitorScale(100);
        backend->ClearMoveDragRequests();
        ASSERT_NE(host.Create(nullptr, 0, 0, 400, 300), nullptr);
        host.ShowWindow(SW_SHOWNORMAL);
        backend->Pump();
        fake.ClearCalls();
    }
    void TearDown() override
    {
        host.DestroyWindow();
        backend->Pump();
        host.GetRoot()->DestroyAllChildren();
        app.reset();
        WkeShutdown();
        SetSystemDpiScale(100);
        win::UseManualClock(false);
    }

    // A web view over the whole host, from its attributes.
    SOUI::SWkeWebkit* Create(const std::wstring& attributes)
    {
        auto* web = static_cast<SOUI::SWkeWebkit*>(
            host.GetRoot()->CreateChildrenFromXml(L"<wkeWebkit pos=\"0,0,-0,-0\" " + attributes + L"/>"));
        if (web != nullptr)
            Watch(web);
        host.UpdateWindow();
        return web;
    }
    void Watch(SOUI::SWkeWebkit* web)
    {
        web->SubscribeEvent(SOUI::EVT_WKE_NOTIFY, [this](SOUI::EventArgs* e) {
            codes.push_back(static_cast<SOUI::EventWkeNotify*>(e)->nCode);
            return true;
        });
    }
    // One frame of the host's timeline.
    void Tick(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
            backend->Advance(SOUI::kTimelineFrameMs);
    }
    void Forget()
    {
        codes.clear();
        host.results.clear();
        host.senders.clear();
        fake.ClearCalls();
    }

    TempDir data;
    EnvOverride dataHome{"XDG_DATA_HOME", data.File()};
    // The program-data folder the test home names would win over the data home.
    EnvOverride programData{"BVHEIC_DATA_DIR", data.File("BVHEICConverter")};
    FakeWke fake;
    std::unique_ptr<SOUI::SApplication> app;
    SOUI::SHeadlessBackend* backend = nullptr;
    LoadResultHost host;
    std::vector<int> codes;
};
