/*
 * Attribute parsing and drawing for skins: image lists that cut one picture into equal state
 * slices, nine-part frames, colour rectangles and scrollbars. A picture is held as encoded bytes
 * in an SSkinPicture and decoded once, on first use, or from construction on a worker thread when
 * its PNG header announces at least 1<<20 pixels. Drawing states come from SkinStateFromWndState:
 * 0 normal, 1 hover, 2 pushed, 3 disabled.
 */
#include "soui/skin.h"

#include <cstdint>
#include <future>
#include <system_error>

#include "soui/app.h"

namespace SOUI {

// A disabled window wins over pushed, and pushed over hover.
int SkinStateFromWndState(DWORD state)
{
    if (state & WndState_Disable)
        return 3;
    if (state & WndState_PushDown)
        return 2;
    if (state & WndState_Hover)
        return 1;
    return 0;
}

// alpha must be 0–255 and scale positive; an invalid value returns E_INVALIDARG and keeps the old
// one. Unknown names go on to SObject.
HRESULT ISkinObj::SetAttribute(const std::wstring& name, const std::wstring& value, bool loading)
{
    using S = ISkinObj;
    using V = const std::wstring&;
    static const AttrTable<ISkinObj> table = {
        {L"name",
         [](S& s, V v, bool) {
             s.m_name = v;
             return S_FALSE;
         }},
        {L"alpha",
         [](S& s, V v, bool) {
             return ApplyIntAttr(v, [&s](int a) {
                 if (a < 0 || a > 255)
                     return E_INVALIDARG;
                 s.m_alpha = static_cast<BYTE>(a);
                 return S_OK;
             });
         }},
        {L"scale",
         [](S& s, V v, bool) {
             return ApplyIntAttr(v, [&s](int scale) {
                 if (scale <= 0)
                     return E_INVALIDARG;
                 s.m_scale = scale;
                 return S_OK;
             });
         }},
    };
    if (auto hr = table.Apply(*this, name, value, loading))
        return *hr;
    return SObject::SetAttribute(name, value, loading);
}

namespace {

// Pictures of at least this many pixels decode on a worker from the start:
// the drop area's four-state background takes tens of milliseconds (a
// hundred and more at twice the scale), which the first frame would wait for.
constexpr std::uint64_t kWorkerDecodePixels = std::uint64_t{1} << 20;

} // namespace

struct SSkinPicture::SWorkerDecode {
    std::future<SBitmap*> bitmap; // owns a reference until taken
};

// Non-PNG bytes report 0 pixels and, like pictures under the threshold, decode lazily in Get();
// 1024x1024 is the smallest square that goes to a worker.
SSkinPicture::SSkinPicture(std::wstring resId, std::string encoded)
    : m_resId(std::move(resId)), m_encoded(std::move(encoded))
{
    if (SBitmap::PngPixels(m_encoded) < kWorkerDecodePixels)
        return;
    // The worker reads the bytes in place: nothing else touches them until
    // Get() or the destructor has waited for it.
    try {
        auto worker = std::make_unique<SWorkerDecode>();
        // The worker reaches m_encoded through this, so the bytes must stay untouched until its
        // result has been taken.
        worker->bitmap = std::async(std::launch::async, [this] { return SBitmap::LoadPictureResource(m_encoded); });
        m_worker = std::move(worker);
    } catch (const std::system_error&) {
        // No thread to be had: the picture decodes when first drawn, as the small ones do.
    }
}

// Already decoded: no worker and no bytes, so Get() finds nothing to do.
SSkinPicture::SSkinPicture(SBitmap* decoded) : m_image(decoded) {}

SSkinPicture::~SSkinPicture()
{
    // A picture never drawn still waits for its worker and frees what it
    // made; a decode that failed (out of memory) made nothing to free.
    if (m_worker && m_worker->bitmap.valid()) {
        try {
            // get() rethrows anything the worker threw; it is swallowed so the destructor never
            // throws.
            AdoptRef(m_worker->bitmap.get());
        } catch (...) {
        }
    }
}

SBitmap* SSkinPicture::Get() const
{
    // call_once runs the decode once even when several threads draw at the same time; later calls
    // just return m_image.
    std::call_once(m_decode, [this] {
        // A worker whose decode failed has given its result (the failure):
        // a later call decodes here.
        if (m_worker && m_worker->bitmap.valid())
            m_image = AdoptRef(m_worker->bitmap.get());
        else if (!m_encoded.empty())
            m_image = AdoptRef(SBitmap::LoadPictureResource(m_encoded));
        else
            return;
        // Swapping with an empty string releases the bytes' memory, which clear() might keep; the
        // worker is done by this point.
        std::string().swap(m_encoded);
        // A failed decode is logged once and leaves m_image empty.
        if (!m_image)
            OutputDebugStringW((L"soui: skin picture \"" + m_resId + L"\" is not an image\n").c_str());
    });
    return m_image;
}

void SSkinImgList::SetImage(SBitmap* bitmap)
{
    // A null bitmap clears the picture.
    m_picture = bitmap != nullptr ? std::make_shared<const SSkinPicture>(bitmap) : nullptr;
}

HRESULT SSkinImgList::SetAttribute(const std::wstring& name, const std::wstring& value, bool loading)
{
    static const AttrTable<SSkinImgList> table = {
        {L"src",
         [](SSkinImgList& s, const std::wstring& v, bool) -> HRESULT {
             // Only the bytes now; they are decoded when first drawn or measured.
             std::string encoded;
             // A missing or empty resource returns E_INVALIDARG and keeps the previous picture.
             if (!SApplication::getSingleton().LoadRawBuffer(v, encoded) || encoded.empty())
                 return E_INVALIDARG;
             s.m_picture = std::make_shared<const SSkinPicture>(v, std::move(encoded));
             return S_OK;
         }},
        {L"states",
         [](SSkinImgList& s, const std::wstring& v, bool) -> HRESULT {
             int n = 0;
             // At least one state is required, so StateRect never divides by zero.
             if (!ParseInt(v, n) || n < 1)
                 return E_INVALIDARG;
             s.m_states = n;
             return S_OK;
         }},
        {L"vertical", [](SSkinImgList& s, const std::wstring& v, bool) { return SetBoolAttr(s.m_vertical, v); }},
        {L"tile", [](SSkinImgList& s, const std::wstring& v, bool) { return SetBoolAttr(s.m_tile, v); }},
    };
    if (auto hr = table.Apply(*this, name, value, loading))
        return *hr;
    return ISkinObj::SetAttribute(name, value, loading);
}

// Slices use integer division and drop the remainder: a 100-wide image in 3 states gives 33-pixel
// slices, state 2 covering 66–99. No image gives an empty rect.
CRect SSkinImgList::StateRect(int state) const
{
    const SBitmap* image = GetImage();
    if (image == nullptr)
        return {};
    state = ClampState(state);
    if (m_vertical) {
        const int h = image->Height() / m_states;
        return CRect(0, state * h, image->Width(), (state + 1) * h);
    }
    const int w = image->Width() / m_states;
    return CRect(state * w, 0, (state + 1) * w, image->Height());
}

CSize SSkinImgList::GetSkinSize() const
{
    // State 0's slice, run through Scaled.
    const CRect r = StateRect(0);
    return {Scaled(r.Width()), Scaled(r.Height())};
}

void SSkinImgList::Draw(SRenderTarget& rt, const CRect& rect, int state, BYTE alpha) const
{
    // Alphas combine as alpha*m_alpha/255, e.g. 128 and 200 give 100.
    rt.DrawBitmap(rect, GetImage(), StateRect(state), m_tile ? BitmapMode::Tile : BitmapMode::Stretch,
                  static_cast<BYTE>(alpha * m_alpha / 255));
}

// Returns a copy that differs only in its scale.
ISkinObj* SSkinImgList::Scale(int scale) const
{
    SSkinImgList* copy = Clone();
    copy->m_scale = scale;
    return copy;
}

HRESULT SSkinImgFrame::SetAttribute(const std::wstring& name, const std::wstring& value, bool loading)
{
    static const AttrTable<SSkinImgFrame> table = {
        {L"margin",
         [](SSkinImgFrame& s, const std::wstring& value, bool) {
             std::vector<int> v;
             // One value sets all sides; two set left/right then top/bottom, so "4,2" gives 4 at
             // the sides and 2 top and bottom; four are left, top, right, bottom.
             if (!ParseIntList(value, v) || (v.size() != 1 && v.size() != 2 && v.size() != 4))
                 return E_INVALIDARG;
             if (v.size() == 1)
                 v = {v[0], v[0], v[0], v[0]};
             else if (v.size() == 2)
                 v = {v[0], v[1], v[0], v[1]};
             s.m_margin = CRect(v[0], v[1], v[2], v[3]);
             return S_OK;
         }},
    };
    if (auto hr = table.Apply(*this, name, value, loading))
        return *hr;
    return SSkinImgList::SetAttribute(name, value, loading);
}

void SSkinImgFrame::Draw(SRenderTarget& rt, const CRect& rect, int state, BYTE alpha) const
{
    const CRect src = StateRect(state);
    if (src.IsRectEmpty())
        return;
    alpha = static_cast<BYTE>(alpha * m_alpha / 255);
    // Source and destination edges of the three columns and rows.
    const LONG sx[4] = {src.left, src.left + m_margin.left, src.right - m_margin.right, src.right};
    const LONG sy[4] = {src.top, src.top + m_margin.top, src.bottom - m_margin.bottom, src.bottom};
    // Source edges are in image pixels; destination margins are scaled.
    const LONG dx[4] = {rect.left, rect.left + Scaled(m_margin.left), rect.right - Scaled(m_margin.right), rect.right};
    const LONG dy[4] = {rect.top, rect.top + Scaled(m_margin.top), rect.bottom - Scaled(m_margin.bottom), rect.bottom};
    const BitmapMode middle = m_tile ? BitmapMode::Tile : BitmapMode::Stretch;
    SBitmap* image = GetImage();
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            // At scale 100 corners copy one to one with no resampling; edges and centre stretch or
            // tile. Cells made empty by zero margins are skipped by DrawBitmap.
            const bool corner = row != 1 && col != 1;
            rt.DrawBitmap(CRect(dx[col], dy[row], dx[col + 1], dy[row + 1]), image,
                          CRect(sx[col], sy[row], sx[col + 1], sy[row + 1]),
                          corner && m_scale == 100 ? BitmapMode::Unscaled : middle, alpha);
        }
}

