#pragma once
// The program's resources on the headless backend, an owner window at
// (100,100) of 900 x 600, and the review invitation made over it (the
// window goes with the test).

#include <string>

#include "program_ui.h"
#include "review/dlg_tvly_invite_comment.h"
#include "soui/host_wnd.h"
#include "uikit/text_fit.h"

namespace invite_test {

const char kOwnerLayout[] = R"(<SOUI width="900" height="600"><root colorBkgnd="#F5F7FA"/></SOUI>)";
const SOUI::EmbeddedResource kResources[] = {
    {"LAYOUT", "invite_test_owner", reinterpret_cast<const unsigned char*>(kOwnerLayout), sizeof kOwnerLayout - 1},
};

} // namespace invite_test

class InviteTest : public ProgramUiTest {
protected:
    void SetUp() override
    {
        // The invitation registers the star control itself.
        StartUi(invite_test::kResources, std::size(invite_test::kResources), false);
        ASSERT_NE(owner.Create(nullptr, 100, 100, 900, 600), nullptr);
        owner.ShowWindow(SW_SHOWNORMAL);
        backend->Pump();
    }
    void TearDown() override
    {
        if (IsWindow(inviteWnd))
            DestroyWindow(inviteWnd);
        owner.DestroyWindow();
        ProgramUiTest::TearDown();
    }

    // The invitation with its texts, following the owner, shown.
    SDlgTvLyInviteComment* Show(const std::wstring& product = L"Brivano HEIC to JPG Converter")
    {
        SDlgTvLyInviteComment* invite = SDlgTvLyInviteComment::GetInstance();
        if (invite == nullptr)
            return nullptr;
        invite->SetTexts(L"first", product);
        invite->FollowWindow(owner.m_hWnd);
        inviteWnd = invite->CreateAndShow(owner.m_hWnd);
        backend->Pump();
        return invite;
    }
    // Where the invitation belongs: 22 left of the owner's right edge and
    // 50 above its bottom edge.
    SOUI::CRect Corner(SOUI::CSize size) const
    {
        const SOUI::CRect o = owner.GetWindowRect();
        return SOUI::CRect(SOUI::CPoint(o.right - 22 - size.cx, o.bottom - 50 - size.cy), size);
    }
    // How much wider than its layout the product text makes the window.
    static int Growth(SDlgTvLyInviteComment* invite)
    {
        const int width = SOUI::GetTextExtent(invite->FindChildByName(L"txt_tip1"), invite->GetProductText()).cx;
        return width >= 195 ? width - 195 : 0;
    }
    void WritePng(SDlgTvLyInviteComment* invite, const std::string& name)
    {
        invite->UpdateWindow();
        ASSERT_TRUE(backend->WritePng(inviteWnd, std::string(REVIEW_TEST_OUTPUT_DIR) + "/" + name + ".png"));
    }

    SOUI::SHostWnd owner{L"LAYOUT:invite_test_owner"};
    HWND inviteWnd = nullptr;
};
