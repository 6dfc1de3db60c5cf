/*
 * Implements the image control that loads its picture in the background. SetUrl advances the
 * generation of the shared CASyncBitmap and queues a CLoadFile task on the control's pool; the
 * task carries the address, host window, control handle, generation and timeouts. When a load
 * finishes, its message comes back through RouteLoaded and ProcessSwndMessage, which trigger a
 * repaint. OnPaint draws the skin, kept in proportion when asked, and then the loaded picture,
 * clipped to an ellipse for the circle shape. A static table parses the attributes, and any
 * unknown name goes to the base image control.
 */
#include "uikit/image_wnd_ex.h"

#include <atomic>
#include <cwchar>

namespace SOUI {

namespace {

// Task keys: one counter for every image control of the process.
std::atomic<int> g_loadCounter{0};

// A number as the layouts write it, decimal or "0x" hexadecimal; a value
// that is no number leaves the setting as it was.
HRESULT SetNumber(int& member, const std::wstring& value)
{
    int n = 0;
    if (ParseInt(value, n))
        member = n;
    // The result is S_FALSE whether or not the value parsed, so a bad number is not reported.
    return S_FALSE;
}

// One of the listed words, exactly; anything else is refused and changes nothing.
template <std::size_t N>
HRESULT SetWord(int& member, const std::wstring& value, const std::pair<const wchar_t*, int> (&words)[N])
{
    // The comparison is exact and case-sensitive, so "Circle" is refused with E_FAIL.
    for (const auto& [word, n] : words)
        if (value == word) {
            member = n;
            return S_OK;
        }
    return E_FAIL;
}

} // namespace

SImageWndEx::SImageWndEx() : m_bitmap(std::make_shared<CASyncBitmap>()), m_pool(1) {}

SImageWndEx::~SImageWndEx() { m_url.clear(); }

HRESULT SImageWndEx::SetAttribute(const std::wstring& name, const std::wstring& value, bool loading)
{
    using W = SImageWndEx;
    using V = const std::wstring&;
    // The table is built once and shared by every control; each entry receives the control it
    // should change.
    static const AttrTable<SImageWndEx> table = {
        {L"url",
         [](W& w, V v, bool) {
             w.SetUrl(v);
             return S_OK;
         }},
        {L"url_toconn", [](W& w, V v, bool) { return SetNumber(w.m_connectTimeout, v); }},
        {L"url_tosend", [](W& w, V v, bool) { return SetNumber(w.m_sendTimeout, v); }},
        {L"url_torecv", [](W& w, V v, bool) { return SetNumber(w.m_receiveTimeout, v); }},
        {L"url_retries", [](W& w, V v, bool) { return SetNumber(w.m_attempts, v); }},
        {L"url_changeLoad",
         [](W& w, V v, bool) {
             // The value is read as a base-10 number: "1" or "5" turn the option on, while "0", an
             // empty value or "true" turn it off, because text that is not a number reads as 0.
             w.m_changeLoad = std::wcstol(v.c_str(), nullptr, 10) != 0;
             return S_OK;
         }},
        {L"keepSkinRatio", [](W& w, V v, bool) { return SetBoolAttr(w.m_keepSkinRatio, v); }},
        {L"wndShapeChange", [](W& w, V v, bool) { return SetBoolAttr(w.m_wndShapeChange, v); }},
        {L"filter",
         [](W& w, V v, bool) {
             static const std::pair<const wchar_t*, int> kFilters[] = {
                 {L"none", 0}, {L"low", 1}, {L"medium", 2}, {L"high", 3}};
             return SetWord(w.m_filter, v, kFilters);
         }},
        {L"shape",
         [](W& w, V v, bool) {
             static const std::pair<const wchar_t*, int> kShapes[] = {{L"none", CASyncBitmap::None},
                                                                      {L"circle", CASyncBitmap::Circle}};
             return SetWord(w.m_shape, v, kShapes);
         }},
    };
    // Apply yields an empty optional for names the table lacks, and those go to SImageWnd.
    if (auto hr = table.Apply(*this, name, value, loading))
        return *hr;
    return SImageWnd::SetAttribute(name, value, loading);
}

void SImageWndEx::SetUrl(const std::wstring& url)
{
    // With url_changeLoad off, every call starts a new load, including one that repeats the
    // current address.
    if (m_changeLoad && url == m_url)
        return;
    // The new generation comes first, so that no load of an earlier address
    // can store its picture from here on.
    const std::uint32_t generation = m_bitmap->NextGeneration();
    // An empty address disables the bitmap and repaints at once to show the skin; a task is still
    // queued with that empty address.
    m_bitmap->SetEnabled(!url.empty());
    m_bitmap->SetShape(m_shape);
    m_url = url;
    if (url.empty())
        Invalidate();

    CLoadFile::Params params;
    params.url = url;
    params.host = GetHostHwnd();
    params.bitmap = m_bitmap;
    params.control = m_swnd;
    params.generation = generation;
    params.connectTimeoutMs = m_connectTimeout;
    params.sendTimeoutMs = m_sendTimeout;
    params.receiveTimeoutMs = m_receiveTimeout;
    params.attempts = m_attempts;
    // Keys come from one process-wide atomic counter, so two controls never queue the same key;
    // the parameters hold a shared share of the bitmap for the task.
    m_pool.AddTask(std::to_wstring(g_loadCounter++), std::make_shared<CLoadFile>(std::move(params)));
}

bool SImageWndEx::RouteLoaded(WPARAM wParam, LPARAM lParam)
{
    // lParam carries the control's SWND; a handle that no longer resolves, or resolves to a window
    // of another class, is refused.
    SWindow* wnd = FindSwnd(static_cast<SWND>(lParam));
    if (wnd == nullptr || !wnd->IsClass(GetClassName()))
        return false;
    wnd->SSendMessage(WM_IMGEX_LOADED, wParam, lParam);
    return true;
}

bool SImageWndEx::ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (msg != WM_IMGEX_LOADED)
        return SImageWnd::ProcessSwndMessage(msg, wParam, lParam, result);
    // Only a load of this control counts; the message may have been meant
    // for a control that is gone.
    if (static_cast<SWND>(lParam) == m_swnd)
        Invalidate();
    // The message is consumed even when the handle belongs to another control.
    result = 0;
    return true;
}

