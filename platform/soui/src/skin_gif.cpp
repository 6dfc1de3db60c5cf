/*
 * Holds the decoded frames of an animated image and draws one frame at a time, stretched over the
 * target rectangle. The "src" attribute is the only way shown to fill the frames: it loads the raw
 * resource and decodes it through LoadFromMemory. Until that succeeds the frame count is zero, so
 * drawing does nothing and the size is empty. Scale returns a copy that differs only in its scale.
 */
#include "soui/skin_ani.h"

#include "soui/app.h"

namespace SOUI {

UINT SSkinGif::GetFrameDelay(int frame) const
{
    // An index outside the frame range gives a delay of 0 instead of failing.
    return frame >= 0 && frame < GetFrameCount() ? m_frames->delays[frame] : 0;
}

void SSkinGif::DrawFrame(SRenderTarget& rt, const CRect& rect, int frame, BYTE alpha) const
{
    if (frame < 0 || frame >= GetFrameCount())
        return;
    SBitmap* image = m_frames->images[frame];
    // The skin's own alpha scales the caller's, e.g. alpha 128 with m_alpha 128 gives 128*128/255
    // = 64; with m_alpha 255 the caller's value passes unchanged.
    rt.DrawBitmap(rect, image, CRect(CPoint(0, 0), image->Size()), BitmapMode::Stretch,
                  static_cast<BYTE>(alpha * m_alpha / 255));
}

CSize SSkinGif::GetSkinSize() const
{
    if (GetFrameCount() == 0)
        return {};
    // The first frame's size stands for the whole animation, scaled by the skin's scale.
    const CSize size = m_frames->images[0]->Size();
    return {Scaled(size.cx), Scaled(size.cy)};
}

ISkinObj* SSkinGif::Scale(int scale) const
{
    auto* copy = new SSkinGif(*this);
    copy->m_scale = scale;
    return copy;
}

bool SSkinGif::LoadFromMemory(const std::string& data, std::wstring& error)
{
    auto frames = std::make_shared<SAnimFrames>();
    // An empty error text means the decode succeeded. The frames go into a fresh object, so a
    // failed load leaves the frames already held untouched.
    error = DecodeAnimation(data, *frames);
    if (!error.empty())
        return false;
    m_frames = std::move(frames);
    return true;
}

HRESULT SSkinGif::SetAttribute(const std::wstring& name, const std::wstring& value, bool loading)
{
    static const AttrTable<SSkinGif> table = {
        {L"src",
         [](SSkinGif& s, const std::wstring& v, bool) {
             std::string data;
             // This text is reported only when the resource itself cannot be read, because
             // LoadFromMemory is then never called to overwrite it.
             std::wstring error = L"no such resource";
             if (SApplication::getSingleton().LoadRawBuffer(v, data) && s.LoadFromMemory(data, error))
                 return S_OK;
             OutputDebugStringW(
                 (L"soui: gif skin \"" + s.m_name + L"\" cannot show " + v + L": " + error + L"\n").c_str());
             return E_INVALIDARG;
         }},
    };
    if (auto hr = table.Apply(*this, name, value, loading))
        return *hr;
    // Names the table does not handle fall through to the animation base class.
    return SSkinAni::SetAttribute(name, value, loading);
}

} // namespace SOUI
