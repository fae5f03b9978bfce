/*
 * Draws the accelerometer calibration display: a frame inset from the rectangle, the
 * accelerometer's own plot inside it, the title and the speed. The font is sized from the device's
 * resolution, and the previously selected font is put back at the end.
 */
#include "graph/CalibrationPlot.h"

#include "signal/Accelerometer.h"
#include "graph/GraphConstants.h"
#include "gdi/DC.h"
#include "gdi/Font.h"

namespace
{
using graphdraw::kBlack;
using graphdraw::kWhite;
} // namespace

void CCalibrationPlot::DrawAccelerometerCalibration(CDC& dc, const CRect& rect,
                                                    const CAccelerometer& accelerometer, int speed,
                                                    bool paper)
{
    CRect frame = rect;
    // One percent of the width is taken from each side: a 500-pixel-wide rectangle loses 5 pixels
    // all round.
    const int margin = static_cast<int>(rect.Width() * kMarginFraction);
    frame.DeflateRect(margin, margin);
    // On paper every text is black: white text would vanish on the white
    // page.
    const COLORREF textColour = paper ? kBlack : kWhite;
    dc.SetTextColor(textColour);
    dc.SetBkMode(TRANSPARENT);
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(&frame);

    CFont font;
    // At 96 pixels per logical inch the font is 14 pixels high.
    font.CreateFont(static_cast<int>(dc.GetDeviceCaps(LOGPIXELSX) * kFontInches), 0, 0, 0, 0, 0, 0,
                    0, 0, 0, 0, 0, 0, "Arial");
    CFont* oldFont = dc.SelectObject(&font);

    CRect picture = frame;
    picture.DeflateRect(kPictureInset, kPictureInset);
    accelerometer.DrawPlot(dc, picture);

    dc.SetTextColor(textColour);
    dc.TextOut(frame.left + 10, frame.top + 10, kTitle);
    CString rpm;
    rpm.Format("RPM: %d", speed);
    dc.TextOut(10, frame.top + 70, rpm);
    dc.SelectStockObject(BLACK_PEN);
    // The font that was selected before is restored, or the system font when none was returned.
    if (oldFont != nullptr)
        dc.SelectObject(oldFont);
    else
        dc.SelectStockObject(SYSTEM_FONT);
}
