/*
 * Integer rectangle arithmetic for label objects. Frame mapping and scaling go axis by axis
 * through a 64-bit multiply-then-divide that rounds halves away from zero. Fitting and squaring
 * keep the first corner and the sign of each edge, so a rectangle that runs backwards still runs
 * backwards afterwards. Quarter turns are computed in doubles about the rectangle's centre. The
 * functions keep no state between calls.
 */
#include "objects/LabelGeometry.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// value * numerator / denominator, rounded half away from zero.
LONG MulDivRound(long long value, long long numerator, long long denominator)
{
    // The product is formed in 64 bits, so two LONG factors cannot overflow before the division.
    const long long product = value * numerator;
    const long long half = std::llabs(denominator) / 2;
    const bool negative = (product < 0) != (denominator < 0);
    // The rounding works on the magnitude and the sign is put back afterwards, so halves go away
    // from zero: -5 * 1 / 2 gives (5 + 1) / 2 = 3, then -3. A zero denominator is never passed in,
    // because both callers check for it first.
    const long long magnitude = (std::llabs(product) + half) / std::llabs(denominator);
    return static_cast<LONG>(negative ? -magnitude : magnitude);
}

// Maps the edges a and b from the source span onto the target span. For example, with source
// 0..100, target 200..400 and a = 25, the result is 25 * 200 / 100 + 200 = 250.
void MapAxis(LONG targetStart, LONG targetEnd, LONG sourceStart, LONG sourceEnd, LONG& a, LONG& b)
{
    const long long sourceSize = static_cast<long long>(sourceEnd) - sourceStart;
    const long long targetSize = static_cast<long long>(targetEnd) - targetStart;
    // A source with no extent on this axis would divide by zero, so both edges collapse to the
    // target's midpoint instead. The midpoint is truncated: a target of 0..5 gives 2.
    if (sourceSize == 0)
    {
        a = b = static_cast<LONG>((static_cast<long long>(targetStart) + targetEnd) / 2);
        return;
    }
    a = MulDivRound(static_cast<long long>(a) - sourceStart, targetSize, sourceSize) + targetStart;
    b = MulDivRound(static_cast<long long>(b) - sourceStart, targetSize, sourceSize) + targetStart;
}

// Zero counts as positive, so an edge of no length grows towards larger coordinates.
int Sign(LONG value)
{
    return value < 0 ? -1 : 1;
}
} // namespace

