/*
 * Builds and answers device capability records. The factories fill the fields for a display or a
 * printer page, and Get maps each GetDeviceCaps index to a field, a value derived from fields, or
 * a fixed answer. Physical sizes in millimetres are computed from pixels and dots per inch, and
 * printer-only indexes answer 0 for displays. One process-wide screen record is read and replaced
 * under a mutex through GetScreenCaps and SetScreenCaps.
 */
#include "gdi/DeviceCaps.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace
{

constexpr double kMillimetresPerInch = 25.4;

std::mutex g_screenMutex;
// Until SetScreenCaps is called, the screen is 1920 × 1080 at 96 dots per inch.
CDeviceCaps g_screen = CDeviceCaps::Display(1920, 1080);

int ToMillimetres(int pixels, int dpi)
{
    // A dpi of 0 or less falls back to 96, so 1920 pixels gives 1920 · 25.4 / 96 = 508 mm.
    return static_cast<int>(std::lround(pixels * kMillimetresPerInch / (dpi > 0 ? dpi : 96)));
}

} // namespace

CDeviceCaps CDeviceCaps::Display(int width, int height, int dpi)
{
    CDeviceCaps caps;
    caps.technology = DT_RASDISPLAY;
    caps.horzRes = width;
    caps.vertRes = height;
    caps.logPixelsX = dpi;
    caps.logPixelsY = dpi;
    return caps;
}

CDeviceCaps CDeviceCaps::Page(double widthMm, double heightMm, int dpi)
{
    CDeviceCaps caps;
    caps.technology = DT_RASPRINTER;
    caps.logPixelsX = dpi;
    caps.logPixelsY = dpi;
    // For example, 210 mm at 300 dpi is 2480.3 pixels, which rounds to 2480. The sheet and the
    // printable area start out the same.
    caps.horzRes = static_cast<int>(std::lround(widthMm / kMillimetresPerInch * dpi));
    caps.vertRes = static_cast<int>(std::lround(heightMm / kMillimetresPerInch * dpi));
    caps.bitsPixel = 24;
    caps.physicalWidth = caps.horzRes;
    caps.physicalHeight = caps.vertRes;
    return caps;
}

CDeviceCaps CDeviceCaps::Page(double widthMm, double heightMm, int dpi, double leftMm,
                              double topMm, double rightMm, double bottomMm)
{
    CDeviceCaps caps = Page(widthMm, heightMm, dpi);
    // Negative margins are clamped to 0, and the printable area keeps at least 1 pixel each way.
    // A4 at 300 dpi with 10 mm side margins loses 118 pixels per side: 2480 - 236 = 2244.
    const auto pixels = [dpi](double mm)
    { return static_cast<int>(std::lround(std::max(0.0, mm) / kMillimetresPerInch * dpi)); };
    caps.physicalOffsetX = pixels(leftMm);
    caps.physicalOffsetY = pixels(topMm);
    caps.horzRes = std::max(1, caps.physicalWidth - caps.physicalOffsetX - pixels(rightMm));
    caps.vertRes = std::max(1, caps.physicalHeight - caps.physicalOffsetY - pixels(bottomMm));
    return caps;
}

int CDeviceCaps::Get(int index) const
{
    // Any index not listed answers 0.
    switch (index)
    {
    case DRIVERVERSION:
        return 0x4000;
    case TECHNOLOGY:
        return technology;
    case HORZSIZE:
        return ToMillimetres(horzRes, logPixelsX);
    case VERTSIZE:
        return ToMillimetres(vertRes, logPixelsY);
    case HORZRES:
    case DESKTOPHORZRES:
        return horzRes;
    case VERTRES:
    case DESKTOPVERTRES:
        return vertRes;
    case BITSPIXEL:
        return bitsPixel;
    case PLANES:
        return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS:
        return -1;
    case NUMFONTS:
        return 0;
    case CURVECAPS:
    case LINECAPS:
    case POLYGONALCAPS:
        return 0xFF;
    case TEXTCAPS:
        return 0x7FFF;
    case CLIPCAPS:
        return 1;
    case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV |
               RC_STRETCHBLT | RC_STRETCHDIB | (technology == DT_RASPRINTER ? RC_BANDING : 0);
    case ASPECTX:
    case ASPECTY:
        return 36;
    case ASPECTXY:
        return 51;
    case LOGPIXELSX:
        return logPixelsX;
    case LOGPIXELSY:
        return logPixelsY;
    case SIZEPALETTE:
    case NUMRESERVED:
        return 0;
    case COLORRES:
        return 24;
    case PHYSICALWIDTH:
        // A zero physical size falls back to the printable size, and displays always answer 0.
        return technology == DT_RASPRINTER ? (physicalWidth ? physicalWidth : horzRes) : 0;
    case PHYSICALHEIGHT:
        return technology == DT_RASPRINTER ? (physicalHeight ? physicalHeight : vertRes) : 0;
    case PHYSICALOFFSETX:
        return technology == DT_RASPRINTER ? physicalOffsetX : 0;
    case PHYSICALOFFSETY:
        return technology == DT_RASPRINTER ? physicalOffsetY : 0;
    case SCALINGFACTORX:
    case SCALINGFACTORY:
        return 0;
    case VREFRESH:
        return technology == DT_RASDISPLAY ? 60 : 0;
    case BLTALIGNMENT:
        return 0;
    default:
        return 0;
    }
}

CDeviceCaps GetScreenCaps()
{
    // A copy is returned under the lock, so callers keep a snapshot that later SetScreenCaps calls
    // do not change.
    std::lock_guard lock(g_screenMutex);
    return g_screen;
}

void SetScreenCaps(const CDeviceCaps& caps)
{
    std::lock_guard lock(g_screenMutex);
    g_screen = caps;
}
