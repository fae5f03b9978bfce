// The polar displays: thread overlay and individual threads, with their
// grid and the level meter.

#include "document/CorvaneDoc.h"
#include "graph/GraphConstants.h"
#include "graph/GraphPainter.h"
#include "gdi/Brush.h"
#include "gdi/DC.h"
#include "gdi/Font.h"
#include "gdi/GdiConstants.h"
#include "gdi/Pen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace
{

// With zoom 1, a height of 1023 gives r = 1 in Map, a point exactly on the ring of the given
// radius.
constexpr double kHeightScale = 0.0009775171065493646; // 1 / 1023
constexpr double kStepAngle = 0.004363194444444445;    // 6.283 / 1440
constexpr double kStartAngle = 1.57075;                // 6.283 / 4: step 0 straight up
constexpr double kDegreesToRadians = 0.017453291681077746;
// The overlay plots only every fifth sample index, so a long trace needs fewer line segments.
constexpr int kOverlayStep = 5;
// Labels go on even ticks only, in whole degrees: 32 ticks give a label every 22 degrees or so (k
// = 2 gives 720 / 32 = 22), and 16 ticks give one every 45 degrees.
constexpr int kOverlayTicks = 32;
constexpr int kThreadTicks = 16;
// Fraction of half the plot's shorter side given to the ring, leaving room outside it for the
// ticks and labels at up to 1.08 of the radius.
constexpr double kOverlayRadius = 0.9;
constexpr double kThreadRadius = 0.8;
constexpr COLORREF kTeal = RGB(0, 127, 127);
constexpr COLORREF kGreen = RGB(0, 220, 0);
using graphdraw::kBlack;
using graphdraw::kCellsPerRow;
using graphdraw::kFullScale;
using graphdraw::kLevelScale;
using graphdraw::kWhite;

// Joins the signal points of a polar plot: the first is moved to, every
// later one joined from the one before. Points go out as polylines (Flush
// before the pen changes), which the drawing layer draws in one pass, and
// a point on the pixel of the one before is left out: it would add a line
// of no length, and small cells map many samples onto one pixel.
class PolarPath
{
public:
    explicit PolarPath(CDC* dc) : m_dc(dc) {}
    // Whatever is still pending when the path goes out of scope is drawn with whatever pen is
    // selected at that moment.
    ~PolarPath() { Flush(); }
    PolarPath(const PolarPath&) = delete;
    PolarPath& operator=(const PolarPath&) = delete;

    void Add(int x, int y)
    {
        // Only a repeat of the immediately preceding point is dropped; a later return to an
        // earlier pixel is kept.
        if (m_haveLast && x == m_last.x && y == m_last.y)
            return;
        m_last = {x, y};
        m_haveLast = true;
        m_points.push_back(m_last);
    }
    void Flush()
    {
        // A run of one point has no line to draw, so it is kept to start the next run.
        if (m_points.size() >= 2)
            m_dc->Polyline(m_points.data(), static_cast<int>(m_points.size()));
        if (!m_points.empty())
        {
            // The next run goes on from this one's last point.
            m_dc->MoveTo(m_last.x, m_last.y);
            // Keeping the last point means the next Polyline, in the newly selected pen, starts
            // where this one ended, so the trace has no gap at a colour change.
            m_points.assign(1, m_last);
        }
    }

private:
    CDC* m_dc;
    std::vector<POINT> m_points;
    POINT m_last{0, 0};
    bool m_haveLast = false;
};

// cos and sin of each step's angle, computed once with the same arithmetic
// as a point's own.
struct StepAngles
{
    std::array<double, CTraceSnapshot::kStepsPerTurn> cosines{};
    std::array<double, CTraceSnapshot::kStepsPerTurn> sines{};
    StepAngles()
    {
        for (int step = 0; step < CTraceSnapshot::kStepsPerTurn; ++step)
        {
            const double phi = step * kStepAngle + kStartAngle;
            cosines[static_cast<std::size_t>(step)] = std::cos(phi);
            sines[static_cast<std::size_t>(step)] = std::sin(phi);
        }
    }
};

// The table is a function-local static: it is built on the first call, and the language makes that
// first build thread-safe.
const StepAngles& Angles()
{
    static const StepAngles angles;
    return angles;
}

// The points of one circle: its centre and the angle table are looked up
// once, not for each of the turn's samples.
class PolarMapping
{
public:
    // The centre is halved in integers: a rect from 0 to 101 wide gives a centre x of 50.
    PolarMapping(int radius, const CRect& rect, double zoom)
        : m_angles(Angles()), m_centreX((rect.left + rect.right) / 2),
          m_centreY((rect.top + rect.bottom) / 2), m_radius(radius), m_zoom(zoom)
    {
    }

    // An out-of-range step leaves the point at the centre rather than indexing past the table.
    void Map(int step, int height, int& x, int& y) const
    {
        x = m_centreX;
        y = m_centreY;
        if (step < 0 || step >= CTraceSnapshot::kStepsPerTurn)
            return;
        // The ring is full scale: a signal higher than that (or zoomed past
        // it) leaves the circle, showing how far it goes, and the plot's clip
        // rectangle stops it. The limit only keeps the coordinates in range.
        const double r = height * m_zoom * kHeightScale;
        constexpr double kLimit = 1e6;
        x += static_cast<int>(std::clamp(
            r * m_radius * m_angles.cosines[static_cast<std::size_t>(step)], -kLimit, kLimit));
        // Screen y grows downward, so the sine is subtracted to make increasing steps turn
        // counter-clockwise.
        y -= static_cast<int>(std::clamp(
            r * m_radius * m_angles.sines[static_cast<std::size_t>(step)], -kLimit, kLimit));
    }

private:
    const StepAngles& m_angles;
    int m_centreX;
    int m_centreY;
    int m_radius;
    double m_zoom;
};

} // namespace

