/*
 * Draws a frequency sweep into any device context and rectangle. DrawFrequencySweep first trims a
 * margin from the rectangle and picks a font scaled to the device's horizontal resolution. The
 * width of kMeasureText in that font then sizes the plot area through PlotArea. It draws the
 * amplitude curve, then red markers at the operating frequency and at the sweep's minimum, placed
 * through FrequencyColumn, and finally the axis with ticks and kHz labels before restoring the
 * font. Every computed coordinate passes through Truncate.
 */
#include "graph/SweepPlot.h"

#include "signal/FrequencySweepData.h"
#include "graph/GraphConstants.h"
#include "gdi/DC.h"
#include "gdi/Font.h"
#include "gdi/Pen.h"

#include <algorithm>
#include <cmath>

namespace
{

using graphdraw::kBlack;
using graphdraw::kWhite;
// Coordinates far outside any page: an absurd amplitude read from a damaged
// file is drawn out of sight instead of overflowing.
constexpr double kCoordinateLimit = 1.0e7;

// Clamps to the limit before the cast, so the conversion to int stays in range and truncates
// toward zero.
int Truncate(double value)
{
    return static_cast<int>(std::clamp(value, -kCoordinateLimit, kCoordinateLimit));
}

// Text centred on x with its top at y.
void TextCentredAt(CDC& dc, int x, int y, const CString& text)
{
    const CSize size = dc.GetTextExtent(text);
    dc.TextOut(x - size.cx / 2, y, text);
}

} // namespace

double CSweepPlot::FrequencyColumn(const CFrequencySweepData& sweep, int frequency)
{
    // The column is a linear interpolation between the end frequencies. For a start of 100000, an
    // end of 200000 and 101 amplitudes, 150000 gives 50000 * 100 / 100000 = 50. A sweep that runs
    // downward works too, since the bounds test uses min and max and the differences keep their
    // sign.
    const INT_PTR count = sweep.m_amplitudes.GetSize();
    const long long start = sweep.m_nStartFrequency;
    const long long end = sweep.m_nEndFrequency;
    // Equal end frequencies would divide by zero.
    if (count < CFrequencySweepData::kMinAmplitudes || end == start)
        return -1.0;
    if (frequency < std::min(start, end) || frequency > std::max(start, end))
        return -1.0;
    return static_cast<double>(frequency - start) * static_cast<double>(count - 1) /
           static_cast<double>(end - start);
}

CRect CSweepPlot::PlotArea(const CRect& rect, CSize measure, bool compact)
{
    // Compact margins are one measure on each side; otherwise they are two text widths across and
    // four text heights down.
    CRect area = rect;
    if (compact)
        area.DeflateRect(measure.cx, measure.cy);
    else
        area.DeflateRect(2 * measure.cx, 4 * measure.cy);
    return area;
}

