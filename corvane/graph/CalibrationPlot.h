#pragma once
// The accelerometer calibration display (display type 110): a frame, the
// accelerometer's square dot picture with its angle and noise caption, the
// title and the probe speed. Draws into any CDC and rectangle.

#include "base/Point.h"
#include "base/Rect.h"
#include "gdi/GdiTypes.h"

class CAccelerometer;
class CDC;

class CCalibrationPlot
{
public:
    // The dots of the picture and the black behind them.
    static constexpr COLORREF kDotColour = RGB(0, 200, 0);
    static constexpr COLORREF kGridBackground = RGB(0, 0, 0);
    // The rectangle shrinks by this fraction of its width on each side.
    static constexpr double kMarginFraction = 0.01;
    // The font is this fraction of an inch high.
    static constexpr double kFontInches = 0.15;
    static constexpr int kPictureInset = 6;
    static constexpr const char* kTitle = "Acceleromter Calibration";

    // Type 110 into `rect`: `paper` draws the frame's text black (printing
    // or a capture on white), else white; `speed` is the probe's speed in
    // turns a minute.
    static void DrawAccelerometerCalibration(CDC& dc, const CRect& rect,
                                             const CAccelerometer& accelerometer, int speed,
                                             bool paper);

    // The dot picture stretched over the largest square centred in `rect`
    // (the grid's bytes as the picture's bottom-up rows, so grid row 0 is
    // the bottom row), then "Angle: %.1f, Noise: %.1f" at `captionOrigin`
    // + (10, 50) in the context's current font and text colour.
    static void DrawAccelerometerPlot(CDC& dc, const CRect& rect,
                                      const CAccelerometer& accelerometer,
                                      CPoint captionOrigin = CPoint(0, 0));

    // The largest square centred in `rect`.
    static CRect SquareIn(const CRect& rect);
};