// Builds a mapping for a single point. Loops over a whole turn keep one PolarMapping instead, as
// DrawIndividualThreads does.
void CGraphPainter::PolarToScreen(int step, int height, int radius, const CRect& rect, int& x,
                                  int& y, double zoom)
{
    PolarMapping(radius, rect, zoom).Map(step, height, x, y);
}

// Uses the dc's current pen, brush and font; the ellipse is filled with the current brush, giving
// the plot its disc. sizeFactor scales the marker, tick and label offsets against the radius: at 1
// the ticks run from 0.98 r to 1.02 r, and at 2 from 0.96 r to 1.04 r.
void CGraphPainter::DrawPolarGrid(CDC* dc, const CRect& rect, int radius, int tickCount,
                                  double sizeFactor, bool skip180)
{
    const int cx = (rect.left + rect.right) / 2;
    const int cy = (rect.top + rect.bottom) / 2;
    const double r = radius;
    dc->Ellipse(cx - radius, cy - radius, cx + radius, cy + radius);

    const double m = 0.02 * sizeFactor;
    const int markerY = cy - static_cast<int>((1 + 0.06 * sizeFactor) * r);
    const int markerDx = static_cast<int>(0.015 * sizeFactor * r);
    // Two strokes from just inside the top of the ring out to either side of a point above it form
    // a V marking where step 0 lies.
    dc->MoveTo(cx, cy - static_cast<int>((1 - m) * r));
    dc->LineTo(cx - markerDx, markerY);
    dc->MoveTo(cx, cy - static_cast<int>((1 - m) * r));
    dc->LineTo(cx + markerDx, markerY);

    for (int k = 0; k < tickCount; ++k)
    {
        // Adding 90 degrees puts k = 0 straight up, as kStartAngle does for step 0, and later
        // ticks run counter-clockwise like the steps.
        const double angle = (360.0 * k / tickCount + 90.0) * kDegreesToRadians;
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        dc->MoveTo(cx + static_cast<int>((1 - m) * r * c), cy - static_cast<int>((1 - m) * r * s));
        dc->LineTo(cx + static_cast<int>((1 + m) * r * c), cy - static_cast<int>((1 + m) * r * s));
        if (k % 2 != 0)
            continue;
        const int degrees = 360 * k / tickCount;
        // The 180 degree label sits at the bottom of the circle, where the individual-thread cells
        // draw their thread label.
        if (skip180 && degrees == 180)
            continue;
        CString label;
        label.Format("%d\xB0", degrees);
        const CSize size = GridLabelExtent(dc, degrees, label);
        // Labels are centred at 1.08 times the radius (times sizeFactor), beyond the outer end of
        // every tick.
        const int lx = cx + static_cast<int>((1 + 0.08 * sizeFactor) * r * c);
        const int ly = cy - static_cast<int>((1 + 0.08 * sizeFactor) * r * s);
        // Centred in a box of its own size: the text starts at the box's
        // corner.
        dc->TextOut(lx - size.cx / 2, ly - size.cy / 2, label);
    }
}

