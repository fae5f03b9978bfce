// The accelerometer's own picture: its dot grid and the angle and noise
// caption, drawn into any CDC (the screen, paper, an image file).
#include "signal/Accelerometer.h"

#include "gdi/DC.h"
#include "gdi/Dib.h"

#include <cstring>
#include <vector>

namespace
{

RGBQUAD Quad(COLORREF color)
{
    RGBQUAD quad{};
    quad.rgbRed = GetRValue(color);
    quad.rgbGreen = GetGValue(color);
    quad.rgbBlue = GetBValue(color);
    return quad;
}

} // namespace

CRect CAccelerometer::SquareIn(const CRect& rect)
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

void CAccelerometer::DrawPlot(CDC& dc, const CRect& rect) const
{
    const int side = GetGridSide();
    CDib picture;
    if (side > 0 && picture.Create(side, side, 1, {Quad(kGridBackground), Quad(kDotColour)}))
    {
        // The grid's rows become the picture's stored rows as they are; the
        // stored rows run bottom-up, so grid row 0 is the bottom row.
        const std::vector<BYTE> grid = GetGridBytes();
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
                    if (IsDotSet(row, column))
                        picture.SetIndex(column, side - 1 - row, 1);
        }
        const CRect square = SquareIn(rect);
        std::vector<BYTE> info;
        dc.StretchDIBits(square.left, square.top, square.Width(), square.Height(), 0, 0, side, side,
                         picture.GetBits(), picture.Info(info), DIB_RGB_COLORS, SRCCOPY);
    }

    float mean = 0.0f;
    float deviation = 0.0f;
    GetStatistics(mean, deviation);
    CString caption;
    caption.Format("Angle: %.1f, Noise: %.1f", mean, deviation);
    dc.TextOut(10, 50, caption);
}