namespace LabelGeometry
{
void MapRectBetweenFrames(const CRect& target, const CRect& source, CRect& rect)
{
    if (source.Width() == 0 && source.Height() == 0)
    {
        rect = target;
        return;
    }
    MapAxis(target.left, target.right, source.left, source.right, rect.left, rect.right);
    MapAxis(target.top, target.bottom, source.top, source.bottom, rect.top, rect.bottom);
}

CRect ScaleRect(const CPoint& origin, const CSize& size, const CSize& multipliers,
                const CSize& divisors)
{
    // A zero divisor gives 0 for that coordinate rather than a division by zero. For example, with
    // origin.x 1, size 2 and a factor of 3 / 2, left is 1.5, rounded to 2, and right is 4.5,
    // rounded to 5, so the width is 3.
    auto scale = [](long long v, LONG m, LONG d)
    { return d == 0 ? LONG{0} : MulDivRound(v, m, d); };
    const LONG left = scale(origin.x, multipliers.cx, divisors.cx);
    const LONG top = scale(origin.y, multipliers.cy, divisors.cy);
    const LONG right =
        scale(static_cast<long long>(origin.x) + size.cx, multipliers.cx, divisors.cx);
    const LONG bottom =
        scale(static_cast<long long>(origin.y) + size.cy, multipliers.cy, divisors.cy);
    return CRect(left, top, right, bottom);
}

CRect FitAspectRect(const CRect& rect, const CSize& proportions, bool cover)
{
    const long long w = std::llabs(static_cast<long long>(rect.right) - rect.left);
    const long long h = std::llabs(static_cast<long long>(rect.bottom) - rect.top);
    // The signs of the proportions are ignored; only rect decides the direction of the result.
    const long long pw = std::llabs(static_cast<long long>(proportions.cx));
    const long long ph = std::llabs(static_cast<long long>(proportions.cy));
    // Proportions with no width or height have no shape to fit, so the answer is an empty
    // rectangle at the first corner.
    if (pw == 0 || ph == 0)
        return CRect(rect.left, rect.top, rect.left, rect.top);
    // Width-bound when the rectangle is relatively narrower than the
    // proportions (fitting) or relatively wider (covering).
    const bool widthBound = cover ? w * ph >= h * pw : w * ph <= h * pw;
    // For example, take a 200 x 100 rectangle and proportions of 4:3. Then w * ph is 600 and h *
    // pw is 400, so fitting is height-bound: the width is 100 * 4 / 3 = 133 (truncated, not
    // rounded) and the height is 100. Covering instead gives 200 x 150.
    const long long width = widthBound ? w : h * pw / ph;
    const long long height = widthBound ? w * ph / pw : h;
    // The directions come from rect, so for a rectangle drawn right to left the result extends
    // leftwards from rect.left.
    const int sx = Sign(rect.right - rect.left);
    const int sy = Sign(rect.bottom - rect.top);
    return CRect(rect.left, rect.top, static_cast<LONG>(rect.left + sx * width),
                 static_cast<LONG>(rect.top + sy * height));
}

void CenterRectOn(const CRect& frame, CRect& rect)
{
    // Each centre is halved on its own before the difference is taken. With frame 0..5 (centre 2)
    // and rect 0..2 (centre 1), dx is 1.
    const LONG dx = (frame.left + frame.right) / 2 - (rect.left + rect.right) / 2;
    const LONG dy = (frame.top + frame.bottom) / 2 - (rect.top + rect.bottom) / 2;
    rect.OffsetRect(dx, dy);
}

void MakeSquareRect(CRect& rect)
{
    const LONG w = std::abs(rect.right - rect.left);
    const LONG h = std::abs(rect.bottom - rect.top);
    const LONG side = std::min(w, h);
    const int sx = Sign(rect.right - rect.left);
    const int sy = Sign(rect.bottom - rect.top);
    // The spare length is split evenly between the two sides: 0,0,100,40 becomes 30,0,70,40. When
    // the edges run right to left, sx makes the same offset move leftwards.
    const LONG left = rect.left + sx * (w - side) / 2;
    const LONG top = rect.top + sy * (h - side) / 2;
    rect = CRect(left, top, left + sx * side, top + sy * side);
}

void RotatePoints(const CRect& rect, POINT* points, int count, int degrees)
{
    int turn;
    switch (degrees)
    {
    case 90:
    case -270:
        turn = 1;
        break;
    case 180:
    case -180:
        turn = 2;
        break;
    case 270:
    case -90:
        turn = 3;
        break;
    default:
        return;
    }
    // The centre is kept as a double, so a rectangle of odd width turns about its true midpoint;
    // for example, 0..3 turns about 1.5.
    const double cx = (rect.left + rect.right) / 2.0;
    const double cy = (rect.top + rect.bottom) / 2.0;
    for (int i = 0; i < count; ++i)
    {
        const double dx = points[i].x - cx;
        const double dy = points[i].y - cy;
        double x = dx, y = dy;
        if (turn == 1)
        {
            // This maps an offset (dx, dy) to (dy, -dx): a point 10 to the right of the centre
            // ends up 10 above it.
            x = dy;
            y = -dx;
        }
        else if (turn == 2)
        {
            x = -dx;
            y = -dy;
        }
        else
        {
            x = -dy;
            y = dx;
        }
        points[i].x = static_cast<LONG>(cx + x);
        points[i].y = static_cast<LONG>(cy + y);
    }
}

CRect UnionRectNormalized(const CRect& a, const CRect& b)
{
    CRect second = b;
    second.NormalizeRect();
    // Only the all-zero rectangle means "nothing yet", so a union can be built up starting from a
    // default CRect. A point-like rectangle such as 5,5,5,5 still widens the union to include that
    // point.
    if (a.left == 0 && a.top == 0 && a.right == 0 && a.bottom == 0)
        return second;
    CRect first = a;
    first.NormalizeRect();
    return CRect(std::min(first.left, second.left), std::min(first.top, second.top),
                 std::max(first.right, second.right), std::max(first.bottom, second.bottom));
}
} // namespace LabelGeometry
