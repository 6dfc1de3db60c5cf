/*
 * Provides two picture controls. SIconWnd loads an icon from an application resource at a size
 * that follows the scale and draws it centred at its natural size. SImageWnd draws either a bitmap
 * given through SetImage or, failing that, the window's skin, which here is the picture rather
 * than the background. It can stretch, tile or draw the picture unscaled, keep its aspect ratio
 * and choose a filter. Both controls report the picture's size as their content size and request a
 * relayout when the picture changes.
 */
#include "soui/controls/image_controls.h"

#include "soui/app.h"

namespace SOUI {

namespace {

// Icon edge in pixels at 100% scale.
constexpr int kIconSize = 32;

} // namespace

// --- icon ---

HRESULT SIconWnd::SetAttribute(const std::wstring& name, const std::wstring& value, bool loading)
{
    static const AttrTable<SIconWnd> table = {
        {L"src",
         [](SIconWnd& w, const std::wstring& v, bool) {
             // If the new source fails to load, the old source is restored and the attribute is
             // rejected, so the shown icon stays as it was.
             const std::wstring old = w.m_src;
             w.m_src = ResolveValue(v);
             if (!w.LoadSrc()) {
                 w.m_src = old;
                 return E_INVALIDARG;
             }
             return S_FALSE;
         }},
    };
    if (auto hr = table.Apply(*this, name, value, loading))
        return *hr;
    return SWindow::SetAttribute(name, value, loading);
}

bool SIconWnd::LoadSrc()
{
    // An empty source clears the icon and counts as success.
    if (m_src.empty()) {
        SetIcon(nullptr);
        return true;
    }
    SAutoRefPtr<SBitmap> icon;
    // At scale 150 this asks for a 48 px icon.
    icon.Attach(LoadIconResource(m_src, kIconSize * m_scale / 100));
    if (!icon)
        return false;
    SetIcon(icon);
    return true;
}

SBitmap* SIconWnd::LoadIconResource(const std::wstring& resId, int size)
{
    std::string data;
    // An empty id or a resource that cannot be read yields nullptr.
    if (resId.empty() || !SApplication::getSingleton().LoadRawBuffer(resId, data))
        return nullptr;
    // A non-positive size falls back to the 32 px base.
    return SBitmap::LoadIcon(data, size > 0 ? size : kIconSize);
}

void SIconWnd::SetIcon(SBitmap* icon)
{
    m_icon = icon;
    // Content size comes from the icon, so the layout has to be redone.
    RequestRelayout();
    Invalidate();
}

void SIconWnd::OnScaleChanged(int scale)
{
    SWindow::OnScaleChanged(scale);
    // Reloads so the icon is decoded again at the size that matches the new scale.
    LoadSrc();
}

CSize SIconWnd::GetContentSize(int) { return m_icon ? m_icon->Size() : CSize(); }

void SIconWnd::OnPaint(SRenderTarget& rt)
{
    if (!m_icon)
        return;
    const CRect client = GetClientRect();
    const CSize size = m_icon->Size();
    // Centred in the client area and drawn unscaled, never stretched.
    const CPoint at(client.left + (client.Width() - size.cx) / 2, client.top + (client.Height() - size.cy) / 2);
    rt.DrawBitmap(CRect(at, size), m_icon, CRect(CPoint(), size), BitmapMode::Unscaled);
}

// --- image ---

HRESULT SImageWnd::SetAttribute(const std::wstring& name, const std::wstring& value, bool loading)
{
    using W = SImageWnd;
    using V = const std::wstring&;
    static const AttrTable<SImageWnd> table = {
        {L"iconIndex",
         [](W& w, V v, bool) {
             const HRESULT hr = SetIntAttr(w.m_iconIndex, v, S_FALSE);
             // Repaints only when the value was stored.
             if (hr == S_FALSE)
                 w.Invalidate();
             return hr;
         }},
        {L"tile",
         [](W& w, V v, bool) {
             return ApplyIntAttr(v, [&w](int tile) {
                 // Only 0 (stretch), 1 (unscaled) and 2 (tile) are accepted; OnPaint maps them to
                 // drawing modes.
                 if (tile < 0 || tile > 2)
                     return E_INVALIDARG;
                 w.m_tile = tile;
                 return S_OK;
             });
         }},
        {L"keepAspect", [](W& w, V v, bool) { return SetBoolAttr(w.m_keepAspect, v); }},
        {L"filter",
         [](W& w, V v, bool) {
             static const wchar_t* const kFilters[] = {L"none", L"low", L"medium", L"high"};
             // The filter is stored as its position in this list; any other name is rejected.
             for (int i = 0; i < 4; ++i)
                 if (v == kFilters[i]) {
                     w.m_filter = i;
                     return S_OK;
                 }
             return E_INVALIDARG;
         }},
    };
    if (auto hr = table.Apply(*this, name, value, loading))
        return *hr;
    return SWindow::SetAttribute(name, value, loading);
}

void SImageWnd::SetImage(SBitmap* image)
{
    m_image = image;
    RequestRelayout();
    Invalidate();
}

CSize SImageWnd::PictureSize() const
{
    // A bitmap set in code takes precedence over the skin.
    if (m_image)
        return m_image->Size();
    return m_skin ? m_skin->GetSkinSize() : CSize();
}

CSize SImageWnd::GetContentSize(int) { return PictureSize(); }

CRect SImageWnd::PictureRect(const CRect& rect) const { return m_keepAspect ? FitRect(PictureSize(), rect) : rect; }

CRect SImageWnd::FitRect(CSize size, const CRect& rect)
{
    // Without a usable picture size or target, the whole rect is used unchanged.
    if (size.cx <= 0 || size.cy <= 0 || rect.IsRectEmpty())
        return rect;
    // Fits to the width first and falls back to the height if that is too tall. A 200x100 picture
    // in 300x300 becomes 300x150 at top +75, and 100x200 becomes 150x300 at left +75. The 64-bit
    // math keeps the products from overflowing.
    long long w = rect.Width();
    long long h = w * size.cy / size.cx;
    if (h > rect.Height()) {
        h = rect.Height();
        w = h * size.cx / size.cy;
    }
    const int left = rect.left + static_cast<int>((rect.Width() - w) / 2);
    const int top = rect.top + static_cast<int>((rect.Height() - h) / 2);
    return CRect(left, top, left + static_cast<int>(w), top + static_cast<int>(h));
}

void SImageWnd::OnEraseBkgnd(SRenderTarget& rt)
{
    // The skin is the picture here, not the background.
    if (m_colorBkgnd != CR_INVALID)
        rt.FillSolidRect(m_rcWindow, m_colorBkgnd);
}

void SImageWnd::OnPaint(SRenderTarget& rt)
{
    const CRect rect = PictureRect(GetClientRect());
    if (m_image) {
        // Any m_tile value other than 1 or 2 stretches.
        const BitmapMode mode = m_tile == 1   ? BitmapMode::Unscaled
                                : m_tile == 2 ? BitmapMode::Tile
                                              : BitmapMode::Stretch;
        rt.DrawBitmap(rect, m_image, CRect(CPoint(), m_image->Size()), mode, m_alpha, m_filter);
    } else if (m_skin) {
        // The skin is drawn with m_iconIndex as its state, into the same fitted rect.
        m_skin->Draw(rt, rect, m_iconIndex, m_alpha);
    }
    SWindow::OnPaint(rt);
}

} // namespace SOUI
