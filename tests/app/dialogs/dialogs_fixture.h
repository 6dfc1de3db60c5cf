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
#include <vector>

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
    // Checks what the dialog drew at the current scale: the frame is the
    // window's size, the first text of its caption (or `text`, when the
    // caption has none) shows, and each of `controls` lies in the card with
    // something drawn in its box. Returns the frame's width.
    int ExpectDrawn(SOUI::SDlgBase& dlg, const std::vector<std::wstring>& controls, SOUI::SWindow* text = nullptr);
    // Checks the layout's placing of the buttons: close in the card's top
    // right, the others side by side in its lower half, in the order given.
    // Returns the last button's width.
    int ExpectButtonsPlaced(SOUI::SDlgBase& dlg, const std::vector<std::wstring>& bottomRow);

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

namespace dialogs_test {

// Pixels of `box` (frame coordinates) whose colour differs clearly from the
// box's top-left pixel: none where only a plain background shows.
inline int InkIn(const SOUI::SBitmap& frame, const SOUI::CRect& box)
{
    const COLORREF back = frame.GetPixel(box.left, box.top);
    const auto far = [](int a, int b) { return a - b > 48 || b - a > 48; };
    int ink = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            const COLORREF c = frame.GetPixel(x, y);
            ink += far(SOUI::GetRValue(c), SOUI::GetRValue(back)) || far(SOUI::GetGValue(c), SOUI::GetGValue(back)) ||
                   far(SOUI::GetBValue(c), SOUI::GetBValue(back));
        }
    return ink;
}

inline SOUI::SWindow* FindOfClass(SOUI::SWindow* w, const std::wstring& cls)
{
    if (w->IsClass(cls))
        return w;
    for (SOUI::SWindow* child : w->GetChildren())
        if (SOUI::SWindow* found = FindOfClass(child, cls))
            return found;
    return nullptr;
}

} // namespace dialogs_test

inline int DialogsTest::ExpectDrawn(SOUI::SDlgBase& dlg, const std::vector<std::wstring>& controls, SOUI::SWindow* text)
{
    using dialogs_test::InkIn;
    dlg.UpdateWindow();
    backend->Pump();
    const SOUI::SBitmap* frame = backend->GetFrame(dlg.m_hWnd);
    EXPECT_NE(frame, nullptr);
    if (frame == nullptr)
        return 0;
    const SOUI::CRect window = dlg.GetRoot()->GetWindowRect();
    EXPECT_EQ(frame->Width(), window.Width());
    EXPECT_EQ(frame->Height(), window.Height());
    // The card: the root's first child, inside the shadow.
    EXPECT_FALSE(dlg.GetRoot()->GetChildren().empty());
    if (dlg.GetRoot()->GetChildren().empty())
        return frame->Width();
    const SOUI::CRect card = dlg.GetRoot()->GetChildren().front()->GetWindowRect();
    if (text == nullptr) {
        SOUI::SWindow* caption = dialogs_test::FindOfClass(dlg.GetRoot(), L"caption");
        EXPECT_TRUE(caption != nullptr && !caption->GetChildren().empty());
        if (caption != nullptr && !caption->GetChildren().empty())
            text = caption->GetChildren().front();
    }
    if (text != nullptr) {
        EXPECT_GT(InkIn(*frame, text->GetWindowRect()), 10) << "no text drawn in the caption";
    }
    for (const std::wstring& name : controls) {
        const std::string shown(name.begin(), name.end());
        SOUI::SWindow* w = dlg.FindChildByName(name);
        EXPECT_NE(w, nullptr) << shown;
        if (w == nullptr)
            continue;
        const SOUI::CRect r = w->GetWindowRect();
        EXPECT_TRUE(r.Width() > 0 && r.Height() > 0 && r.left >= card.left && r.top >= card.top &&
                    r.right <= card.right && r.bottom <= card.bottom)
            << shown << " lies outside the card";
        EXPECT_GT(InkIn(*frame, r), 10) << shown << " is not drawn";
    }
    return frame->Width();
}

inline int DialogsTest::ExpectButtonsPlaced(SOUI::SDlgBase& dlg, const std::vector<std::wstring>& bottomRow)
{
    const SOUI::CRect card = dlg.GetRoot()->GetChildren().front()->GetWindowRect();
    SOUI::SWindow* close = dlg.FindChildByName(R::name::btn_close);
    EXPECT_NE(close, nullptr);
    if (close != nullptr) {
        const SOUI::CRect r = close->GetWindowRect();
        EXPECT_GT(r.left, card.CenterPoint().x) << "close is not on the right";
        EXPECT_LT(r.bottom, card.top + card.Height() / 4) << "close is not at the top";
    }
    SOUI::CRect previous;
    int width = 0;
    for (const std::wstring& name : bottomRow) {
        SOUI::SWindow* w = dlg.FindChildByName(name);
        EXPECT_NE(w, nullptr);
        if (w == nullptr)
            return 0;
        const SOUI::CRect r = w->GetWindowRect();
        EXPECT_GT(r.top, card.CenterPoint().y) << "a bottom button is in the upper half";
        if (!previous.IsRectEmpty()) {
            EXPECT_LE(previous.right, r.left) << "the buttons overlap or swapped places";
            EXPECT_EQ(previous.top, r.top) << "the buttons are not in one row";
        }
        previous = r;
        width = r.Width();
    }
    return width;
}
