#pragma once
// CSize: a width and a height (or a distance) over the plain SIZE record, with
// the arithmetic the drawing code uses.

#include "base/WinTypes.h"

class CSize : public SIZE
{
public:
    constexpr CSize() : SIZE{0, 0} {}
    constexpr CSize(int x, int y) : SIZE{x, y} {}
    constexpr CSize(SIZE size) : SIZE(size) {}
    constexpr explicit CSize(POINT point) : SIZE{point.x, point.y} {}
    // Low word cx, high word cy, as a packed message parameter carries them.
    constexpr explicit CSize(DWORD packed)
        : SIZE{static_cast<SHORT>(LOWORD(packed)), static_cast<SHORT>(HIWORD(packed))}
    {
    }

    void SetSize(int x, int y)
    {
        cx = x;
        cy = y;
    }

    friend constexpr bool operator==(const CSize& a, const CSize& b)
    {
        return a.cx == b.cx && a.cy == b.cy;
    }

    CSize& operator+=(SIZE size)
    {
        cx += size.cx;
        cy += size.cy;
        return *this;
    }
    CSize& operator-=(SIZE size)
    {
        cx -= size.cx;
        cy -= size.cy;
        return *this;
    }
    constexpr CSize operator+(SIZE size) const { return CSize(cx + size.cx, cy + size.cy); }
    constexpr CSize operator-(SIZE size) const { return CSize(cx - size.cx, cy - size.cy); }
    constexpr CSize operator-() const { return CSize(-cx, -cy); }
};
