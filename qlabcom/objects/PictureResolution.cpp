/*
 * Picks the dots an inch for a bitmap from the image-size setting and turns its pixel size into
 * label units of 1/720 inch; the setting and the printer's answer are function-local statics that
 * the application sets.
 */
#include "objects/PictureResolution.h"

#include "gdi/DC.h"
#include "gdi/GdiConstants.h"

namespace
{
constexpr int kDefaultDpi = 360;
// 720 label units an inch divided by 0.0254 metres an inch.
constexpr double kLabelUnitsPerMetre = 28346.456692913387;
} // namespace

namespace pictureresolution
{

int& Setting()
{
    static int setting = 2;
    return setting;
}

std::function<int()>& PrinterDpi()
{
    static std::function<int()> printer;
    return printer;
}

int PrinterResolution()
{
    const int dpi = PrinterDpi() ? PrinterDpi()() : 0;
    return dpi > 0 ? dpi : kDefaultDpi;
}

SIZE For(ByteView bitmap)
{
    switch (Setting())
    {
    case 0:
    {
        CDC screen;
        screen.CreateCompatibleDC(nullptr);
        // Twice the screen's pixels an inch, e.g. 192 on a screen of 96 pixels an inch.
        return {2 * screen.GetDeviceCaps(LOGPIXELSX), 2 * screen.GetDeviceCaps(LOGPIXELSY)};
    }
    case 1:
        return {PrinterResolution(), PrinterResolution()};
    case 2:
    {
        dib::Layout layout;
        if (dib::ReadLayout(bitmap, layout) && layout.xPelsPerMeter > 0 && layout.yPelsPerMeter > 0)
            return {kDefaultDpi, kDefaultDpi};
        return {PrinterResolution(), PrinterResolution()};
    }
    default:
        return {kDefaultDpi, kDefaultDpi};
    }
}

SIZE NaturalSize(ByteView picture, SIZE current)
{
    const SIZE extent = dib::PictureExtent(picture);
    dib::Layout layout;
    if (!dib::ReadLayout(picture, layout))
        return extent;
    const int setting = Setting();
    // Setting 2 with a stated resolution converts directly: 1000 pixels at 11811 pixels a metre
    // give 1000 × 28346.46 / 11811 ≈ 2400 units, three and a third inches.
    if (setting == 2 && layout.xPelsPerMeter > 0 && layout.yPelsPerMeter > 0)
        return {static_cast<LONG>(layout.width * kLabelUnitsPerMetre / layout.xPelsPerMeter),
                static_cast<LONG>(layout.height * kLabelUnitsPerMetre / layout.yPelsPerMeter)};
    if (setting < 0 || setting > 2)
        return current;
    const SIZE dpi = For(picture);
    if (dpi.cx <= 0 || dpi.cy <= 0)
        return current;
    // E.g. 360 pixels at 360 dots an inch give MulDiv(720, 360, 360) = 720 units, one inch.
    return {MulDiv(720, layout.width, dpi.cx), MulDiv(720, layout.height, dpi.cy)};
}

} // namespace pictureresolution