// Extents are cached by degree value with a linear search. The drawing passes clear the cache at
// their start, because each pass makes its font anew for its dc; within a pass, every label must
// use that one font.
CSize CGraphPainter::GridLabelExtent(CDC* dc, int degrees, const CString& label)
{
    // The same few labels come back in every cell of a plot, in one font.
    for (const auto& [key, size] : m_gridLabelExtents)
        if (key == degrees)
            return size;
    const CSize size = dc->GetTextExtent(label);
    m_gridLabelExtents.emplace_back(degrees, size);
    return size;
}

void CGraphPainter::DrawLevelMeter(CDC* dc, CRect* rect)
{
    // The last 20 pixels of the height are left for the value text drawn below the bar.
    const int height = rect->bottom - rect->top - 20;
    const GraphLiveValues live = LiveValues();
    const int bottom = rect->top + height;
    const int level = std::clamp(live.m_nLastValue, 0, kLevelScale);

    CBrush white(kWhite);
    CBrush* oldBrush = dc->SelectObject(&white);
    // The bar fills the 20-pixel column from 30 to 10 pixels left of the right edge. Example: a
    // height of 200 and a level of kLevelScale / 2 give a bar 100 pixels tall.
    dc->Rectangle(rect->right - 30, bottom - height * level / kLevelScale, rect->right - 10,
                  bottom);
    dc->SelectObject(oldBrush);

    CPen green(PS_SOLID, 2, kGreen);
    CPen* oldPen = dc->SelectObject(&green);
    // The baseline is not clamped to the scale, so its line can fall outside the strip; the clamp
    // only keeps the conversion to int in range.
    const int baselineY =
        bottom - static_cast<int>(std::clamp(height * Baseline() / kLevelScale, -1e6, 1e6));
    dc->MoveTo(rect->right - 40, baselineY);
    dc->LineTo(rect->right, baselineY);
    dc->SelectObject(oldPen);

    CFont font;
    font.CreateFont(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS, 0, 0, 0, "Arial");
    CFont* oldFont = dc->SelectObject(&font);
    const COLORREF oldColour = dc->SetTextColor(kWhite);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    CString text;
    text.Format("%d", live.m_nLastValue);
    // The meter's whole strip, centred under the bar as before: the bar's
    // own width cut "1023" to "102".
    CRect box(rect->right - 40, bottom, rect->right, bottom + 10);
    dc->DrawText(text, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldColour);
    // Each selection is undone here, before the local brush, pen and font are destroyed at the end
    // of the function.
    dc->SelectObject(oldFont);

    // The rect is passed by pointer so that callers lay out their plot in what is left once the
    // meter's 40-pixel strip is taken.
    rect->right -= 40;
}

