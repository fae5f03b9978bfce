#include "objects/OutlineLibrary.h"

#include <climits>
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

// ---- Clip-art stand-ins: a body (role 0) filling the box, a detail
// (role 1) on it.

COutlinePolygons Body(std::initializer_list<POINT> points)
{
    COutlinePolygons body;
    AddPolygon(body, points);
    return body;
}

COutlinePolygons Detail()
{
    COutlinePolygons detail;
    detail.colourRole = 1;
    return detail;
}

// A regular polygon of `corners` corners round (cx, cy), the first corner
// straight up.
void AddRound(COutlinePolygons& set, int cx, int cy, double radius, int corners)
{
    set.counts.push_back(corners);
    for (int i = 0; i < corners; ++i)
    {
        const double angle = -M_PI / 2 + 2 * M_PI * i / corners;
        set.points.push_back({static_cast<LONG>(std::lround(cx + radius * std::cos(angle))),
                              static_cast<LONG>(std::lround(cy + radius * std::sin(angle)))});
    }
}

// Pointing right, so that a turn shows which way it went.
std::vector<COutlinePolygons> Arrow()
{
    COutlinePolygons head = Detail();
    AddPolygon(head, {{700, 330}, {920, 550}, {700, 770}});
    return {Body({{0, 330}, {600, 330}, {600, 0}, {kBox, 550}, {600, kBox}, {600, 770}, {0, 770}}),
            head};
}

std::vector<COutlinePolygons> Star()
{
    COutlinePolygons star;
    star.counts.push_back(10);
    for (int i = 0; i < 10; ++i)
    {
        const double radius = (i % 2 == 0) ? 550.0 : 220.0;
        const double angle = -M_PI / 2 + i * M_PI / 5;
        star.points.push_back({static_cast<LONG>(std::lround(550 + radius * std::cos(angle))),
                               static_cast<LONG>(std::lround(550 + radius * std::sin(angle)))});
    }
    COutlinePolygons middle = Detail();
    AddRound(middle, 550, 580, 140, 5);
    return {star, middle};
}

std::vector<COutlinePolygons> House()
{
    COutlinePolygons door = Detail();
    AddSquare(door, 450, 700, 650, kBox);
    return {
        Body({{0, 500}, {550, 0}, {kBox, 500}, {1000, 500}, {1000, kBox}, {100, kBox}, {100, 500}}),
        door};
}

std::vector<COutlinePolygons> CrossOnSquare()
{
    COutlinePolygons cross = Detail();
    AddPolygon(cross, {{450, 200},
                       {650, 200},
                       {650, 450},
                       {900, 450},
                       {900, 650},
                       {650, 650},
                       {650, 900},
                       {450, 900},
                       {450, 650},
                       {200, 650},
                       {200, 450},
                       {450, 450}});
    return {Body({{0, 0}, {kBox, 0}, {kBox, kBox}, {0, kBox}}), cross};
}

std::vector<COutlinePolygons> WarningTriangle()
{
    COutlinePolygons mark = Detail();
    AddSquare(mark, 500, 400, 600, 800);
    AddSquare(mark, 500, 880, 600, 980);
    return {Body({{550, 0}, {kBox, kBox}, {0, kBox}}), mark};
}

std::vector<COutlinePolygons> Disc()
{
    COutlinePolygons disc;
    AddRound(disc, 550, 550, 550, 48);
    COutlinePolygons eye = Detail();
    AddRound(eye, 380, 380, 170, 24);
    return {disc, eye};
}

std::vector<COutlinePolygons> ClipartSymbol(int setId)
{
    switch (setId)
    {
    case 206:
        return Arrow();
    case 207:
        return Star();
    case 208:
    case 211:
    case 225:
        return House();
    case 209:
    case 210:
        return CrossOnSquare();
    case 229:
    case 230:
    case 231:
    case 232:
        return WarningTriangle();
    default:
        return Disc();
    }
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
    else if (shape >= kClipartBase)
        sets = ClipartSymbol(shape - kClipartBase);
    else if (shape > kPatternFrames)
        sets = Background(shape);
    Turn(sets, rotation);
    Fit(sets, rect, rotation);
    return sets;
}

int ShapeFlags(int shape)
{
    return shape > kPatternFrames && shape < kClipartBase ? 1 : 0;
}

int ClipartShape(int setId, int)
{
    return setId >= 0 && setId < INT_MAX - kClipartBase ? kClipartBase + setId : 0;
}
} // namespace outlinelibrary
