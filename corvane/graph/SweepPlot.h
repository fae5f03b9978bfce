#pragma once
// The frequency sweep display (display type 100, and the compact picture of
// the calibration label): the probe's amplitude over the sweep as a green
// curve, a frequency axis with ticks and kHz labels, and in red the
// operating frequency and the sweep's minimum. Draws into any CDC and
// rectangle.

#include "base/Rect.h"
#include "gdi/GdiTypes.h"

class CDC;
class CFrequencySweepData;

class CSweepPlot
{
public:
    static constexpr COLORREF kCurveColour = RGB(0, 200, 0);
    static constexpr COLORREF kMarkerColour = RGB(200, 0, 0);
    static constexpr double kMarginFraction = 0.01;
    static constexpr double kFontInches = 0.15;
    static constexpr int kFullScale = 1023;
    static constexpr int kDivisions = 5;
    static constexpr int kCompactDivisions = 2;
    // The text the plot's margins are measured with.
    static constexpr const char* kMeasureText = "180kHz";

    // Into `rect`: `compact` keeps narrow margins and two divisions (the
    // label picture); `paper` draws text and axis black, else white.
    static void DrawFrequencySweep(CDC& dc, const CRect& rect, const CFrequencySweepData& sweep,
                                   bool compact, bool paper);

    // The column (amplitude index, may be fractional) of a frequency, or -1
    // when it lies outside the sweep or the sweep has no frequencies.
    static double FrequencyColumn(const CFrequencySweepData& sweep, int frequency);
    // The plot area inside `rect` for text of size `measure`.
    static CRect PlotArea(const CRect& rect, CSize measure, bool compact);
};