void CGraphPainter::DrawThreadOverlay(CDC* dc, int left, int top, int right, int bottom)
{
    TakeSnapshot();
    // The extent cache is emptied because the font is created again for this dc below.
    m_gridLabelExtents.clear();
    const CTraceSnapshot& trace = Trace();
    CRect rect(left, top, right, bottom);
    // The ring is sized from the full rect, before the level meter takes its strip, while the
    // meter does move the centre 20 pixels left.
    const int circleRadius = std::min(bottom - top, right - left) / 2;
    const int radius = static_cast<int>(circleRadius * kOverlayRadius);
    const bool paper = IsPaper(dc);
    const int lineWidth = TraceLineWidth(dc);
    const double zoom = Zoom();
    const double baseline = Baseline();

    // RestoreDC at the end undoes every selection, the clip and the text modes. It must come
    // before the local pens and font are destroyed, which happens as they go out of scope after
    // it.
    const int saved = dc->SaveDC();
    CPen teal(PS_SOLID, 1, kTeal);
    CPen printedPen(PS_SOLID, lineWidth, kBlack);
    if (dc->IsPrinting())
    {
        dc->SelectStockObject(WHITE_BRUSH);
        dc->SelectObject(&printedPen);
    }
    else
    {
        dc->SelectStockObject(paper ? WHITE_BRUSH : BLACK_BRUSH);
        dc->SelectStockObject(paper ? BLACK_PEN : WHITE_PEN);
    }
    dc->SetTextColor(paper ? kBlack : kWhite);
    dc->SetBkMode(TRANSPARENT);
    // Clipping to the plot is what cuts off points whose signal reaches past the ring.
    dc->IntersectClipRect(&rect);
    CFont font;
    CreatePlotFont(dc, font);
    dc->SelectObject(&font);

    if (ShowsLive(dc))
        DrawLevelMeter(dc, &rect);
    DrawPolarGrid(dc, rect, radius, kOverlayTicks, 1.0, false);

    std::array<CPen, kThreadColourCycle> pens;
    for (int c = 0; c < kThreadColourCycle; ++c)
        pens[static_cast<std::size_t>(c)].CreatePen(PS_SOLID, lineWidth, ThreadColour(c));
    dc->SelectObject(&pens[0]);
    PolarPath path(dc);
    const int first = trace.GetFirstIndex();
    int previousTurn = 0;
    bool haveTurn = false;
    if (trace.HasSamples())
    {
        for (int i = first; i <= trace.GetLastIndex(); i += kOverlayStep)
        {
            int turn = 0;
            int step = 0;
            trace.SplitIndex(i, turn, step);
            if (haveTurn && turn != previousTurn)
            {
                // The colour counts whole turns of samples from the first one.
                const int colour =
                    ((i - first) / CTraceSnapshot::kStepsPerTurn) % kThreadColourCycle;
                path.Flush();
                dc->SelectObject(&pens[static_cast<std::size_t>(colour)]);
            }
            previousTurn = turn;
            haveTurn = true;
            const double signal = trace.GetValue(i) - baseline;
            // Samples at or below the baseline are skipped without breaking the path, so the line
            // joins the points on either side of the gap.
            if (signal <= 0)
                continue;
            int x = 0;
            int y = 0;
            PolarToScreen(step, Height(signal), radius, rect, x, y, zoom);
            path.Add(x, y);
        }
    }

    path.Flush();
    // The teal hand points at the latest angle at full scale, with zoom fixed at 1 so it does not
    // follow the zoom.
    if (IsAcquiring() && ShowsLive(dc))
    {
        dc->SelectObject(&teal);
        int x = 0;
        int y = 0;
        PolarToScreen(trace.GetLastAngle(), kFullScale, radius, rect, x, y, 1.0);
        dc->MoveTo(rect.CenterPoint());
        dc->LineTo(x, y);
    }
    dc->RestoreDC(saved);
}

