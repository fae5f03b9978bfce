/*
 * Draws the printed header's logo once into an off-screen image and hands every caller that same
 * image. DrawLogo paints the outline shapes, one filled band and two text lines in black. Get
 * builds the image on its first call and returns the same object after that.
 */
#include "forms/printing/ShopLogo.h"

#include "gdi/Brush.h"
#include "gdi/Font.h"
#include "gdi/GdiConstants.h"
#include "gdi/ImageDC.h"
#include "gdi/Pen.h"

namespace
{

// A cylinder seen from the side with a ring round its neck, and the name.
void DrawLogo(CImageDC& dc)
{
    CPen pen(PS_SOLID, 6, RGB(0, 0, 0));
    CBrush black(RGB(0, 0, 0));
    CGdiObject* oldPen = dc.SelectObject(&pen);
    CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
    dc.RoundRect(20, 40, 70, 135, 30, 30);
    dc.Rectangle(35, 15, 56, 42);
    dc.Ellipse(10, 20, 80, 60);
    // The shapes above were drawn with the null brush. The black brush is selected only for this
    // last rectangle, so it is the only one filled.
    dc.SelectObject(&black);
    dc.Rectangle(28, 80, 62, 90);

    CFont name;
    name.CreateFont(82, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS, 0, 0, 0, "Arial");
    CFont tagline;
    tagline.CreateFont(26, 0, 0, 0, FW_NORMAL, 1, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS, 0, 0, 0,
                       "Arial");
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
    CFont* oldFont = dc.SelectObject(&name);
    dc.TextOut(100, 8, "CORVANE");
    dc.SelectObject(&tagline);
    dc.TextOut(104, 100, "Eddy current cylinder inspection");
    dc.SelectObject(oldFont);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

} // namespace

CImageDC& CShopLogo::Get()
{
    // Only the first call builds the image. The inner static outlives every caller, and later
    // calls reuse the pointer to it.
    static CImageDC* logo = []
    {
        static CImageDC dc(kWidth, kHeight, RGB(255, 255, 255));
        DrawLogo(dc);
        return &dc;
    }();
    return *logo;
}
