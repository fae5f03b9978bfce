#pragma once
// The outlines of one decorative shape fitted to a rectangle and drawn
// filled with colours taken from the device context (background designs
// and pattern frames).

#include "base/Rect.h"
#include "objects/OutlineLibrary.h"

#include <vector>

class CDC;

class CShapeData
{
public:
    // Asks the outline library for the shape; FALSE for an empty rectangle
    // (the shape data is then disabled) or a shape it does not know.
    BOOL Load(int shape, const RECT& rect, int rotation);
    // Scales every set from the union of their boxes to the target.
    void FitToRect();
    const COutlinePolygons* GetPolygonSet(int index) const;
    int GetSetCount() const { return static_cast<int>(m_sets.size()); }
    bool IsEnabled() const { return m_bEnabled; }

    // Colour mode 1: each set's role picks the context's background (light
    // colours) or text colour; other modes: role 0 the first colour, else
    // the second.
    // The union of the sets is centred in the rectangle, in device units.
    void DrawFilled(CDC* dc, int shape, const RECT& rect, int rotation, int colourMode,
                    COLORREF first, COLORREF second);
    // Each set's own box centred in the rectangle, in device units, with
    // the context's pen and brush.
    void DrawCentered(CDC* dc, int shape, const RECT& rect, int rotation);
    // Each non-zero shape loaded into a square of the rectangle's larger
    // side and mapped onto the rectangle by MapRotated.
    void DrawPair(CDC* dc, int first, int second, const RECT& rect, int rotation);
    // Maps outline points whose box is `box` onto `target`; the library
    // hands turned outlines above their box, so the origin depends on the
    // rotation (90 and 270 also shift sideways by 0.12 of the width).
    static void MapRotated(std::vector<POINT>& points, const CRect& box, const RECT& target,
                           int rotation);
    // A pattern frame in the rectangle; with keep-corners the outer 5/11 of
    // the longer axis keep the outline's proportion.
    void DrawPatternFrame(CDC* dc, int pattern, const RECT& rect, int rotation, bool keepCorners);

    static CRect Bounds(const COutlinePolygons& set);
    static void DrawSet(CDC* dc, const COutlinePolygons& set);

private:
    CRect UnionBounds() const;
    // Loads the shape for the rectangle in device units of `dc`; the
    // rectangle is returned in `device`.
    BOOL LoadInDevice(CDC* dc, int shape, const RECT& rect, int rotation, CRect& device);

    CRect m_rect;
    std::vector<COutlinePolygons> m_sets;
    bool m_bEnabled = true;
};