HRESULT SSkinColorRect::SetAttribute(const std::wstring& name, const std::wstring& value, bool loading)
{
    static const AttrTable<SSkinColorRect> table = {
        {L"normal", [](SSkinColorRect& s, const std::wstring& v, bool) { return SetColorAttr(s.m_colors[0], v); }},
        {L"hover", [](SSkinColorRect& s, const std::wstring& v, bool) { return SetColorAttr(s.m_colors[1], v); }},
        {L"pushdown", [](SSkinColorRect& s, const std::wstring& v, bool) { return SetColorAttr(s.m_colors[2], v); }},
        {L"disable", [](SSkinColorRect& s, const std::wstring& v, bool) { return SetColorAttr(s.m_colors[3], v); }},
        {L"border", [](SSkinColorRect& s, const std::wstring& v, bool) { return SetColorAttr(s.m_border, v); }},
        {L"round", [](SSkinColorRect& s, const std::wstring& v, bool) { return SetIntAttr(s.m_radius, v); }},
    };
    if (auto hr = table.Apply(*this, name, value, loading))
        return *hr;
    return ISkinObj::SetAttribute(name, value, loading);
}

void SSkinColorRect::Draw(SRenderTarget& rt, const CRect& rect, int state, BYTE) const
{
    // A state without a colour falls back to normal; if normal is unset too, nothing is filled.
    // The alpha argument is ignored.
    COLORREF c = m_colors[ClampState(state)];
    if (c == CR_INVALID)
        c = m_colors[0];
    const CPoint radius(Scaled(m_radius), Scaled(m_radius));
    if (c != CR_INVALID)
        rt.FillRoundRect(rect, radius, c);
    // The border is a one-pixel square outline, drawn even when the fill is rounded.
    if (m_border != CR_INVALID)
        rt.DrawRectangle(rect, m_border);
}

