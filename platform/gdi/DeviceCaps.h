#pragma once
// What GetDeviceCaps answers for a target: its size in pixels, its
// resolution, its colour depth and whether it is a display or a printer.
// A window or off-screen image counts as a display of 96 dots per inch; a
// printer page or PDF page has the resolution it was made with and reports
// its physical page size and printable offset.

#include "gdi/GdiTypes.h"

struct CDeviceCaps
{
    int technology = DT_RASDISPLAY;
    int horzRes = 1920;
    int vertRes = 1080;
    int logPixelsX = 96;
    int logPixelsY = 96;
    int bitsPixel = 32;
    int physicalWidth = 0; // 0: the same as horzRes
    int physicalHeight = 0;
    int physicalOffsetX = 0;
    int physicalOffsetY = 0;

    // A display (window or image) of width x height pixels.
    static CDeviceCaps Display(int width, int height, int dpi = 96);
    // A printer page of the given size in millimetres at `dpi`, all of it
    // printable.
    static CDeviceCaps Page(double widthMm, double heightMm, int dpi);
    // A printer page of which only the area inside the margins (left, top,
    // right, bottom, millimetres) can be printed: HORZRES and VERTRES give
    // that area, PHYSICALWIDTH/HEIGHT the sheet, PHYSICALOFFSETX/Y where
    // the area starts on it.
    static CDeviceCaps Page(double widthMm, double heightMm, int dpi, double leftMm, double topMm,
                            double rightMm, double bottomMm);

    int Get(int index) const;
};

// The display that screen-compatible contexts (CreateCompatibleDC(nullptr))
// and their bitmaps take their capabilities from; the window layer sets it
// from the real screen at start-up.
CDeviceCaps GetScreenCaps();
void SetScreenCaps(const CDeviceCaps& caps);
