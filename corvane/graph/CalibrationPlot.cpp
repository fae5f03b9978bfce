#include "graph/CalibrationPlot.h"

#include "signal/Accelerometer.h"
#include "graph/GraphConstants.h"
#include "gdi/DC.h"
#include "gdi/Dib.h"
#include "gdi/Font.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{

using graphdraw::kBlack;
using graphdraw::kWhite;

RGBQUAD Quad(COLORREF color)
{
    RGBQUAD quad{};
    quad.rgbRed = GetRValue(color);
    quad.rgbGreen = GetGValue(color);
    quad.rgbBlue = GetBValue(color);
    return quad;
}

} // namespace

CRect CCalibrationPlot::SquareIn(const CRect& rect)
{
    CRect square = rect;
    const int width = rect.Width();
    const int height = rect.Height();
    if (width > height)
        square.DeflateRect((width - height) / 2, 0);
    else
        square.DeflateRect(0, (height - width) / 2);
    return square;
}

void CCalibrationPlot::DrawAccelerometerPlot(CDC& dc, const CRect& rect,
                                             const CAccelerometer& accelerometer,
                                             CPoint captionOrigin)
{
    const int side = accelerometer.GetGridSide();
    CDib picture;
    if (side > 0 && picture.Create(side, side, 1, {Quad(kGridBackground), Quad(kDotColour)}))
    {
        // The grid's rows become the picture's stored rows as they are; the
        // stored rows run bottom-up, so grid row 0 is the bottom row.
        const std::vector<BYTE> grid = accelerometer.GetGridBytes();
        const std::size_t rowBytes = static_cast<std::size_t>(side) / 8;
        if (side % 8 == 0 && grid.size() >= rowBytes * side)
        {
            for (int row = 0; row < side; ++row)
                std::memcpy(picture.GetRow(side - 1 - row), grid.data() + row * rowBytes, rowBytes);
        }
        else
        {
            for (int row = 0; row < side; ++row)
                for (int column = 0; column < side; ++column)
                    if (accelerometer.IsDotSet(row, column))
                        picture.SetIndex(column, side - 1 - row, 1);
        }
        const CRect square = SquareIn(rect);
        std::vector<BYTE> info;
        dc.StretchDIBits(square.left, square.top, square.Width(), square.Height(), 0, 0, side, side,
                         picture.GetBits(), picture.Info(info), DIB_RGB_COLORS, SRCCOPY);
    }

    float mean = 0.0f;
    float deviation = 0.0f;
    accelerometer.GetStatistics(mean, deviation);
    CString caption;
    caption.Format("Angle: %.1f, Noise: %.1f", mean, deviation);
    dc.TextOut(captionOrigin.x + 10, captionOrigin.y + 50, caption);
}

void CCalibrationPlot::DrawAccelerometerCalibration(CDC& dc, const CRect& rect,
                                                    const CAccelerometer& accelerometer, int speed,
                                                    bool paper)
{
    CRect frame = rect;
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
    font.CreateFont(static_cast<int>(dc.GetDeviceCaps(LOGPIXELSX) * kFontInches), 0, 0, 0, 0, 0, 0,
                    0, 0, 0, 0, 0, 0, "Arial");
    CFont* oldFont = dc.SelectObject(&font);

    // On paper the black text would vanish where it crosses the black dot
    // picture: it is written on white there.
    if (paper)
    {
        dc.SetBkMode(OPAQUE);
        dc.SetBkColor(kWhite);
    }
    CRect picture = frame;
    picture.DeflateRect(kPictureInset, kPictureInset);
    DrawAccelerometerPlot(dc, picture, accelerometer, rect.TopLeft());

    dc.SetTextColor(textColour);
    dc.TextOut(frame.left + 10, frame.top + 10, kTitle);
    CString rpm;
    rpm.Format("RPM: %d", speed);
    dc.TextOut(rect.left + 10, frame.top + 70, rpm);
    dc.SelectStockObject(BLACK_PEN);
    if (oldFont != nullptr)
        dc.SelectObject(oldFont);
    else
        dc.SelectStockObject(SYSTEM_FONT);
}
