#pragma once
// The bottom bar in a host window of its own, headless, with the program's
// resources and English pack, the replacement account module (answering
// from a fixture), the replacement ad module and the fake web engine beside
// the test program.
// The host has a second part before the bar, with a handler that records
// what it is relayed, as the title bar sits before the bottom bar.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "bottom/part_bottom.h"
#include "fake_wke.h"
#include "recording_desktop.h"
#include "soui/app.h"
#include "soui/headless_backend.h"
#include "uikit/ctrl_part.h"
#include "uikit/dlg_base_wnd.h"
#include "uikit/kit_engine_ui.h"
#include "vip_stand_in.h"

namespace bottomtest {

// The part before the bar: notes each copy-data it is relayed (any thread
// may read the count).
class RecordingPart : public SOUI::ISCtrlPartHandler {
public:
    using SOUI::ISCtrlPartHandler::ISCtrlPartHandler;
    void OnPartInit() override {}
    void OnPartCommand(UINT, UINT id, HWND) override { commands.push_back(id); }
    LRESULT OnPartMessage(UINT, WPARAM, LPARAM) override { return 0; }
    void OnPartCopyData(HWND sender, COPYDATASTRUCT* data) override;

    std::atomic<int> copyDataCount{0};
    std::vector<std::wstring> scripts; // UI thread only
    std::vector<UINT> commands;
};

// The replacement ad module as tests see it.
class AdvStandIn {
public:
    AdvStandIn();
    ~AdvStandIn();
    std::vector<std::wstring> Calls() const;
    void ClearCalls() const;
    // Makes the module send `status` from a thread of its own; `returned`
    // runs on that thread once OnAdStatus has returned.
    bool SendStatusFromThread(const std::wstring& status, void (*returned)(void*), void* context) const;

private:
    HMODULE m_module = nullptr;
};

class BottomTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the bar's handler (SPartBottom or SPartBottomOvs) on the part
    // and runs its initialisation.
    template <typename Part>
    Part* MakeBar()
    {
        auto* bar = new Part(&host, bottomPart);
        handler.reset(bar);
        bottomPart->SetHandler(bar);
        return bar;
    }
    // Sends the host WM_COPYDATA with a payload of `type` and `script`.
    void SendCopyData(int type, const wchar_t* script, DWORD size = 0);
    SOUI::SWindow* Find(const wchar_t* name) const;
    bool IsShown(const wchar_t* name) const;
    // The engine view of the bar's "ui_ad", null without one.
    wkeWebView AdEngineView() const;
    // The engine's page loads of an address ("#<id> <address>"); the empty
    // load a web view starts with is left out.
    std::vector<std::string> LoadedAddresses() const;
    // "#<id> " of a view in the engine's call log.
    std::string Tag(wkeWebView view) const { return "#" + std::to_string(engine.ViewId(view)) + " "; }

    FakeWke engine;
    std::unique_ptr<SOUI::SApplication> app;
    SOUI::CKitEngineUi engineUi;
    SOUI::SHeadlessBackend* backend = nullptr;
    RecordingDesktop desktop;
    VipStandIn vip;
    AdvStandIn adv;
    SOUI::SDlgBaseWnd host{L"LAYOUT:bottom_test_host"};
    SOUI::SCtrlPart* captionPart = nullptr;
    SOUI::SCtrlPart* bottomPart = nullptr;
    std::unique_ptr<RecordingPart> caption;
    std::unique_ptr<SPartBottom> handler;
};

} // namespace bottomtest