void CGraphPainter::DrawIndividualThreads(CDC* dc, int left, int top, int right, int bottom)
{
    TakeSnapshot();
    m_gridLabelExtents.clear();
    const CTraceSnapshot& trace = Trace();
    CRect rect(left, top, right, bottom);
    const bool paper = IsPaper(dc);
    const int lineWidth = TraceLineWidth(dc);
    const double zoom = Zoom();
    const double baseline = Baseline();
    const bool live = ShowsLive(dc);

    const int saved = dc->SaveDC();
    CPen teal(PS_SOLID, 1, kTeal);
    CFont font;
    CreatePlotFont(dc, font);
    dc->SelectObject(&font);
    if (live)
    {
        dc->SelectStockObject(WHITE_PEN);
        DrawLevelMeter(dc, &rect);
    }

    int firstTurn = 0;
    int lastTurn = 0;
    int firstStep = 0;
    // These defaults are overwritten by the two SplitIndex calls below.
    int lastStep = CTraceSnapshot::kStepsPerTurn - 1;
    trace.SplitIndex(trace.GetFirstIndex(), firstTurn, firstStep);
    trace.SplitIndex(trace.GetLastIndex(), lastTurn, lastStep);
    const int rows = IndividualThreadRows(lastTurn - firstTurn);
    // Integer division leaves any spare pixels unused at the right and bottom.
    const int cellWidth = rect.Width() / kCellsPerRow;
    const int cellHeight = rect.Height() / rows;
    // Example: a 200 by 150 cell gives 150 / 2 = 75, times 0.8 = 60 pixels.
    const int radius = static_cast<int>((std::min(cellWidth, cellHeight) / 2) * kThreadRadius);

    for (int turn = firstTurn; turn <= lastTurn; ++turn)
    {
        const int k = turn - firstTurn;
        // Cells fill row by row: k = kCellsPerRow + 1 lands in the second row, second column.
        const CRect cell(rect.left + cellWidth * (k % kCellsPerRow),
                         rect.top + cellHeight * (k / kCellsPerRow),
                         rect.left + cellWidth * (k % kCellsPerRow + 1),
                         rect.top + cellHeight * (k / kCellsPerRow + 1));
        // A per-cell save lets the cell's clip and selections be dropped before the next cell is
        // drawn.
        const int cellSaved = dc->SaveDC();
        dc->IntersectClipRect(&cell);
        dc->SelectStockObject(paper ? WHITE_BRUSH : BLACK_BRUSH);
        dc->SelectStockObject(paper ? BLACK_PEN : WHITE_PEN);
        dc->SetBkColor(paper ? kWhite : kBlack);
        dc->SetTextColor(paper ? kBlack : kWhite);
        // Opaque text puts the background colour behind each grid label, covering the lines under
        // it.
        dc->SetBkMode(OPAQUE);
        DrawPolarGrid(dc, cell, radius, kThreadTicks, 2.0, true);

        if (IsAcquiring() && live)
        {
            dc->SelectObject(&teal);
            int x = 0;
            int y = 0;
            // Unlike the overlay, this hand scales with the zoom.
            PolarToScreen(trace.GetLastAngle(), kFullScale, radius, cell, x, y, zoom);
            dc->MoveTo(cell.CenterPoint());
            dc->LineTo(x, y);
        }

        // The colour follows the cell's index k, not the absolute turn number.
        CPen pen(PS_SOLID, lineWidth, ThreadColour(k));
        dc->SelectObject(&pen);
        PolarPath path(dc);
        if (trace.HasSamples())
        {
            // Only the first and last turns can be partial; every turn between them runs over all
            // of its steps.
            const int start = turn == firstTurn ? firstStep : 0;
            const int end = turn == lastTurn ? lastStep : CTraceSnapshot::kStepsPerTurn - 1;
            const PolarMapping mapping(radius, cell, zoom);
            for (int step = start; step <= end; ++step)
            {
                const double signal = trace.GetValue(turn, step) - baseline;
                if (signal <= 0)
                    continue;
                int x = 0;
                int y = 0;
                mapping.Map(step, Height(signal), x, y);
                path.Add(x, y);
            }
        }
        path.Flush();
        // The cell's pen is deselected before it goes out of scope at the end of the iteration.
        dc->SelectStockObject(WHITE_PEN);
        CString label;
        label.Format("Thread #%d", turn);
        CRect box = cell;
        // With DT_SINGLELINE, DT_BOTTOM puts the label on the bottom edge of the cell.
        dc->DrawText(label, &box, DT_CENTER | DT_BOTTOM | DT_SINGLELINE);
        dc->RestoreDC(cellSaved);
    }
    dc->RestoreDC(saved);
}
