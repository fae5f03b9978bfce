#pragma once
// Steps a dash pattern along straight segments and cubic Bezier curves in
// logical units, so that dashes of wide pens keep their lengths at any
// resolution. Dashes are drawn with LineTo and PolyBezierTo on the device
// context (usually into a path that is stroked afterwards); gaps only move.

#include "base/WinTypes.h"
#include "gdi/GdiTypes.h"

#include <array>
#include <utility>
#include <vector>

class CDC;

class CDashWalker
{
public:
    // Four control points of a cubic Bezier segment.
    using Bezier = std::array<std::pair<double, double>, 4>;

    // An empty pattern draws every segment whole.
    CDashWalker(CDC* dc, std::vector<DWORD> pattern);

    // Moves without drawing and starts the pattern again.
    void MoveTo(POINT point);
    void LineTo(POINT point);
    // Curves from the current point through groups of three points.
    void PolyBezierTo(const POINT* points, int count);
    POINT GetCurrentPoint() const { return m_current; }

    // The dash pattern (dash, gap, ...) of a pen style for a pen of width
    // `width`; empty for styles that are drawn solid.
    static std::vector<DWORD> PatternFor(int style, int width, bool roundCaps);
    // The curve's length, by halving until the control polygon and the
    // chord differ by no more than half a unit.
    static double ArcLength(const Bezier& curve);
    // The curve split at parameter t (de Casteljau).
    static std::pair<Bezier, Bezier> Split(const Bezier& curve, double t);

private:
    bool InDash() const { return m_index % 2 == 0; }
    void NextEntry();
    void CurveTo(Bezier curve);

    CDC* m_pDC;
    std::vector<DWORD> m_pattern;
    size_t m_index = 0;
    double m_remaining = 0;
    POINT m_current{0, 0};
};