ISkinObj* SSkinColorRect::Scale(int scale) const
{
    auto* copy = new SSkinColorRect(*this);
    copy->m_scale = scale;
    return copy;
}

HRESULT SSkinScrollbar::SetAttribute(const std::wstring& name, const std::wstring& value, bool loading)
{
    using S = SSkinScrollbar;
    using V = const std::wstring&;
    // These colours are used only when the skin has no image; other names go to SSkinImgFrame.
    static const AttrTable<SSkinScrollbar> table = {
        {L"thumbColor", [](S& s, V v, bool) { return SetColorAttr(s.m_thumb, v); }},
        {L"railColor", [](S& s, V v, bool) { return SetColorAttr(s.m_rail, v); }},
    };
    if (auto hr = table.Apply(*this, name, value, loading))
        return *hr;
    return SSkinImgFrame::SetAttribute(name, value, loading);
}

void SSkinScrollbar::DrawPart(SRenderTarget& rt, const CRect& rect, ScrollBarPart part, int state, BYTE alpha) const
{
    SBitmap* image = GetImage();
    if (image == nullptr) {
        // Without an image only the thumb and rail are painted, as solid colours; other parts draw
        // nothing.
        const COLORREF c = part == SB_PART_THUMB ? m_thumb : part == SB_PART_RAIL ? m_rail : CR_INVALID;
        if (c != CR_INVALID)
            rt.FillSolidRect(rect, c);
        return;
    }
    // The image is a 4x4 grid: columns are states, rows are parts by their enum value. A 64x64
    // image gives 16x16 cells, so hover of part 2 is (16,32,32,48).
    const int cw = image->Width() / 4, ch = image->Height() / 4;
    const CRect src(ClampState(state) * cw, part * ch, (ClampState(state) + 1) * cw, (part + 1) * ch);
    rt.DrawBitmap(rect, image, src, BitmapMode::Stretch, static_cast<BYTE>(alpha * m_alpha / 255));
}

} // namespace SOUI
