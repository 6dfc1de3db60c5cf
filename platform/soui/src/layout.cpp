/*
 * Parses layout attributes and places child windows using one of two layouts chosen by name in
 * CreateLayout. The absolute layout positions each visible child from two or four pos items, each
 * measured from the parent area's edges, its centre, a percentage of it, or the previous child's
 * rectangle. The linear layout stacks visible children along one axis, gives fixed children their
 * desired size and splits the leftover among weighted or match-parent children. Each layout has a
 * LayoutChildren that moves children and a MeasureChildren that only computes their extent.
 */
#include "soui/layout.h"

#include <algorithm>

#include "soui/swnd.h"

namespace SOUI {

// Each comma-separated part is an optional reference mark followed by a size. For example,
// "10,[5,-10,%50" gives Near 10, PrevFar 5, Far 10 and Percent 50. Exactly two parts (a point) or
// four (a rectangle) are accepted, and `out` is left unchanged on any failure.
bool SLayoutParam::ParsePos(const std::wstring& text, std::vector<SPosItem>& out)
{
    std::vector<SPosItem> items;
    for (const auto& raw : SplitText(text, L',')) {
        std::wstring part = Trim(raw);
        if (part.empty())
            return false;
        SPosItem item;
        static const std::pair<wchar_t, SPosItem::Ref> kMarks[] = {{L'[', SPosItem::PrevFar},
                                                                   {L'{', SPosItem::PrevNear},
                                                                   {L'%', SPosItem::Percent},
                                                                   {L'-', SPosItem::Far},
                                                                   {L'|', SPosItem::Center}};
        for (const auto& [mark, ref] : kMarks)
            if (part[0] == mark) {
                item.ref = ref;
                part.erase(0, 1);
                break;
            }
        // "+5" (no mark) and "--5" are rejected, and so is a lone mark such as "[" with nothing
        // after it.
        if (part.empty() || part[0] == L'-' || part[0] == L'+') {
            // A sign after a reference mark ("[-5") is an offset the other way.
            if (item.ref == SPosItem::Near || item.ref == SPosItem::Far || part.empty())
                return false;
        }
        if (!SLayoutSize::Parse(part, item.offset))
            return false;
        items.push_back(item);
    }
    if (items.size() != 2 && items.size() != 4)
        return false;
    out = std::move(items);
    return true;
}

bool SLayoutParam::ParseGravity(const std::wstring& text, Gravity& out)
{
    // Matching ignores case and surrounding spaces. "left" and "top" give the same value because
    // gravity applies across whichever axis the layout uses; the same holds for "right" and
    // "bottom".
    const std::wstring v = ToLower(Trim(text));
    if (v == L"left" || v == L"top")
        out = G_Left;
    else if (v == L"center")
        out = G_Center;
    else if (v == L"right" || v == L"bottom")
        out = G_Right;
    else
        return false;
    return true;
}

namespace {

// One coordinate of a pos item along an axis.
LONG Coordinate(const SPosItem& item, LONG nearEdge, LONG farEdge, LONG prevNear, LONG prevFar, int scale)
{
    const int off = item.offset.toPixel(scale);
    switch (item.ref) {
    case SPosItem::Near:
        return nearEdge + off;
    case SPosItem::Far:
        return farEdge - off;
    case SPosItem::PrevFar:
        return prevFar + off;
    case SPosItem::PrevNear:
        return prevNear + off;
    case SPosItem::Percent:
        return nearEdge + static_cast<LONG>((farEdge - nearEdge) * item.offset.value / 100.f);
    case SPosItem::Center:
        return (nearEdge + farEdge) / 2 + off;
    }
    // Any unrecognised reference falls back to the near edge.
    return nearEdge;
}

std::vector<SWindow*> VisibleChildren(SWindow* parent)
{
    std::vector<SWindow*> out;
    for (SWindow* c : parent->GetChildren())
        if (c->IsVisible())
            out.push_back(c);
    return out;
}

// The four extend values are margins in left, top, right, bottom order, each scaled by the child's
// own scale.
CRect Extend(SWindow* child)
{
    const auto& e = child->GetLayoutParam().extend;
    return CRect(child->ScalePx(e[0]), child->ScalePx(e[1]), child->ScalePx(e[2]), child->ScalePx(e[3]));
}

} // namespace

CRect SAbsoluteLayout::ChildRect(SWindow* child, const CRect& area, const CRect& prev, int scale)
{
    const SLayoutParam& lp = child->GetLayoutParam();
    const auto& pos = lp.pos;
    // With four items the rectangle is taken as given; an inverted side collapses to zero size
    // rather than flipping.
    if (pos.size() == 4) {
        CRect r(Coordinate(pos[0], area.left, area.right, prev.left, prev.right, scale),
                Coordinate(pos[1], area.top, area.bottom, prev.top, prev.bottom, scale),
                Coordinate(pos[2], area.left, area.right, prev.left, prev.right, scale),
                Coordinate(pos[3], area.top, area.bottom, prev.top, prev.bottom, scale));
        if (r.right < r.left)
            r.right = r.left;
        if (r.bottom < r.top)
            r.bottom = r.top;
        return r;
    }
    // With two items the point is the origin and the size comes from the child's desired size
    // within the space left to the far edges. With any other count the child sits at the area's
    // top-left.
    CPoint origin = area.TopLeft();
    if (pos.size() == 2)
        origin = CPoint(Coordinate(pos[0], area.left, area.right, prev.left, prev.right, scale),
                        Coordinate(pos[1], area.top, area.bottom, prev.top, prev.bottom, scale));
    const CSize size =
        child->GetDesiredSize(std::max<LONG>(0, area.right - origin.x), std::max<LONG>(0, area.bottom - origin.y));
    // A centred item centres the box on its point. For example, "|0,|0" on a 200x100 area with a
    // desired size of 50x20 gives origin (100,50), which is then moved to (75,40).
    if (pos.size() == 2 && pos[0].ref == SPosItem::Center)
        origin.x -= size.cx / 2;
    if (pos.size() == 2 && pos[1].ref == SPosItem::Center)
        origin.y -= size.cy / 2;
    return CRect(origin, size);
}

void SAbsoluteLayout::LayoutChildren(SWindow* parent)
{
    const CRect area = parent->GetChildrenLayoutRect();
    // The previous rectangle starts empty at the area's top-left, so the first child's "[" and "{"
    // references measure from the area's corner.
    CRect prev(area.left, area.top, area.left, area.top);
    for (SWindow* child : VisibleChildren(parent)) {
        const CRect r = ChildRect(child, area, prev, child->GetScale());
        child->Move(r);
        // Grandchildren are laid out only for children whose layout is marked dirty after the
        // move.
        if (child->IsLayoutDirty())
            child->UpdateChildrenPosition();
        prev = r;
    }
}

CSize SAbsoluteLayout::MeasureChildren(SWindow* parent, int width, int height)
{
    // Lay out against the space offered and take the extent reached; children
    // anchored to the far edge need a known space.
    const CRect area(0, 0, width >= 0 ? width : 0, height >= 0 ? height : 0);
    CRect prev;
    CSize extent;
    for (SWindow* child : VisibleChildren(parent)) {
        const CRect r = ChildRect(child, area, prev, child->GetScale());
        // The extent is the furthest right and bottom edge reached, measured from 0, and not the
        // union's width.
        extent.cx = std::max(extent.cx, r.right);
        extent.cy = std::max(extent.cy, r.bottom);
        prev = r;
    }
    return extent;
}

HRESULT SLinearLayout::SetAttribute(const std::wstring& name, const std::wstring& value)
{
    using L = SLinearLayout;
    using V = const std::wstring&;
    static const AttrTable<SLinearLayout> table = {
        {L"gravity", [](L& l, V v, bool) { return SLayoutParam::ParseGravity(v, l.m_gravity) ? S_OK : E_INVALIDARG; }},
        {L"interval", [](L& l, V v, bool) { return SLayoutSize::Parse(v, l.m_interval) ? S_OK : E_INVALIDARG; }},
    };
    // Yields E_FAIL when Apply gives no result, and E_INVALIDARG when a known attribute's value
    // does not parse.
    return table.Apply(*this, name, value, false).value_or(E_FAIL);
}

namespace {

// Axis helpers: "main" runs along the layout's direction, "cross" across it.
struct Axis {
    // True when the main axis is y, so Main reads heights and Before/After read top/bottom
    // margins.
    bool vertical;
    LONG Main(const CSize& s) const { return vertical ? s.cy : s.cx; }
    LONG Cross(const CSize& s) const { return vertical ? s.cx : s.cy; }
    const SLayoutSize& MainSize(const SLayoutParam& lp) const { return vertical ? lp.height : lp.width; }
    const SLayoutSize& CrossSize(const SLayoutParam& lp) const { return vertical ? lp.width : lp.height; }
    LONG MainBefore(const CRect& e) const { return vertical ? e.top : e.left; }
    LONG MainAfter(const CRect& e) const { return vertical ? e.bottom : e.right; }
    LONG CrossBefore(const CRect& e) const { return vertical ? e.left : e.top; }
    LONG CrossAfter(const CRect& e) const { return vertical ? e.right : e.bottom; }
    CRect Make(LONG mainPos, LONG crossPos, LONG mainLen, LONG crossLen) const
    {
        return vertical ? CRect(crossPos, mainPos, crossPos + crossLen, mainPos + mainLen)
                        : CRect(mainPos, crossPos, mainPos + mainLen, crossPos + crossLen);
    }
};

} // namespace

void SLinearLayout::LayoutChildren(SWindow* parent)
{
    const Axis ax{m_vertical};
    const CRect area = parent->GetChildrenLayoutRect();
    const LONG areaMain = ax.Main(area.Size()), areaCross = ax.Cross(area.Size());
    const auto children = VisibleChildren(parent);
    if (children.empty())
        return;
    const int interval = m_interval.toPixel(parent->GetScale());

    std::vector<LONG> mains(children.size()), crosses(children.size());
    float weights = 0;
    // The space already used starts with one interval between each pair of children, and grows by
    // margins and fixed sizes.
    LONG used = interval * static_cast<LONG>(children.size() - 1);
    for (size_t i = 0; i < children.size(); ++i) {
        SWindow* c = children[i];
        const SLayoutParam& lp = c->GetLayoutParam();
        const CRect e = Extend(c);
        const LONG crossAvail = areaCross - ax.CrossBefore(e) - ax.CrossAfter(e);
        used += ax.MainBefore(e) + ax.MainAfter(e);
        const SLayoutSize& crossSize = ax.CrossSize(lp);
        const SLayoutSize& mainSize = ax.MainSize(lp);
        const CSize desired = m_vertical ? c->GetDesiredSize(crossAvail, -1) : c->GetDesiredSize(-1, crossAvail);
        crosses[i] = crossSize.isMatchParent() ? crossAvail : ax.Cross(desired);
        // Weighted children and match-parent children without a weight (which count as weight 1)
        // are marked -1 and sized from the leftover space in the next pass.
        if (lp.weight > 0 || mainSize.isMatchParent()) {
            weights += lp.weight > 0 ? lp.weight : 1.f;
            mains[i] = -1;
        } else {
            mains[i] = ax.Main(desired);
            used += mains[i];
        }
    }
    // Leftover space is never negative, so overfull rows give flexible children zero size.
    LONG left = std::max<LONG>(0, areaMain - used);
    for (size_t i = 0; i < children.size(); ++i) {
        if (mains[i] >= 0)
            continue;
        const float w = children[i]->GetLayoutParam().weight > 0 ? children[i]->GetLayoutParam().weight : 1.f;
        // Each share is taken from what is still left and then subtracted, so the last flexible
        // child absorbs rounding. For example, 100 split over weights 1, 1, 1 gives 33, 33 and 34.
        mains[i] = static_cast<LONG>(left * w / weights);
        left -= mains[i];
        weights -= w;
    }
    LONG pos = m_vertical ? area.top : area.left;
    const LONG crossStart = m_vertical ? area.left : area.top;
    for (size_t i = 0; i < children.size(); ++i) {
        SWindow* c = children[i];
        const CRect e = Extend(c);
        pos += ax.MainBefore(e);
        // A child's own gravity overrides the layout's; G_Right puts the child at the far end of
        // the cross axis, which is the bottom in a horizontal layout.
        Gravity g = c->GetLayoutParam().gravity == G_Undefined ? m_gravity : c->GetLayoutParam().gravity;
        LONG cross = crossStart + ax.CrossBefore(e);
        const LONG room = areaCross - ax.CrossBefore(e) - ax.CrossAfter(e);
        if (g == G_Center)
            cross += (room - crosses[i]) / 2;
        else if (g == G_Right)
            cross += room - crosses[i];
        c->Move(ax.Make(pos, cross, mains[i], crosses[i]));
        if (c->IsLayoutDirty())
            c->UpdateChildrenPosition();
        pos += mains[i] + ax.MainAfter(e) + interval;
    }
}

CSize SLinearLayout::MeasureChildren(SWindow* parent, int width, int height)
{
    const Axis ax{m_vertical};
    const auto children = VisibleChildren(parent);
    LONG main = 0, cross = 0;
    const int interval = m_interval.toPixel(parent->GetScale());
    for (size_t i = 0; i < children.size(); ++i) {
        SWindow* c = children[i];
        const CRect e = Extend(c);
        // Only the cross dimension is constrained; the main dimension is offered as -1.
        const CSize d = c->GetDesiredSize(m_vertical ? width : -1, m_vertical ? -1 : height);
        const SLayoutSize& mainSize = ax.MainSize(c->GetLayoutParam());
        // A match-parent child adds only its margins along the main axis, because its size depends
        // on the parent.
        main += (mainSize.isMatchParent() ? 0 : ax.Main(d)) + ax.MainBefore(e) + ax.MainAfter(e);
        if (i > 0)
            main += interval;
        const SLayoutSize& crossSize = ax.CrossSize(c->GetLayoutParam());
        // Match-parent children do not raise the cross extent.
        if (!crossSize.isMatchParent())
            cross = std::max(cross, ax.Cross(d) + ax.CrossBefore(e) + ax.CrossAfter(e));
    }
    return m_vertical ? CSize(cross, main) : CSize(main, cross);
}

std::unique_ptr<ILayout> CreateLayout(const std::wstring& name)
{
    const std::wstring v = ToLower(Trim(name));
    if (v == L"vbox" || v == L"vert" || v == L"vertical")
        return std::make_unique<SLinearLayout>(true);
    if (v == L"hbox" || v == L"horz" || v == L"horizontal")
        return std::make_unique<SLinearLayout>(false);
    // An empty name selects the absolute layout, and an unknown name yields nullptr.
    if (v == L"absolute" || v == L"soui" || v.empty())
        return std::make_unique<SAbsoluteLayout>();
    return nullptr;
}

} // namespace SOUI
