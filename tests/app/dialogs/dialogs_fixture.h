#pragma once
// The application's resources with the English pack on the headless backend
// and its manual clock, an owner window registered with the modal stack as
// the main window is, and a way to run a dialog: the test acts inside its
// modal loop, and a system close queued behind the act ends it if the act
// did not.

#include "app_resources.h"
#include "res/names.h"
#include "soui/app.h"
#include "soui/events.h"
#include "soui/headless_backend.h"
#include "uikit/dlg_base.h"
#include "uikit/dlg_base_wnd.h"
#include "uikit/kit_engine_ui.h"
#include "uikit/mgr_modal_stack.h"
#include "uikit/register_controls.h"
#include "win/timer.h"
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

class DialogsTest : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // Runs `dlg` over the owner; `act` runs once its loop started.
    INT_PTR Run(SOUI::SDlgBase& dlg, const std::function<void(HWND)>& act);
    // Clicks the centre of a control of the dialog.
    void Click(SOUI::SDlgBase& dlg, const std::wstring& name);
    // Writes the dialog's last frame as a PNG in the test output folder.
    void WritePng(SOUI::SDlgBase& dlg, const std::string& name);

    std::unique_ptr<SOUI::SApplication> app;
    SOUI::SHeadlessBackend* backend = nullptr;
    // Stands for the main window: it has the bottom bar's support button.
    std::unique_ptr<SOUI::SDlgBaseWnd> owner;
    int contactClicks = 0;
    // The engine's texts through the application's translator, as in the program.
    SOUI::CKitEngineUi engineUi;
};

namespace dialogs_test {

// The owner window, and the round shadow of dialogs for as long as the
// global skins are not among the program's resources.
const char kOwnerLayout[] = R"(<SOUI width="900" height="600" translucent="1">
  <root padding="7"><window pos="0,0,-0,-0" colorBkgnd="#F5F7FA">
    <button name="btn_customer" pos="20,-40,140,-10" text="Customer Support"/>
  </window></root>
</SOUI>)";
const char kShadowSkin[] = R"(<uidef><skin>
  <imgframe name="gs_bg_round_shadow" src="PNGGLOBAL:BG_SHADOWROUND" margin="20,20,20,20"/>
</skin></uidef>)";

const SOUI::EmbeddedResource kTestResources[] = {
    {"LAYOUT", "dialogs_test_owner", reinterpret_cast<const unsigned char*>(kOwnerLayout), sizeof kOwnerLayout - 1},
    {"UIDEF", "dialogs_test_shadow", reinterpret_cast<const unsigned char*>(kShadowSkin), sizeof kShadowSkin - 1},
};

} // namespace dialogs_test

inline void DialogsTest::SetUp()
{
    win::UseManualClock(true);
    app = std::make_unique<SOUI::SApplication>();
    AddAppResources(*app);
    app->AddEmbeddedResources(dialogs_test::kTestResources, std::size(dialogs_test::kTestResources));
    SOUI::RegisterUikitControls(app->GetFactory());
    ASSERT_TRUE(app->LoadUiDef(L"UIDEF:XML_INIT"));
    if (!app->LoadUiDef(L"UIDEFGLOBAL:global_skin")) {
        ASSERT_TRUE(app->LoadUiDef(L"UIDEF:dialogs_test_shadow"));
    }
    ASSERT_TRUE(app->LoadLanguage(L"lang:en"));
    SetEngineUi(&engineUi);
    backend = &SOUI::HeadlessBackend();
    backend->SetModalHook(nullptr);
    backend->SetMonitorScale(100);
    backend->SetCanBlendWindows(true);

    owner = std::make_unique<SOUI::SDlgBaseWnd>(L"LAYOUT:dialogs_test_owner");
    ASSERT_NE(owner->Create(nullptr, 900, 600), nullptr);
    owner->ShowWindow(SW_SHOWNORMAL);
    CMgrModalStack::GetInstance()->AddWindow(owner->m_hWnd);
    owner->FindChildByName(R::name::btn_customer)->SubscribeEvent(SOUI::EventCmd::EventID, [this](SOUI::EventArgs*) {
        ++contactClicks;
        return true;
    });
    backend->Pump();
}

inline void DialogsTest::TearDown()
{
    EXPECT_TRUE(CMgrModalStack::GetInstance()->IsEmpty()) << "a dialog stayed on the modal stack";
    CMgrModalStack::GetInstance()->RemoveWindow(owner->m_hWnd);
    owner->DestroyWindow();
    owner.reset();
    backend->SetModalHook(nullptr);
    backend->Pump();
    SetEngineUi(nullptr);
    app.reset();
    win::UseManualClock(false);
}

inline INT_PTR DialogsTest::Run(SOUI::SDlgBase& dlg, const std::function<void(HWND)>& act)
{
    backend->SetModalHook([&](HWND h) {
        if (h != dlg.m_hWnd)
            return;
        dlg.UpdateWindow();
        act(h);
        PostMessageW(h, WM_CLOSE, 0, 0);
    });
    const INT_PTR code = dlg.DoModal(owner->m_hWnd);
    backend->SetModalHook(nullptr);
    return code;
}

inline void DialogsTest::Click(SOUI::SDlgBase& dlg, const std::wstring& name)
{
    SOUI::SWindow* w = dlg.FindChildByName(name);
    ASSERT_NE(w, nullptr) << "no control named " << std::string(name.begin(), name.end());
    backend->InjectClick(dlg.m_hWnd, w->GetWindowRect().CenterPoint());
    backend->Pump();
}

inline void DialogsTest::WritePng(SOUI::SDlgBase& dlg, const std::string& name)
{
    dlg.UpdateWindow();
    const std::string path = std::string(APP_TEST_OUTPUT_DIR) + "/" + name + ".png";
    ASSERT_TRUE(backend->WritePng(dlg.m_hWnd, path));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
}
