#pragma once
// SDlgTvLyInviteComment: the small window that asks the user for a five-star
// review. It is not modal: it sits at the bottom-right corner of its owner
// and follows it while the owner moves. Once closed by its close button it
// is gone for the rest of the process.
//
// A caller gets it with GetInstance, gives it its texts, lets it follow the
// owner and shows it with CreateAndShow. The object deletes itself when its
// window is gone.

#include <string>

#include "soui/host_wnd.h"
#include "uikit/dpi_handler.h"

class SDlgTvLyInviteComment : public SOUI::SHostWnd, public SOUI::SDpiHandler<SDlgTvLyInviteComment> {
public:
    // Null once dismissed; otherwise the one window object, made on first call.
    static SDlgTvLyInviteComment* GetInstance();

    // `firstText` is kept only; `productText` is the product named in the line.
    void SetTexts(const std::wstring& firstText, const std::wstring& productText);
    // Follows `owner`'s moves from now on; null stops following.
    void FollowWindow(HWND owner);
    // Closes the window for good: GetInstance answers null from now on.
    void Dismiss();
    // Creates the window over `owner` (at the followed window's corner),
    // initialises and shows it; null when the layout cannot be loaded.
    HWND CreateAndShow(HWND owner);

    const std::wstring& GetFirstText() const { return m_firstText; }
    const std::wstring& GetProductText() const { return m_productText; }

    // The DPI rescale; the kit host's own scale hook stays its own.
    using SOUI::SDpiHandler<SDlgTvLyInviteComment>::OnScaleChanged;

    bool ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

protected:
    bool OnEvent(SOUI::EventArgs& evt) override;
    void OnFinalMessage(HWND) override;

private:
    SDlgTvLyInviteComment();
    ~SDlgTvLyInviteComment() override;

    void OnInitDialog();
    // After the owner's own handling of a message.
    LRESULT OnOwnerMessage(HWND owner, UINT msg, WPARAM wParam, LPARAM lParam);
    // x = owner's right - 22 - own width, y = owner's bottom - 50 - own height.
    void MoveToCorner(HWND owner);
    void StopFollowing();

    std::wstring m_firstText;
    std::wstring m_productText;
    SOUI::SWindow* m_tip1 = nullptr;
    // The followed owner while hooked (the hook's id), else null.
    HWND m_followed = nullptr;
};
