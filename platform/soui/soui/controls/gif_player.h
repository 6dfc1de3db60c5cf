#pragma once
// "gifplayer": plays an animated skin ("skin": a "gif" or another "skinani")
// on a control timer, each frame for its own delay, while it is on screen (it,
// its parents and its host window shown, the host not minimised); off screen
// it holds its frame until it shows again.
// "repeat" (default 1) starts over after the last frame; with "0" the last
// frame stays. The frame fills the client area.

#include "soui/skin_ani.h"
#include "soui/swnd.h"

namespace SOUI {

class SGifPlayer : public SWindow {
    SOUI_CLASS_NAME(SWindow, L"gifplayer")
public:
    using BaseClass = SWindow;
    ~SGifPlayer() override;

    HRESULT SetAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    CSize GetContentSize(int widthHint) override;

    // Plays another animation from its first frame (null: shows nothing).
    void SetAniSkin(SSkinAni* skin);
    SSkinAni* GetAniSkin() const { return m_ani; }
    int GetCurFrame() const { return m_frame; }
    bool IsPlaying() const { return m_playing; }

protected:
    void OnPaint(SRenderTarget& rt) override;
    void OnTimer2(UINT_PTR id) override;
    void OnScaleChanged(int scale) override;
    void OnInitFinished(pugi::xml_node node) override;

private:
    // Runs the timer for the current frame when there is an animation to show.
    void Play();
    void Stop();
    bool IsOnScreen() const;

    SAutoRefPtr<SSkinAni> m_ani;
    std::wstring m_aniName;
    int m_frame = 0;
    bool m_repeat = true;
    bool m_playing = false;
    bool m_finished = false;
};

} // namespace SOUI