void CSweepPlot::DrawFrequencySweep(CDC& dc, const CRect& rect, const CFrequencySweepData& sweep,
                                    bool compact, bool paper)
{
    CPen curvePen(PS_SOLID, 1, kCurveColour);
    CPen markerPen(PS_SOLID, 1, kMarkerColour);
    CRect frame = rect;
    // The margin is 1% of the width, taken from all four sides.
    const int margin = static_cast<int>(rect.Width() * kMarginFraction);
    frame.DeflateRect(margin, margin);
    dc.SetTextColor(paper ? kBlack : kWhite);
    dc.SetBkMode(TRANSPARENT);
    dc.SelectStockObject(NULL_BRUSH);
    CFont font;
    // The font height is the device's pixels per inch times 0.15, so 96 dots per inch gives 14.
    font.CreateFont(static_cast<int>(dc.GetDeviceCaps(LOGPIXELSX) * kFontInches), 0, 0, 0, 0, 0, 0,
                    0, 0, 0, 0, 0, 0, "Arial");
    CFont* oldFont = dc.SelectObject(&font);
    dc.SelectObject(&curvePen);

    const CSize measure = dc.GetTextExtent(kMeasureText);
    const CRect plot = PlotArea(frame, measure, compact);
    const int plotWidth = plot.Width();
    const int plotHeight = plot.Height();
    const INT_PTR count = sweep.m_amplitudes.GetSize();
    DWORD minimum = 0;
    DWORD maximum = 0;
    int minimumFrequency = 0;
    int maximumFrequency = 0;
    sweep.GetMinMax(minimum, minimumFrequency, maximum, maximumFrequency);
    // A unit's amplitudes can pass the trace's full scale: the plot then
    // rises to the highest of them instead of losing the curve's top.
    double highest = kFullScale;
    // highest starts at kFullScale, so a curve within full scale always uses the same scale and
    // the division below never divides by zero.
    for (INT_PTR i = 0; i < count; ++i)
        highest = std::max(highest, static_cast<double>(sweep.m_amplitudes[i]));
    const double unit = static_cast<double>(plotHeight) / highest;
    // Column i is drawn at i * plotWidth / count, so the last amplitude lands one column short of
    // the right edge.
    const double columnWidth = count > 0 ? static_cast<double>(plotWidth) / count : 0.0;
    const int operating = sweep.m_nOperatingFrequency;
    auto yOf = [&](double amplitude) { return plot.bottom - Truncate(unit * amplitude); };
    auto xOf = [&](double column) { return plot.left + Truncate(column * columnWidth); };

    // A curve needs at least two points; one amplitude draws nothing.
    if (count > 1)
    {
        dc.MoveTo(plot.left, yOf(sweep.m_amplitudes[0]));
        bool labelled = false;
        for (INT_PTR i = 0; i < count; ++i)
        {
            const int frequency = sweep.GetFrequency(i);
            const int x = xOf(static_cast<double>(i));
            const int y = yOf(sweep.m_amplitudes[i]);
            dc.LineTo(x, y);
            // The label goes once, at the first sample whose frequency is above the operating one;
            // an operating frequency of 0 gets no label.
            if (operating != 0 && !labelled && operating < frequency)
            {
                CString label;
                label.Format("  %.3fkHz", operating / 1000.0);
                dc.TextOut(x, y, label);
                labelled = true;
            }
        }
    }

    // A sweep too short to have frequencies has no markers; a frequency off
    // the sweep is marked at column -1.
    const bool marked = count >= CFrequencySweepData::kMinAmplitudes;
    if (marked && operating != 0)
    {
        dc.SelectObject(&markerPen);
        const int x = xOf(FrequencyColumn(sweep, operating));
        dc.MoveTo(x, plot.bottom - 2);
        dc.LineTo(x, plot.top + 1);
    }
    if (marked && minimumFrequency != 0)
    {
        dc.SelectObject(&markerPen);
        const int x = xOf(FrequencyColumn(sweep, minimumFrequency));
        const int y = yOf(minimum);
        // A short vertical tick of ten units crosses the minimum point, and its label is centred
        // below it.
        dc.MoveTo(x, y - 5);
        dc.LineTo(x, y + 5);
        CString label;
        label.Format("  %u@%.3fkHz", static_cast<unsigned>(minimum), minimumFrequency / 1000.0);
        TextCentredAt(dc, x, y + measure.cy / 2, label);
    }

    dc.SelectStockObject(paper ? BLACK_PEN : WHITE_PEN);
    dc.MoveTo(plot.left, plot.bottom);
    dc.LineTo(plot.right, plot.bottom);
    const int divisions = compact ? kCompactDivisions : kDivisions;
    const double span = static_cast<double>(sweep.m_nEndFrequency) - sweep.m_nStartFrequency;
    for (int j = 0; j <= divisions; ++j)
    {
        // Integer tick positions: with a width of 500 and five divisions they fall at 0, 100, 200,
        // 300, 400 and 500 from the left.
        const int x = plot.left + plotWidth * j / divisions;
        dc.MoveTo(x, plot.bottom);
        dc.LineTo(x, plot.bottom - measure.cy);
        CString label;
        // For a start of 100000, an end of 200000 and five divisions, j = 1 gives 120.0kHz; a
        // downward sweep gets falling labels.
        label.Format("%.1fkHz", (sweep.m_nStartFrequency + j * (span / divisions)) / 1000.0);
        TextCentredAt(dc, x, plot.bottom + measure.cy / 5, label);
    }

    // Selecting a stock pen deselects the local pens before they are destroyed at the end of the
    // function.
    dc.SelectStockObject(BLACK_PEN);
    // Without a previous font to restore, the stock system font is selected so the local font is
    // not left in the context.
    if (oldFont != nullptr)
        dc.SelectObject(oldFont);
    else
        dc.SelectStockObject(SYSTEM_FONT);
}
