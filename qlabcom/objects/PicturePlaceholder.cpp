/*
 * Draws the box shown for a picture that cannot be shown: a light grey fill, a darker cross from
 * corner to corner and a one-unit frame, saving and restoring the DC's state around it.
 */
#include "objects/PicturePlaceholder.h"

#include "gdi/Brush.h"
#include "gdi/DC.h"
#include "gdi/GdiConstants.h"
#include "gdi/Pen.h"

void DrawPicturePlaceholder(CDC* dc, const RECT& rect, const RECT* cut)
{
    CRect r(rect);
    r.NormalizeRect();
    // An empty or flat rectangle draws nothing and leaves the DC untouched.
    if (r.Width() <= 0 || r.Height() <= 0)
        return;
    const int saved = dc->SaveDC();
    if (cut != nullptr)
    {
        CRect limit(*cut);
        limit.NormalizeRect();
        dc->IntersectClipRect(&limit);
    }
    dc->FillSolidRect(&r, RGB(232, 232, 232));
    CPen pen(PS_SOLID, 0, RGB(150, 150, 150));
    CPen* oldPen = dc->SelectObject(&pen);
    dc->MoveTo(r.left, r.top);
    // Right and bottom are exclusive, so the cross ends one unit inside them.
    dc->LineTo(r.right - 1, r.bottom - 1);
    dc->MoveTo(r.right - 1, r.top);
    dc->LineTo(r.left, r.bottom - 1);
    CBrush frame(RGB(150, 150, 150));
    dc->FrameRect(&r, &frame);
    dc->SelectObject(oldPen);
    dc->RestoreDC(saved);
}
