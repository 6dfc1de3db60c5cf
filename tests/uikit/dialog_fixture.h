#pragma once
// A shown application window registered with the modal stack, as the main
// window is, for the dialog tests; the stack is left empty and unregistered.

#include "uikit/dlg_base_wnd.h"
#include "uikit/mgr_modal_stack.h"
#include "uikit_fixture.h"

class DialogTest : public UikitTest {
protected:
    void SetUp() override
    {
        UikitTest::SetUp();
        ASSERT_TRUE(app->LoadUiDef(L"UIDEF:tip_look"));
        backend->SetCanBlendWindows(true);
        ASSERT_NE(main.Create(nullptr, 300, 200), nullptr);
        main.ShowWindow(SW_SHOWNORMAL);
        Stack().AddWindow(main.m_hWnd);
        backend->Pump();
    }
    void TearDown() override
    {
        EXPECT_TRUE(Stack().IsEmpty()) << "a dialog stayed on the modal stack";
        Stack().RemoveWindow(main.m_hWnd);
        main.DestroyWindow();
        backend->SetCanBlendWindows(true);
        UikitTest::TearDown();
    }
    static CMgrModalStack& Stack() { return *CMgrModalStack::GetInstance(); }
    bool MainEnabled() const { return backend->IsWindowEnabled(main.m_hWnd); }

    SOUI::SDlgBaseWnd main{L"LAYOUT:owner_glass"};
};
