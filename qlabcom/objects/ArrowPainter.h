#pragma once
// Arrow heads at the ends of a line or polyline: a filled triangle with its
// apex at the end point, and the line shortened under it so that a wide pen
// does not poke through the tip.

#include "base/WinTypes.h"
#include "gdi/GdiTypes.h"

#include <array>
#include <vector>

class CDC;

class CArrowPainter
{
public:
    using Triangle = std::array<POINT, 3>;

    CArrowPainter(BYTE beginStyle, BYTE endStyle, const LOGPEN& pen);

    // The head's length for an arrow style and pen width; 0 for none.
    static double HeadLength(int style, int penWidth);

    // Works out the heads for the points and shortens the first and last
    // point where a head sits. Fewer than two points get no heads.
    void Prepare(std::vector<POINT>& points);
    // Fills the heads with the pen colour (nothing for a null pen).
    void DrawHeads(CDC* dc) const;

    bool HasBeginHead() const { return m_hasBegin; }
    bool HasEndHead() const { return m_hasEnd; }
    const Triangle& GetBeginHead() const { return m_begin; }
    const Triangle& GetEndHead() const { return m_end; }

private:
    // The head at `tip`, pointing away from `from`; false when the two are
    // the same point. Moves `tip` back under the head.
    bool MakeHead(double length, POINT& tip, double fromX, double fromY, Triangle& head) const;

    BYTE m_beginStyle;
    BYTE m_endStyle;
    LOGPEN m_pen;
    bool m_hasBegin = false;
    bool m_hasEnd = false;
    Triangle m_begin{};
    Triangle m_end{};
};
