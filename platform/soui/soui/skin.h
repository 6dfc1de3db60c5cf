#pragma once
// Skins: named, shared drawings of a control's background or parts, one
// picture per state. A state beyond the skin's count draws state 0.

#include <memory>
#include <mutex>
#include <string>

#include "soui/ref.h"
#include "soui/render.h"
#include "soui/sobject.h"

namespace SOUI {

// Window state bits.
inline constexpr DWORD WndState_Normal = 0x00;
inline constexpr DWORD WndState_Hover = 0x01;
inline constexpr DWORD WndState_PushDown = 0x02;
inline constexpr DWORD WndState_Check = 0x04;
inline constexpr DWORD WndState_Invisible = 0x08;
inline constexpr DWORD WndState_Disable = 0x10;

// The skin state that shows a window state: 0 normal, 1 hover, 2 pushed, 3 disabled.
int SkinStateFromWndState(DWORD state);

class ISkinObj : public SObject, public IObjRef {
public:
    static const wchar_t* GetClassName() { return L"skin"; }
    bool IsClass(const std::wstring& n) const override { return ToLower(n) == L"skin"; }

    const std::wstring& GetName() const { return m_name; }
    void SetName(const std::wstring& name) { m_name = name; }
    int GetScale() const { return m_scale; }

    virtual int GetStates() const = 0;
    // The size of one state at the skin's scale.
    virtual CSize GetSkinSize() const = 0;
    virtual void Draw(SRenderTarget& rt, const CRect& rect, int state, BYTE alpha = 255) const = 0;
    // A copy drawn at another scale (percent); the caller owns one reference.
    virtual ISkinObj* Scale(int scale) const = 0;

    HRESULT SetAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;

protected:
    int Scaled(int px) const { return px * m_scale / 100; }
    int ClampState(int state) const { return state >= 0 && state < GetStates() ? state : 0; }

    std::wstring m_name;
    int m_scale = 100;
    BYTE m_alpha = 255;
};

// A skin's picture, decoded when it is first drawn or measured: the program
// defines far more skins than its first window shows, and decoding them all
// took most of its start. A very large picture starts decoding on a worker
// as soon as its bytes are read, while the window it belongs to is built.
// Shared by a skin's copies at other scales.
class SSkinPicture {
public:
    // The encoded bytes of resource `resId`.
    SSkinPicture(std::wstring resId, std::string encoded);
    explicit SSkinPicture(SBitmap* decoded);
    ~SSkinPicture();
    SSkinPicture(const SSkinPicture&) = delete;
    SSkinPicture& operator=(const SSkinPicture&) = delete;

    // Null when the bytes are not a picture (said once on the debug output).
    SBitmap* Get() const;

private:
    struct SWorkerDecode;

    const std::wstring m_resId;
    mutable std::once_flag m_decode;
    mutable std::string m_encoded; // released once decoded
    mutable std::unique_ptr<SWorkerDecode> m_worker;
    mutable SAutoRefPtr<SBitmap> m_image;
};

// "imglist": `states` pictures side by side (or stacked with vertical="1").
class SSkinImgList : public TObjRefImpl<ISkinObj> {
    SOUI_CLASS_NAME(ISkinObj, L"imglist")
public:
    int GetStates() const override { return m_states; }
    CSize GetSkinSize() const override;
    void Draw(SRenderTarget& rt, const CRect& rect, int state, BYTE alpha = 255) const override;
    ISkinObj* Scale(int scale) const override;
    HRESULT SetAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;

    void SetImage(SBitmap* bitmap);
    // Decodes the picture on the first call.
    SBitmap* GetImage() const { return m_picture ? m_picture->Get() : nullptr; }

protected:
    CRect StateRect(int state) const;
    virtual SSkinImgList* Clone() const { return new SSkinImgList(*this); }

    std::shared_ptr<const SSkinPicture> m_picture;
    int m_states = 1;
    bool m_vertical = false;
    bool m_tile = false;
};

// "imgframe": an image list drawn as a nine-patch; "margin" ("l,t,r,b" in
// image pixels) keeps the corners unscaled while the middle stretches.
class SSkinImgFrame : public SSkinImgList {
    SOUI_CLASS_NAME(SSkinImgList, L"imgframe")
public:
    void Draw(SRenderTarget& rt, const CRect& rect, int state, BYTE alpha = 255) const override;
    HRESULT SetAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;

protected:
    SSkinImgList* Clone() const override { return new SSkinImgFrame(*this); }
    CRect m_margin;
};

// "colorrect": a solid colour per state (normal, hover, pushdown, disable),
// with an optional corner radius ("round") and border colour.
class SSkinColorRect : public TObjRefImpl<ISkinObj> {
    SOUI_CLASS_NAME(ISkinObj, L"colorrect")
public:
    int GetStates() const override { return 4; }
    CSize GetSkinSize() const override { return {}; }
    void Draw(SRenderTarget& rt, const CRect& rect, int state, BYTE alpha = 255) const override;
    ISkinObj* Scale(int scale) const override;
    HRESULT SetAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;

private:
    COLORREF m_colors[4] = {CR_INVALID, CR_INVALID, CR_INVALID, CR_INVALID};
    COLORREF m_border = CR_INVALID;
    int m_radius = 0;
};

// Parts of a scroll bar, for "scrollbar" skins.
enum ScrollBarPart { SB_PART_LINEUP = 0, SB_PART_LINEDOWN = 1, SB_PART_THUMB = 2, SB_PART_RAIL = 3 };

// "scrollbar": an image of 4 rows (line-up, line-down, thumb, rail) by 4
// columns (states), or plain colours ("thumbColor", "railColor").
class SSkinScrollbar : public SSkinImgFrame {
    SOUI_CLASS_NAME(SSkinImgFrame, L"scrollbar")
public:
    SSkinScrollbar() { m_states = 4; }
    void DrawPart(SRenderTarget& rt, const CRect& rect, ScrollBarPart part, int state, BYTE alpha = 255) const;
    HRESULT SetAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;

protected:
    SSkinImgList* Clone() const override { return new SSkinScrollbar(*this); }
    COLORREF m_thumb = CR_INVALID;
    COLORREF m_rail = CR_INVALID;
};

} // namespace SOUI
