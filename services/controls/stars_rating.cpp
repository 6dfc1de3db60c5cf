/*
 * Implements the star row: a static table maps attribute names to skin and integer setters, layout
 * sizes the row from the normal star's skin, painting draws the normal stars and then the chosen
 * ones over the first of them, and pointer moves set how many are chosen. Skin names are kept so a
 * scale change can look the skins up again.
 */
#include "controls/stars_rating.h"

namespace SOUI {

namespace {

// A skin attribute: the named skin at the control's scale; a name no skin
// has is refused and the skin stays as it was.
HRESULT SetStarSkin(SStarsRating& w, SAutoRefPtr<ISkinObj>& skin, std::wstring& name, const std::wstring& value)
{
    // The lookup goes through the control, so the skin found depends on its current scale.
    ISkinObj* found = w.GetSkinByName(value);
    if (found == nullptr)
        return E_INVALIDARG;
    skin = found;
    name = value;
    return S_OK;
}

} // namespace

const AttrTable<SStarsRating>& SStarsRating::Attributes()
{
    using W = SStarsRating;
    using V = const std::wstring&;
    static const AttrTable<SStarsRating> table{
        {L"starfore", [](W& w, V v, bool) { return SetStarSkin(w, w.m_starFore, w.m_starForeName, v); }},
        {L"starchoose", [](W& w, V v, bool) { return SetStarSkin(w, w.m_starChoose, w.m_starChooseName, v); }},
        {L"stargap", [](W& w, V v, bool) { return SetIntAttr(w.m_starGap, v); }},
        {L"starnums", [](W& w, V v, bool) { return SetIntAttr(w.m_starNums, v); }},
        {L"starchoosenums", [](W& w, V v, bool) { return SetIntAttr(w.m_chooseNums, v); }},
    };
    return table;
}

HRESULT SStarsRating::SetAttribute(const std::wstring& name, const std::wstring& value, bool loading)
{
    // A name missing from the table yields no result and goes on to SWindow; a refused value
    // returns its error with no relayout.
    if (auto r = Attributes().Apply(*this, name, value, loading)) {
        // While loading, relayout and redraw are left to the layout pass.
        if (*r == S_OK && !loading) {
            RequestRelayout();
            Invalidate();
        }
        return *r;
    }
    return SWindow::SetAttribute(name, value, loading);
}

CSize SStarsRating::GetDesiredSize(int widthHint, int heightHint)
{
    CSize size = SWindow::GetDesiredSize(widthHint, heightHint);
    // Without a normal-star skin the row adds nothing to the base measure.
    if (!m_starFore)
        return size;
    // Only what the layout leaves to the content takes the row's size.
    const CSize star = m_starFore->GetSkinSize();
    const CRect pad = GetPadding();
    if (m_layoutParam.width.isWrapContent())
        size.cx = m_starNums * star.cx + (m_starNums - 1) * m_starGap + pad.left + pad.right;
    if (m_layoutParam.height.isWrapContent())
        size.cy = star.cy + pad.top + pad.bottom;
    return size;
}

CRect SStarsRating::StarRect(int index, CSize star) const
{
    const CRect client = GetClientRect();
    // Star i starts i stars and i gaps right of the client's left edge; width 16 and gap 4 put
    // star 2 at left+40.
    const int left = client.left + index * (m_starGap + star.cx);
    return CRect(left, client.top, left + star.cx, client.top + star.cy);
}

void SStarsRating::DrawStars(SRenderTarget& rt, ISkinObj* skin, int count) const
{
    if (skin == nullptr)
        return;
    const CSize star = skin->GetSkinSize();
    // State 0; the skin applies its own alpha.
    for (int i = 0; i < count; ++i)
        skin->Draw(rt, StarRect(i, star), 0);
}

void SStarsRating::OnPaint(SRenderTarget& rt)
{
    DrawStars(rt, m_starFore, m_starNums);
    // Chosen stars paint over the first m_chooseNums normal ones at the same positions, sized by
    // the chosen skin.
    DrawStars(rt, m_starChoose, m_chooseNums);
    SWindow::OnPaint(rt);
}

void SStarsRating::OnMouseMove(CPoint pt)
{
    if (!m_starFore || m_starNums < 1)
        return;
    const CSize star = m_starFore->GetSkinSize();
    const int left = GetClientRect().left;
    for (int i = 1; i <= m_starNums; ++i) {
        // Star i's area runs to the left edge of star i+1, so the gap after it counts; width 16,
        // gap 4 and x = left+25 choose 2. A point past the last star changes nothing.
        if (pt.x < left + i * (m_starGap + star.cx)) {
            m_chooseNums = i;
            Invalidate();
            return;
        }
    }
}

bool SStarsRating::ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // Mouse moves are handled here alone and not passed to SWindow.
    if (msg == WM_MOUSEMOVE) {
        OnMouseMove(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        result = 0;
        return true;
    }
    return SWindow::ProcessSwndMessage(msg, wParam, lParam, result);
}

void SStarsRating::OnScaleChanged(int scale)
{
    SWindow::OnScaleChanged(scale);
    // Each named skin is looked up again so it follows the new scale; a skin never set by name is
    // kept.
    if (!m_starForeName.empty())
        m_starFore = GetSkinByName(m_starForeName);
    if (!m_starChooseName.empty())
        m_starChoose = GetSkinByName(m_starChooseName);
}

} // namespace SOUI
