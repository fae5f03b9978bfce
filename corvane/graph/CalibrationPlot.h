#pragma once
// The accelerometer calibration display (display type 110): a frame, the
// accelerometer's own picture (CAccelerometer::DrawPlot), the title and the
// probe speed. Draws into any CDC and rectangle.

#include "base/Rect.h"
#include "gdi/GdiTypes.h"

class CAccelerometer;
class CDC;

class CCalibrationPlot
{
public:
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
};
