/*
 * Rectangle arithmetic over the plain RECT record: sizes, hit tests, moving, growing, and the
 * intersection and union that the & and | operators build on. The edges are plain public ints with
 * no invariant kept. Only NormalizeRect orders them, and IntersectRect and UnionRect reset a
 * result with no area to all zeros.
 */
#pragma once
// CRect: a rectangle over the plain RECT record. As in GDI, the right and
// bottom edges lie just outside the rectangle: (0, 0, 10, 10) holds the
// points 0..9 both ways, is 10 wide and contains (9, 9) but not (10, 10).

#include "base/Point.h"
#include "base/Size.h"
#include "base/WinTypes.h"

#include <algorithm>

class CRect : public RECT
{
public:
    constexpr CRect() : RECT{0, 0, 0, 0} {}
    constexpr CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    constexpr CRect(const RECT& rect) : RECT(rect) {}
    // A null pointer gives the all-zero rectangle. UnionRect relies on this to treat a null
    // argument as empty.
    constexpr CRect(const RECT* rect) : RECT(rect ? *rect : RECT{0, 0, 0, 0}) {}
    constexpr CRect(POINT topLeft, SIZE size)
        : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy}
    {
    }
    constexpr CRect(POINT topLeft, POINT bottomRight)
        : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y}
    {
    }

    // Lets a CRect go wherever a RECT pointer is taken, such as the arguments of IntersectRect and
    // UnionRect.
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr CSize Size() const { return CSize(Width(), Height()); }
    constexpr CPoint TopLeft() const { return CPoint(left, top); }
    constexpr CPoint BottomRight() const { return CPoint(right, bottom); }
    // Integer division truncates: (0, 0, 9, 9) centres on (4, 4).
    constexpr CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

    // Empty: no area (zero or negative width or height).
    constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
    // (5, 5, 5, 5) is empty but not null; only all four edges at zero count as null.
    constexpr bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    constexpr bool PtInRect(POINT p) const
    {
        // Left and top are inside and right and bottom outside, matching Width(): x runs from left
        // to right - 1.
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    constexpr bool EqualRect(const RECT& r) const
    {
        return left == r.left && top == r.top && right == r.right && bottom == r.bottom;
    }

    void SetRect(int l, int t, int r, int b)
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    void SetRect(POINT topLeft, POINT bottomRight)
    {
        SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
    }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    // Unlike the pointer constructor, this reads *rect with no null check.
    void CopyRect(const RECT* rect) { *static_cast<RECT*>(this) = *rect; }

    void InflateRect(int x, int y) { InflateRect(x, y, x, y); }
    void InflateRect(SIZE size) { InflateRect(size.cx, size.cy); }
    void InflateRect(const RECT& r) { InflateRect(r.left, r.top, r.right, r.bottom); }
    // Each edge moves outward by its own amount, and a negative amount moves it inward. (10, 10,
    // 20, 20) inflated by (2, 3) becomes (8, 7, 22, 23), which is 4 wider and 6 taller.
    void InflateRect(int l, int t, int r, int b)
    {
        left -= l;
        top -= t;
        right += r;
        bottom += b;
    }
    void DeflateRect(int x, int y) { InflateRect(-x, -y); }
    void DeflateRect(SIZE size) { InflateRect(-size.cx, -size.cy); }
    // The RECT's four fields are used as four margins, not as a rectangle.
    void DeflateRect(const RECT& r) { InflateRect(-r.left, -r.top, -r.right, -r.bottom); }
    void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }

    void OffsetRect(int x, int y)
    {
        left += x;
        right += x;
        top += y;
        bottom += y;
    }
    void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
    void OffsetRect(SIZE s) { OffsetRect(s.cx, s.cy); }
    void MoveToX(int x)
    {
        // Right moves first, by the distance from the old left, so the width stays. (10, 0, 30, 5)
        // moved to x = 50 becomes (50, 0, 70, 5).
        right += x - left;
        left = x;
    }
    void MoveToY(int y)
    {
        bottom += y - top;
        top = y;
    }
    void MoveToXY(int x, int y)
    {
        MoveToX(x);
        MoveToY(y);
    }
    void MoveToXY(POINT p) { MoveToXY(p.x, p.y); }

    // Swaps edges so that left <= right and top <= bottom.
    void NormalizeRect()
    {
        if (left > right)
            std::swap(left, right);
        if (top > bottom)
            std::swap(top, bottom);
    }
    // Unlike NormalizeRect this swaps unconditionally, so an ordered rectangle ends with a
    // negative width and counts as empty.
    void SwapLeftRight() { std::swap(left, right); }

    // The overlap of two rectangles; empty (all zero) and false when they
    // do not overlap.
    bool IntersectRect(const RECT* a, const RECT* b)
    {
        // (0, 0, 10, 10) and (5, 5, 20, 20) give (5, 5, 10, 10). (0, 0, 5, 5) and (10, 10, 20, 20)
        // give (10, 10, 5, 5), which is empty and becomes all zeros.
        SetRect(std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                std::min(a->bottom, b->bottom));
        if (IsRectEmpty())
        {
            SetRectEmpty();
            return false;
        }
        return true;
    }
    // The smallest rectangle holding both; an empty one does not count.
    bool UnionRect(const RECT* a, const RECT* b)
    {
        // The copies are taken first, so `this` may be a or b itself.
        const CRect ra(a), rb(b);
        // An empty side is skipped rather than stretching the result toward it: (0, 0, 10, 10)
        // with (40, 40, 40, 40) stays (0, 0, 10, 10).
        if (ra.IsRectEmpty())
            *this = rb;
        else if (rb.IsRectEmpty())
            *this = ra;
        else
            SetRect(std::min(ra.left, rb.left), std::min(ra.top, rb.top),
                    std::max(ra.right, rb.right), std::max(ra.bottom, rb.bottom));
        // The result is empty here only when both inputs were empty.
        if (IsRectEmpty())
        {
            SetRectEmpty();
            return false;
        }
        return true;
    }

    // Edges are compared, not areas, so two empty rectangles with different edges are unequal.
    friend constexpr bool operator==(const CRect& a, const CRect& b) { return a.EqualRect(b); }

    CRect& operator+=(POINT p)
    {
        OffsetRect(p);
        return *this;
    }
    CRect& operator+=(SIZE s)
    {
        OffsetRect(s);
        return *this;
    }
    CRect& operator-=(POINT p)
    {
        OffsetRect(-p.x, -p.y);
        return *this;
    }
    CRect& operator-=(SIZE s)
    {
        OffsetRect(-s.cx, -s.cy);
        return *this;
    }
    CRect& operator&=(const RECT& r)
    {
        // The result of IntersectRect is dropped; with no overlap this rectangle becomes all
        // zeros.
        const CRect self(*this);
        IntersectRect(&self, &r);
        return *this;
    }
    CRect& operator|=(const RECT& r)
    {
        const CRect self(*this);
        UnionRect(&self, &r);
        return *this;
    }
    CRect operator+(POINT p) const
    {
        CRect r(*this);
        r += p;
        return r;
    }
    CRect operator-(POINT p) const
    {
        CRect r(*this);
        r -= p;
        return r;
    }
    CRect operator+(SIZE s) const
    {
        CRect r(*this);
        r += s;
        return r;
    }
    CRect operator-(SIZE s) const
    {
        CRect r(*this);
        r -= s;
        return r;
    }
    CRect operator&(const RECT& other) const
    {
        CRect r(*this);
        r &= other;
        return r;
    }
    CRect operator|(const RECT& other) const
    {
        CRect r(*this);
        r |= other;
        return r;
    }
};
