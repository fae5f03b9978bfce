#pragma once
// Draws the label's lines and shapes with the pen and brush selected into a
// device context, adding what the device does not give at label
// resolution: dash patterns that scale with wide pens, geometric pens with
// flat or round end caps, frames drawn as bands, and arrow heads. It never
// changes the drawing object's own data.

#include "base/Rect.h"
#include "base/WinTypes.h"
#include "gdi/GdiTypes.h"

#include <array>
#include <vector>

class CDC;
class CDashWalker;

class CShapePainter
{
public:
    // How a rectangle's outline is drawn.
    enum FrameKind
    {
        kPlain = 0,
        kFrameBand = 1,
        kDoubleFrame = 2,
    };

    CShapePainter(CDC* dc, BYTE arrowBegin = 0, BYTE arrowEnd = 0, FrameKind frame = kPlain,
                  bool exactLines = false);
    // The painter of an object's draw call: exact lines follow the
    // application's line mode, and a printer drawn directly (flag 0x200)
    // with exact lines is not in direct mode.
    static CShapePainter ForDrawing(CDC* dc, UINT flags, BYTE arrowBegin, BYTE arrowEnd,
                                    FrameKind frame = kPlain);

    // The application's line mode, set from the server's settings
    // ("LineMode" of "Layout Settings"): 1 draws exact lines.
    static int s_nLineMode;
    bool IsDirect() const { return m_bDirect; }
    bool HasExactLines() const { return m_bExactLines; }
    // A frame band or double frame drawn with exact lines.
    bool IsExactFrame() const { return m_bExactLines && m_frame != kPlain; }

    // Pens from this width on, in the dashed styles, dash by pattern.
    static constexpr int kCustomDashWidth = 3;
    bool UsesCustomDashes() const;
    bool HasRoundCaps() const { return m_bRoundCaps; }

    void Line(POINT from, POINT to);
    void Polyline(std::vector<POINT> points);
    void Polygon(const std::vector<POINT>& points);
    void Rectangle(const RECT& rect);
    void RoundRect(const RECT& rect, SIZE corner);
    void Ellipse(const RECT& rect);

    // The start point and the four quarter arcs of the ellipse in a
    // rectangle (13 points: start, then three controls per arc).
    static std::array<POINT, 13> EllipseBeziers(const RECT& rect);

private:
    // Strokes the path recorded on the context with a geometric pen of the
    // current pen's colour and width (one wider when asked).
    void StrokePath(bool widened, bool roundCaps);
    std::vector<DWORD> Pattern() const;
    // The shape's inside, painted with the brush alone.
    template <class Paint> void FillWithoutPen(Paint paint);
    // The rectangle the outline of a frame runs along.
    CRect InsetForOutline(const RECT& rect) const;
    void OutlineRect(CDashWalker& walker, const CRect& inset);
    void OutlineRoundRect(CDashWalker& walker, const CRect& r, SIZE corner);

    CDC* m_pDC;
    LOGPEN m_pen{};
    BYTE m_arrowBegin;
    BYTE m_arrowEnd;
    FrameKind m_frame;
    bool m_bExactLines;
    bool m_bRoundCaps;
    bool m_bDirect = true;
};
