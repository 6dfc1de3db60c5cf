// Closing the review invitation is for good: a program of its own, as the
// process never shows it again.

#include "invite_fixture.h"

using SOUI::CRect;

TEST_F(InviteTest, TheCloseButtonDismissesItForTheRestOfTheProcess)
{
    SDlgTvLyInviteComment* invite = Show();
    ASSERT_NE(inviteWnd, nullptr);
    SOUI::SWindow* close = invite->FindChildByID(8);
    ASSERT_NE(close, nullptr);
    backend->InjectClick(inviteWnd, close->GetWindowRect().CenterPoint());
    backend->Pump();
    EXPECT_FALSE(IsWindow(inviteWnd));
    EXPECT_EQ(SDlgTvLyInviteComment::GetInstance(), nullptr);
    EXPECT_EQ(SDlgTvLyInviteComment::GetInstance(), nullptr);
    // It no longer follows the owner.
    owner.SetWindowPos(CRect(300, 200, 1200, 800));
    backend->Pump();
    EXPECT_TRUE(IsWindow(owner.m_hWnd));
}
