/*
 * Value types shared across the toolkit: aliases for wide and narrow text, a handle type for
 * controls, UTF-8 conversion declarations, and point, size and rectangle wrappers over the
 * platform's POINT, SIZE and RECT that add arithmetic and geometry helpers. CRect treats its left
 * and top edges as inside and its right and bottom edges as outside, and it counts any rectangle
 * with no positive width or height as empty. The intersection and union helpers build on that
 * emptiness test.
 */
#pragma once
// Basic value types of the toolkit: text, points, sizes, rectangles.

#include <algorithm>
#include <string>

#include "win/winapi.h"

namespace SOUI {

using SStringW = std::wstring;
using SStringA = std::string;

// A control's handle: unique within the process and never reused.
using SWND = std::uint32_t;

std::string S_W2U8(const std::wstring& text);
std::wstring S_U82W(const std::string& text);

struct CPoint : POINT {
    CPoint() = default;
    CPoint(LONG px, LONG py) { x = px, y = py; }
    CPoint(const POINT& p) : POINT(p) {}
    bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
    CPoint operator+(const CPoint& o) const { return {x + o.x, y + o.y}; }
    CPoint operator-(const CPoint& o) const { return {x - o.x, y - o.y}; }
};

struct CSize : SIZE {
    CSize() = default;
    CSize(LONG w, LONG h) { cx = w, cy = h; }
    bool operator==(const CSize& o) const { return cx == o.cx && cy == o.cy; }
};

struct CRect : RECT {
    CRect() = default;
    CRect(LONG l, LONG t, LONG r, LONG b) { left = l, top = t, right = r, bottom = b; }
    CRect(const RECT& r) : RECT(r) {}
    // The size is added to the point, so a point of (10,20) and a size of (30,40) give
    // (10,20,40,60).
    CRect(CPoint pt, CSize sz) : CRect(pt.x, pt.y, pt.x + sz.cx, pt.y + sz.cy) {}

    // Width and Height are not clamped, so they are negative for a rectangle that has not been
    // normalized.
    LONG Width() const { return right - left; }
    LONG Height() const { return bottom - top; }
    CSize Size() const { return {Width(), Height()}; }
    CPoint TopLeft() const { return {left, top}; }
    CPoint BottomRight() const { return {right, bottom}; }
    // Integer division truncates, so (0,0,5,5) has its centre at (2,2).
    CPoint CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }
    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    // Half-open test: for (0,0,10,10) the point (9,9) is inside and (10,0) is not.
    bool PtInRect(POINT pt) const { return pt.x >= left && pt.x < right && pt.y >= top && pt.y < bottom; }
    bool operator==(const CRect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }

    void SetRect(LONG l, LONG t, LONG r, LONG b) { left = l, top = t, right = r, bottom = b; }
    void OffsetRect(LONG dx, LONG dy) { left += dx, right += dx, top += dy, bottom += dy; }
    void OffsetRect(POINT pt) { OffsetRect(pt.x, pt.y); }
    // Moves the rectangle without resizing it, by offsetting it by the distance to the current
    // top-left corner.
    void MoveToXY(LONG x, LONG y) { OffsetRect(x - left, y - top); }
    // Each side moves out by its amount, so the width grows by 2*dx.
    void InflateRect(LONG dx, LONG dy) { left -= dx, right += dx, top -= dy, bottom += dy; }
    void InflateRect(LONG l, LONG t, LONG r, LONG b) { left -= l, top -= t, right += r, bottom += b; }
    void DeflateRect(LONG l, LONG t, LONG r, LONG b) { InflateRect(-l, -t, -r, -b); }
    void DeflateRect(const RECT& margins) { DeflateRect(margins.left, margins.top, margins.right, margins.bottom); }
    // Afterwards left <= right and top <= bottom, so Width and Height are not negative.
    void NormalizeRect()
    {
        if (left > right)
            std::swap(left, right);
        if (top > bottom)
            std::swap(top, bottom);
    }
    // Leaves the overlap of both; an empty rectangle (all zero) when they do not meet.
    bool IntersectRect(const RECT& a, const RECT& b)
    {
        // The overlap takes the larger left and top and the smaller right and bottom, so
        // (0,0,10,10) and (5,5,20,20) give (5,5,10,10). The result is built in a local first, so
        // `this` may also be a or b.
        CRect r(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom));
        // Disjoint inputs such as (0,0,5,5) and (8,8,9,9) give the inverted (8,8,5,5), which is
        // replaced.
        if (r.IsRectEmpty())
            r = CRect();
        *this = r;
        return !IsRectEmpty();
    }
    CRect operator&(const CRect& o) const
    {
        CRect r;
        // IntersectRect writes all four edges, so the default-constructed r needs no setup first.
        r.IntersectRect(*this, o);
        return r;
    }
    void UnionRect(const RECT& a, const RECT& b)
    {
        const CRect ra(a), rb(b);
        // An empty input is ignored instead of stretching the union over its coordinates:
        // (0,0,0,0) joined with (5,5,8,8) gives (5,5,8,8).
        if (ra.IsRectEmpty()) {
            *this = rb;
        } else if (rb.IsRectEmpty()) {
            *this = ra;
        } else {
            *this = CRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                          std::max(a.bottom, b.bottom));
        }
    }
};

// Looks of the mouse pointer.
enum class CursorKind { Arrow, Hand, IBeam, SizeWE, SizeNS, SizeAll, Wait, Cross, Help, SizeNESW, SizeNWSE };

} // namespace SOUI