void SImageWndEx::OnScaleChanged(int scale)
{
    SImageWnd::OnScaleChanged(scale);
    // Reloads the current address at the new scale; with url_changeLoad on, the equal address
    // returns early and nothing is reloaded.
    SetUrl(m_url);
}

CRect SImageWndEx::SkinRatioRect(const CRect& client) const
{
    const CSize skin = m_skin->GetSkinSize();
    // A skin larger than the client in either direction is fitted; otherwise it is centred, so a
    // 40x20 skin in a 100x60 client at the origin lands at (30,20)-(70,40).
    if (skin.cx > client.Width() || skin.cy > client.Height())
        return FitRect(skin, client);
    const CPoint at(client.left + (client.Width() - skin.cx) / 2, client.top + (client.Height() - skin.cy) / 2);
    return CRect(at, skin);
}

void SImageWndEx::DrawPicture(SRenderTarget& rt, const CRect& client) const
{
    // GetBitmap hands over a reference, and AdoptRef takes it, so the reference is released at the
    // end of the call.
    SAutoRefPtr<SBitmap> picture = AdoptRef(m_bitmap->GetBitmap());
    // m_tile selects from kModes: 0 stretches, 1 draws unscaled and 2 tiles; any other value draws
    // no picture.
    if (!picture || m_tile < 0 || m_tile > 2)
        return;
    static const BitmapMode kModes[] = {BitmapMode::Stretch, BitmapMode::Unscaled, BitmapMode::Tile};
    rt.DrawBitmap(client, picture, CRect(CPoint(), picture->Size()), kModes[m_tile], 255, m_filter);
}

void SImageWndEx::OnPaint(SRenderTarget& rt)
{
    const CRect client = GetClientRect();
    // The ellipse clip is pushed before the skin, so both the skin and the picture are cut, and it
    // is popped at the end.
    const bool clip = m_wndShapeChange && m_shape == CASyncBitmap::Circle;
    if (clip)
        rt.PushClipEllipse(client);
    if (m_keepSkinRatio && m_skin) {
        m_skin->Draw(rt, SkinRatioRect(client), m_iconIndex, m_alpha);
        // SWindow's paint runs instead of SImageWnd's, so the image control's own skin drawing is
        // bypassed after the proportional draw.
        SWindow::OnPaint(rt);
    } else {
        SImageWnd::OnPaint(rt);
    }
    DrawPicture(rt, client);
    if (clip)
        rt.PopClip();
}

} // namespace SOUI
