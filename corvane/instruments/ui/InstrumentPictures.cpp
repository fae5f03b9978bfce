#include "instruments/ui/InstrumentPictures.h"

#include "gdi/Brush.h"
#include "gdi/Font.h"
#include "gdi/GdiConstants.h"
#include "gdi/Pen.h"

#include <algorithm>
#include <cmath>

namespace
{

// Degrees to radians as the dial has always turned its needle.
constexpr double kDegreesToRadians = 0.01745277777777778;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kSteel = RGB(150, 155, 165);
constexpr COLORREF kDarkSteel = RGB(90, 95, 105);
constexpr COLORREF kProbeBody = RGB(40, 70, 140);
constexpr COLORREF kCable = RGB(30, 30, 30);
constexpr COLORREF kRed = RGB(210, 30, 30);
constexpr COLORREF kGreen = RGB(30, 150, 50);
constexpr COLORREF kBackground = RGB(245, 246, 250);

// Pen and brush selected for the life of the object.
class Paint
{
public:
    Paint(CDC& dc, COLORREF line, int width, COLORREF fill)
        : m_dc(dc), m_pen(PS_SOLID, width, line), m_brush(fill)
    {
        m_oldPen = dc.SelectObject(&m_pen);
        m_oldBrush = dc.SelectObject(&m_brush);
    }
    Paint(CDC& dc, COLORREF line, int width) : m_dc(dc), m_pen(PS_SOLID, width, line)
    {
        m_oldPen = dc.SelectObject(&m_pen);
        m_oldBrush = static_cast<CBrush*>(dc.SelectStockObject(NULL_BRUSH));
    }
    ~Paint()
    {
        m_dc.SelectObject(m_oldPen);
        m_dc.SelectObject(m_oldBrush);
    }
    Paint(const Paint&) = delete;
    Paint& operator=(const Paint&) = delete;

private:
    CDC& m_dc;
    CPen m_pen;
    CBrush m_brush;
    CPen* m_oldPen = nullptr;
    CBrush* m_oldBrush = nullptr;
};

class TextFont
{
public:
    TextFont(CDC& dc, int height, int weight = FW_NORMAL) : m_dc(dc)
    {
        m_font.CreateFont(height, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
        m_old = dc.SelectObject(&m_font);
        dc.SetBkMode(TRANSPARENT);
    }
    ~TextFont() { m_dc.SelectObject(m_old); }
    TextFont(const TextFont&) = delete;
    TextFont& operator=(const TextFont&) = delete;

private:
    CDC& m_dc;
    CFont m_font;
    CFont* m_old = nullptr;
};

void Line(CDC& dc, int x1, int y1, int x2, int y2)
{
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
}

// The caption under a scene: on one line where a font of at least 10
// pixels allows it, so no word is left alone on a second line.
void Caption(CDC& dc, const CRect& rect, const char* text, COLORREF colour)
{
    constexpr int kSmallest = 10;
    CRect band(rect.left + 4, rect.bottom - rect.Height() / 5, rect.right - 4, rect.bottom);
    int height = std::clamp(rect.Width() / 18, kSmallest, 14);
    for (; height > kSmallest; --height)
    {
        TextFont font(dc, height, FW_BOLD);
        if (dc.GetTextExtent(text).cx <= band.Width())
            break;
    }
    TextFont font(dc, height, FW_BOLD);
    dc.SetTextColor(colour);
    dc.DrawText(text, &band, DT_CENTER | DT_WORDBREAK);
}

// The probe lying to the right from `x`, its cable leaving to the left.
void Probe(CDC& dc, int x, int y, int length, int thickness, bool cable)
{
    Paint body(dc, kBlack, 1, kProbeBody);
    dc.Rectangle(x, y - thickness / 2, x + length, y + thickness / 2);
    Paint tip(dc, kBlack, 1, kSteel);
    const int tipLength = length / 4;
    dc.Rectangle(x + length, y - thickness / 3, x + length + tipLength, y + thickness / 3);
    // The thread on the tip.
    for (int t = x + length + 3; t < x + length + tipLength - 2; t += 5)
        Line(dc, t, y - thickness / 3, t + 3, y + thickness / 3);
    if (cable)
    {
        Paint wire(dc, kCable, 3);
        Line(dc, x, y, x - length / 3, y);
    }
}

} // namespace

namespace InstrumentPictures
{

void DrawAngleDial(CDC& dc, const CRect& rect, double degrees)
{
    // The window paints itself whole: the face first, then the hollow dial.
    dc.FillSolidRect(&rect, kBackground);
    {
        Paint dial(dc, RGB(0, 0, 0), 2);
        dc.Ellipse(rect.left, rect.top, rect.right, rect.bottom);
    }
    const int cx = rect.left + rect.Width() / 2;
    const int cy = rect.top + rect.Height() / 2;
    const int r = std::min(rect.Width(), rect.Height()) / 2 - 3;
    const double rad = degrees * kDegreesToRadians;
    Paint needle(dc, RGB(0, 220, 0), 2);
    Line(dc, cx, cy, cx + static_cast<int>(std::cos(rad) * r),
         cy - static_cast<int>(std::sin(rad) * r));
}

// The ring in section with the probe threaded in by `depth` of its own
// length beyond the flush position.
static void DrawRing(CDC& dc, const CRect& rect, double depth, bool turnArrow, const char* caption)
{
    dc.FillSolidRect(&rect, kBackground);
    const int w = rect.Width();
    const int h = rect.Height();
    const int cy = rect.top + h * 2 / 5;
    // The ring in section: two steel blocks with the threaded bore between.
    const int ringLeft = rect.left + w / 2;
    const int ringWidth = w / 5;
    const int bore = h / 5;
    {
        Paint ring(dc, kBlack, 1, kSteel);
        dc.Rectangle(ringLeft, cy - bore - h / 6, ringLeft + ringWidth, cy - bore / 2);
        dc.Rectangle(ringLeft, cy + bore / 2, ringLeft + ringWidth, cy + bore + h / 6);
    }
    {
        // The mark 'B' on the ring: the position without a crack.
        TextFont font(dc, std::max(12, h / 8), FW_BOLD);
        dc.SetTextColor(kRed);
        CRect mark(ringLeft, cy - bore - h / 6, ringLeft + ringWidth, cy - bore / 2);
        dc.DrawText("B", &mark, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    // The probe threaded in, its end flush with the far side.
    const int probeLength = ringWidth * 2;
    const int probeLeft = ringLeft + ringWidth - probeLength - probeLength / 4 +
                          static_cast<int>(depth * probeLength);
    Probe(dc, probeLeft, cy, probeLength, bore, true);
    if (turnArrow)
    {
        // The turning arrow: counter-clockwise, two turns.
        Paint arrow(dc, kGreen, 3);
        const int ax = ringLeft - probeLength / 2;
        dc.Arc(ax - bore, cy - bore, ax + bore, cy + bore, ax + bore, cy, ax, cy - bore);
        Line(dc, ax, cy - bore, ax + 8, cy - bore - 6);
        Line(dc, ax, cy - bore, ax + 8, cy - bore + 6);
    }
    Caption(dc, rect, caption, kBlack);
}

void DrawProbeInRing(CDC& dc, const CRect& rect)
{
    DrawRing(dc, rect, 0.0, true, "Flush with the ring, then two turns to 'B'");
}

void DrawProbeThreadedIn(CDC& dc, const CRect& rect)
{
    DrawRing(dc, rect, 0.6, false, "Thread the probe all the way in");
}

void DrawProbeLevel(CDC& dc, const CRect& rect)
{
    dc.FillSolidRect(&rect, kBackground);
    const int w = rect.Width();
    const int h = rect.Height();
    const int cy = rect.top + h * 2 / 5;
    {
        // A spirit level above the probe, its bubble in the middle.
        Paint level(dc, kBlack, 1, RGB(230, 220, 120));
        const int lw = w / 2;
        const int lx = rect.left + (w - lw) / 2;
        dc.Rectangle(lx, rect.top + 8, lx + lw, rect.top + 8 + h / 10);
        Paint bubble(dc, kBlack, 1, RGB(170, 230, 170));
        const int bx = rect.left + w / 2;
        dc.Ellipse(bx - h / 14, rect.top + 10, bx + h / 14, rect.top + 6 + h / 10);
        Paint marks(dc, kBlack, 1);
        Line(dc, bx - h / 12, rect.top + 8, bx - h / 12, rect.top + 8 + h / 10);
        Line(dc, bx + h / 12, rect.top + 8, bx + h / 12, rect.top + 8 + h / 10);
    }
    Probe(dc, rect.left + w / 4, cy, w / 2, h / 6, true);
    {
        Paint horizon(dc, kGreen, 2);
        Line(dc, rect.left + 10, cy + h / 5, rect.right - 10, cy + h / 5);
    }
    Caption(dc, rect, "Keep the probe HORIZONTAL", kGreen);
}

void DrawProbeUnplugged(CDC& dc, const CRect& rect)
{
    dc.FillSolidRect(&rect, kBackground);
    const int w = rect.Width();
    const int h = rect.Height();
    const int cy = rect.top + h * 2 / 5;
    // The unit's front panel with its socket, and the cable's plug apart.
    {
        Paint unit(dc, kBlack, 1, RGB(210, 210, 215));
        dc.Rectangle(rect.left + 8, cy - h / 4, rect.left + w / 4, cy + h / 4);
        Paint socket(dc, kBlack, 1, kBlack);
        dc.Ellipse(rect.left + w / 4 - 18, cy - 8, rect.left + w / 4 - 2, cy + 8);
    }
    {
        Paint plug(dc, kBlack, 1, kDarkSteel);
        dc.Rectangle(rect.left + w / 4 + w / 10, cy - 7, rect.left + w / 4 + w / 10 + 20, cy + 7);
        Paint wire(dc, kCable, 3);
        Line(dc, rect.left + w / 4 + w / 10 + 20, cy, rect.left + w * 3 / 5, cy);
    }
    Probe(dc, rect.left + w * 3 / 5, cy, w / 4, h / 8, false);
    {
        // A red cross over the gap.
        Paint cross(dc, kRed, 4);
        const int gx = rect.left + w / 4 + w / 20;
        Line(dc, gx - 10, cy - 10, gx + 10, cy + 10);
        Line(dc, gx - 10, cy + 10, gx + 10, cy - 10);
    }
    Caption(dc, rect, "Plug the probe cable fully into the unit", kRed);
}

void DrawMagneticProbe(CDC& dc, const CRect& rect)
{
    dc.FillSolidRect(&rect, kBackground);
    const int w = rect.Width();
    const int h = rect.Height();
    const int cy = rect.top + h * 2 / 5;
    Probe(dc, rect.left + w / 3, cy, w / 3, h / 7, true);
    {
        // A horseshoe magnet kept at a distance, crossed out.
        const int mx = rect.left + w - w / 6;
        const int my = rect.top + h / 5;
        Paint magnet(dc, kRed, 6);
        dc.Arc(mx - 16, my - 16, mx + 16, my + 16, mx - 16, my, mx + 16, my);
        Line(dc, mx - 16, my, mx - 16, my + 18);
        Line(dc, mx + 16, my, mx + 16, my + 18);
        Paint cross(dc, kBlack, 2);
        Line(dc, mx - 24, my - 22, mx + 24, my + 26);
    }
    {
        Paint distance(dc, kDarkSteel, 1);
        Line(dc, rect.left + w * 2 / 3 + w / 10, cy, rect.left + w - w / 6 - 10,
             rect.top + h / 5 + 20);
    }
    Caption(dc, rect, "No magnets or iron within 1 m (3 ft)", kRed);
}

} // namespace InstrumentPictures
