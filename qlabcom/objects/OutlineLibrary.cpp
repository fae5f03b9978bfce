#include "objects/OutlineLibrary.h"

#include <cmath>

namespace
{
// Outlines are made in a box of this size and then scaled to the size of
// the rectangle asked for.
constexpr int kBox = 1100;

void AddPolygon(COutlinePolygons& set, std::initializer_list<POINT> points)
{
    set.counts.push_back(static_cast<int>(points.size()));
    set.points.insert(set.points.end(), points);
}

void AddSquare(COutlinePolygons& set, int left, int top, int right, int bottom)
{
    AddPolygon(set, {{left, top}, {right, top}, {right, bottom}, {left, bottom}});
}

// A band round the box and a mark in each corner (within the outer 5/11
// that keeps its proportion).
std::vector<COutlinePolygons> PatternFrame(int number)
{
    COutlinePolygons band;
    const int width = 40 + (number % 5) * 20;
    AddSquare(band, 0, 0, kBox, kBox);
    AddSquare(band, width, width, kBox - width, kBox - width);
    const int mark = 120 + (number / 5 % 3) * 60;
    for (const POINT corner : {POINT{0, 0}, POINT{kBox, 0}, POINT{0, kBox}, POINT{kBox, kBox}})
    {
        const int sx = corner.x == 0 ? 1 : -1;
        const int sy = corner.y == 0 ? 1 : -1;
        const int a = corner.x + sx * (width + 20);
        const int b = corner.y + sy * (width + 20);
        if (number % 3 == 1)
            AddPolygon(band, {{a, b + sy * mark / 2},
                              {a + sx * mark / 2, b},
                              {a + sx * mark, b + sy * mark / 2},
                              {a + sx * mark / 2, b + sy * mark}});
        else if (number % 3 == 2)
            AddSquare(band, std::min(a, a + sx * mark), std::min(b, b + sy * mark),
                      std::max(a, a + sx * mark), std::max(b, b + sy * mark));
    }
    return {band};
}

// A border and a star of 3 to 8 points.
std::vector<COutlinePolygons> Background(int number)
{
    COutlinePolygons border;
    AddSquare(border, 0, 0, kBox, kBox);
    // The inner edge runs the other way round, so the border stays a ring
    // under the winding rule as well.
    AddPolygon(border, {{30, 30}, {30, kBox - 30}, {kBox - 30, kBox - 30}, {kBox - 30, 30}});
    COutlinePolygons star;
    star.colourRole = 1;
    const int tips = 3 + number % 6;
    star.counts.push_back(2 * tips);
    for (int i = 0; i < 2 * tips; ++i)
    {
        const double radius = (i % 2 == 0) ? 400.0 : 180.0;
        const double angle = -M_PI / 2 + i * M_PI / tips;
        star.points.push_back({static_cast<LONG>(kBox / 2 + radius * std::cos(angle)),
                               static_cast<LONG>(kBox / 2 + radius * std::sin(angle))});
    }
    return {border, star};
}

// Turns the outline in its box by a multiple of 90 degrees.
void Turn(std::vector<COutlinePolygons>& sets, int rotation)
{
    const int quarter = ((rotation % 360) + 360) % 360 / 90;
    for (COutlinePolygons& set : sets)
        for (POINT& p : set.points)
            for (int q = 0; q < quarter; ++q)
                p = {kBox - p.y, p.x};
}

// Scales the box to the rectangle's size; a turned outline is handed above
// its box (one box height for 90 and 270 degrees, two for 180), where the
// drawing of a pair expects it.
void Fit(std::vector<COutlinePolygons>& sets, const RECT& rect, int rotation)
{
    const long long w = rect.right - rect.left;
    const long long h = rect.bottom - rect.top;
    if (w <= 0 || h <= 0)
        return;
    const int quarter = ((rotation % 360) + 360) % 360 / 90;
    const long long lift = quarter == 0 ? 0 : quarter == 2 ? 2 * h : h;
    for (COutlinePolygons& set : sets)
        for (POINT& p : set.points)
            p = {static_cast<LONG>(p.x * w / kBox), static_cast<LONG>(p.y * h / kBox - lift)};
}
} // namespace

namespace outlinelibrary
{
std::vector<COutlinePolygons> Outlines(int shape, const RECT& rect, int rotation)
{
    std::vector<COutlinePolygons> sets;
    if (shape >= 1 && shape <= kPatternFrames)
        sets = PatternFrame(shape);
    else if (shape > kPatternFrames)
        sets = Background(shape);
    Turn(sets, rotation);
    Fit(sets, rect, rotation);
    return sets;
}

int ShapeFlags(int shape)
{
    return shape > kPatternFrames ? 1 : 0;
}
} // namespace outlinelibrary
