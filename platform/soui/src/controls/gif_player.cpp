/*
 * Plays an animated skin frame by frame on a timer. Play arms the timer for the current frame's
 * delay, at least kShortestDelayMs, and each tick advances m_frame, repaints and arms it again.
 * Playback stops while the control or its host window is off screen; OnPaint starts it again, so a
 * hidden player holds its frame. Without repeat, the last frame sets m_finished, and playing stays
 * stopped until repeat is turned on or a new skin is set.
 */
#include "soui/controls/gif_player.h"

#include "soui/host_wnd.h"

namespace SOUI {

namespace {

constexpr UINT_PTR kFrameTimer = 1;
// A frame that says it takes no time still waits this long, so a player never spins.
constexpr UINT kShortestDelayMs = 10;

} // namespace

SGifPlayer::~SGifPlayer() { Stop(); }

HRESULT SGifPlayer::SetAttribute(const std::wstring& name, const std::wstring& value, bool loading)
{
    using G = SGifPlayer;
    using V = const std::wstring&;
    static const AttrTable<SGifPlayer> table = {
        {L"skin",
         [](G& g, V v, bool) {
             const std::wstring skinName = ResolveValue(v);
             ISkinObj* skin = g.GetSkinByName(skinName);
             // Only animated skins are accepted; anything else logs a debug message and is
             // rejected, keeping the current skin.
             if (skin == nullptr || !skin->IsClass(SSkinAni::GetClassName())) {
                 OutputDebugStringW(
                     (L"soui: gifplayer \"" + g.m_name + L"\": \"" + skinName + L"\" is no animated skin\n").c_str());
                 return E_INVALIDARG;
             }
             g.m_aniName = skinName;
             g.SetAniSkin(static_cast<SSkinAni*>(skin));
             return S_OK;
         }},
        {L"repeat",
         [](G& g, V v, bool) {
             SetBoolAttr(g.m_repeat, v);
             // Turning repeat on after a finished run starts playback again; the next tick wraps
             // to frame 0.
             if (g.m_repeat && g.m_finished) {
                 g.m_finished = false;
                 g.Play();
             }
             return S_FALSE;
         }},
    };
    if (auto hr = table.Apply(*this, name, value, loading))
        return *hr;
    return SWindow::SetAttribute(name, value, loading);
}

CSize SGifPlayer::GetContentSize(int widthHint)
{
    CSize size = SWindow::GetContentSize(widthHint);
    if (m_ani) {
        const CSize frame = m_ani->GetSkinSize();
        size.cx = std::max(size.cx, frame.cx);
        size.cy = std::max(size.cy, frame.cy);
    }
    return size;
}

void SGifPlayer::SetAniSkin(SSkinAni* skin)
{
    Stop();
    m_ani = skin;
    m_frame = 0;
    m_finished = false;
    // A relayout is needed because GetContentSize grows to the skin's frame size.
    RequestRelayout();
    Invalidate();
    Play();
}

void SGifPlayer::OnInitFinished(pugi::xml_node node)
{
    SWindow::OnInitFinished(node);
    Play();
}

void SGifPlayer::Play()
{
    // Skins with fewer than two frames never arm the timer, nor does a finished or off-screen
    // player.
    if (!m_ani || m_ani->GetFrameCount() < 2 || m_finished || !IsOnScreen())
        return;
    m_playing = SetTimer(kFrameTimer, std::max(m_ani->GetFrameDelay(m_frame), kShortestDelayMs));
}

bool SGifPlayer::IsOnScreen() const
{
    const HWND host = GetHostHwnd();
    if (!IsVisible(true) || host == nullptr || ::IsIconic(host))
        return false;
    // A window that its owner paints is on screen with its native window hidden.
    const SHostWnd* painted = SHostWnd::FromHwnd(host);
    // An iconic host or a hidden control counts as off screen.
    return ::IsWindowVisible(host) || (painted != nullptr && painted->IsPaintedByOwner());
}

void SGifPlayer::Stop()
{
    if (m_playing)
        KillTimer(kFrameTimer);
    m_playing = false;
}

void SGifPlayer::OnTimer2(UINT_PTR id)
{
    if (id != kFrameTimer)
        return SWindow::OnTimer2(id);
    if (!m_ani || !IsOnScreen()) {
        // Hidden: hold the frame; the next paint plays on.
        Stop();
        return;
    }
    int next = m_frame + 1;
    // Past the last frame, a non-repeating player stays on that last frame and marks itself
    // finished.
    if (next >= m_ani->GetFrameCount()) {
        if (!m_repeat) {
            m_finished = true;
            Stop();
            return;
        }
        next = 0;
    }
    m_frame = next;
    Invalidate();
    Play();
}

void SGifPlayer::OnPaint(SRenderTarget& rt)
{
    if (m_ani)
        m_ani->DrawFrame(rt, GetClientRect(), m_frame, m_alpha);
    SWindow::OnPaint(rt);
    // Shown again after being hidden, or put into a host after it was made.
    if (!m_playing)
        Play();
}

void SGifPlayer::OnScaleChanged(int scale)
{
    SWindow::OnScaleChanged(scale);
    if (m_aniName.empty())
        return;
    // The skin is looked up again by its stored name so the scale change can supply a different
    // object; the frame and timer are kept.
    ISkinObj* skin = GetSkinByName(m_aniName);
    if (skin != nullptr && skin->IsClass(SSkinAni::GetClassName()))
        m_ani = static_cast<SSkinAni*>(skin);
}

} // namespace SOUI
