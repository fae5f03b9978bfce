/*
 * Checks the natural size NaturalSize gives a picture, in 1/720 inch as the expected numbers show:
 * a 100 x 50 bitmap is sized at twice the screen's resolution, at the printer's or at its header's
 * own, according to a process-wide setting, and a placeable metafile by its own extent under every
 * setting. Settings puts the setting and printer in place for one case and restores them
 * afterwards.
 */
#include "objects/PictureResolution.h"

#include "gdi/DC.h"
#include "gdi/GdiConstants.h"
#include "image/testing/TestPictures.h"

#include <gtest/gtest.h>

using namespace pictureresolution;

namespace
{
// Restores the process-wide setting and printer after each case.
struct Settings
{
    Settings(int setting, int printerDpi)
    {
        Setting() = setting;
        // A printer dpi of 0 installs no callback, which stands for no document printer; the case
        // list uses -1 to install one that answers 0.
        if (printerDpi != 0)
            PrinterDpi() = [printerDpi] { return printerDpi; };
    }
    ~Settings()
    {
        Setting() = 2;
        PrinterDpi() = nullptr;
    }
};

ImageBuffer Bitmap(LONG xPerMetre, LONG yPerMetre)
{
    ImageBuffer b = testpictures::Make(100, 50, 24);
    testpictures::Put32(&b[38], static_cast<unsigned long>(xPerMetre));
    testpictures::Put32(&b[42], static_cast<unsigned long>(yPerMetre));
    return b;
}
} // namespace

TEST(PictureResolution, NaturalSizeBySetting)
{
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    const int sx = 2 * screen.GetDeviceCaps(LOGPIXELSX);
    const int sy = 2 * screen.GetDeviceCaps(LOGPIXELSY);
    const SIZE current{33, 44};
    // At 300 dpi, 100 x 50 pixels are 1/3 x 1/6 inch, so 240 x 120; a header of 11811 and 5906 per
    // metre is about 300 and 150 dpi, giving 240 and 239 after rounding down; with no printer, 360
    // dpi gives 200 x 100.
    const struct
    {
        const char* what;
        int setting;
        int printerDpi; // 0 no document printer
        LONG xPerMetre, yPerMetre;
        SIZE natural;
    } cases[] = {
        {"twice the screen", 0, 300, 0, 0, {MulDiv(720, 100, sx), MulDiv(720, 50, sy)}},
        {"twice the screen, whatever the header",
         0,
         300,
         11811,
         5906,
         {MulDiv(720, 100, sx), MulDiv(720, 50, sy)}},
        {"the printer", 1, 300, 11811, 5906, {240, 120}},
        {"no printer: 360", 1, 0, 0, 0, {200, 100}},
        {"a printer answering 0: 360", 1, -1, 0, 0, {200, 100}},
        {"the header's own", 2, 300, 11811, 5906, {240, 239}},
        {"no header resolution: the printer", 2, 300, 0, 0, {240, 120}},
        {"one header resolution only: the printer", 2, 600, 11811, 0, {120, 60}},
        {"any other setting keeps the size", 3, 300, 11811, 5906, current},
        {"a negative setting too", -1, 300, 0, 0, current},
    };
    for (const auto& c : cases)
    {
        Settings settings(c.setting, c.printerDpi == -1 ? 0 : c.printerDpi);
        if (c.printerDpi == -1)
            PrinterDpi() = [] { return 0; };
        const SIZE natural = NaturalSize(Bitmap(c.xPerMetre, c.yPerMetre), current);
        EXPECT_EQ(natural.cx, c.natural.cx) << c.what;
        EXPECT_EQ(natural.cy, c.natural.cy) << c.what;
    }
}

TEST(PictureResolution, MetafilesTakeTheirExtent)
{
    // A placeable metafile of 2000 x 1000 units at 1000 an inch.
    ImageBuffer placeable = dib::BuildPlaceableHeader(2000, 1000);
    placeable.resize(placeable.size() + 18, 0);
    for (int setting : {0, 1, 2, 3})
    {
        Settings settings(setting, 300);
        const SIZE natural = NaturalSize(placeable, {33, 44});
        // 2000 units at 1000 an inch are 2 inches, which is 1440 in 1/720 inch, whatever the
        // setting.
        EXPECT_EQ(natural.cx, 1440) << setting;
        EXPECT_EQ(natural.cy, 720) << setting;
    }
}
