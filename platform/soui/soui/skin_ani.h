#pragma once
// Animated skins: frames shown one after another, each for its own delay.
// "skinani" is what players draw through; a player keeps its own frame
// number, so one skin can run in several controls at once. Drawn as a plain
// skin, an animation shows its first frame.
//
// "gif" takes its frames from an image resource ("src", e.g. "GIF:loading").
// A missing resource or data that is not a picture is written to the kit's
// log and leaves the skin as it was (an empty skin draws nothing).

#include <memory>

#include "soui/anim_decode.h"
#include "soui/skin.h"

namespace SOUI {

class SSkinAni : public TObjRefImpl<ISkinObj> {
    SOUI_CLASS_NAME(ISkinObj, L"skinani")
public:
    virtual int GetFrameCount() const = 0;
    // How long the frame stays, in ms.
    virtual UINT GetFrameDelay(int frame) const = 0;
    virtual void DrawFrame(SRenderTarget& rt, const CRect& rect, int frame, BYTE alpha = 255) const = 0;

    int GetStates() const override { return 1; }
    void Draw(SRenderTarget& rt, const CRect& rect, int, BYTE alpha = 255) const override
    {
        DrawFrame(rt, rect, 0, alpha);
    }
};

class SSkinGif : public SSkinAni {
    SOUI_CLASS_NAME(SSkinAni, L"gif")
public:
    using BaseClass = SSkinAni;

    int GetFrameCount() const override { return m_frames ? static_cast<int>(m_frames->images.size()) : 0; }
    UINT GetFrameDelay(int frame) const override;
    void DrawFrame(SRenderTarget& rt, const CRect& rect, int frame, BYTE alpha = 255) const override;
    CSize GetSkinSize() const override;
    ISkinObj* Scale(int scale) const override;
    HRESULT SetAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;

    // Takes the frames of `data`; on failure keeps the old ones and answers why.
    bool LoadFromMemory(const std::string& data, std::wstring& error);

private:
    // Shared by the copies at other scales.
    std::shared_ptr<const SAnimFrames> m_frames;
};

} // namespace SOUI
