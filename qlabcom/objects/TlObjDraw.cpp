// The drawing every label object shares: the frame and merge mark that end
// each object's drawing, the pen adjustment of the shapes and the masked
// drawing of single-colour output.

#include "gdi/Brush.h"
#include "gdi/DC.h"
#include "gdi/GdiConstants.h"
#include "gdi/Pen.h"
#include "objects/TlObj.h"
#include "objects/TlPanel.h"

#include <algorithm>

namespace
{
// The merge-field mark: a small filled square with a border, in device
// pixels.
constexpr int kMergeMarkSize = 8;

// Draws the mark at the object's top-right corner in device pixels, reaching left and down. Its
// side is 8 pixels, cut to the object's device width and height: an object 20 by 5 pixels gets a
// 5-pixel mark, and one with no width or height gets none.
void DrawMergeMark(CDC* dc, const CRect& object)
{
    POINT corner{object.right, object.top};
    dc->LPtoDP(&corner);
    CRect device(object);
    dc->LPtoDP(&device);
    device.NormalizeRect();
    const int size = std::min({kMergeMarkSize, device.Width(), device.Height()});
    if (size <= 0)
        return;
    // The saved state brings back the mapping mode and origins that MM_TEXT with zero origins
    // replaces, so the caller's logical mapping survives.
    const int saved = dc->SaveDC();
    dc->SetMapMode(MM_TEXT);
    dc->SetWindowOrg(0, 0);
    dc->SetViewportOrg(0, 0);
    const CRect mark(corner.x - size, corner.y, corner.x, corner.y + size);
    dc->FillSolidRect(&mark, RGB(255, 255, 0));
    CBrush frame(RGB(0, 0, 0));
    dc->FrameRect(&mark, &frame);
    dc->RestoreDC(saved);
}
} // namespace

// Flag 1 draws a dotted, hollow frame in the text colour over a transparent background, so the
// gaps between the dots show what lies beneath. Flag 8 adds the merge mark for a bound object
// unless flag 0x20 is set. Every selected object and mode is put back in reverse order.
void CTlObj::Draw(CDC* dc, UINT flags)
{
    const CRect rect = GetNormalRect();
    if (flags & 1)
    {
        CPen dotted(PS_DOT, 1, dc->GetTextColor());
        CPen* oldPen = dc->SelectObject(&dotted);
        CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
        const int oldMode = dc->SetBkMode(TRANSPARENT);
        dc->Rectangle(&rect);
        dc->SetBkMode(oldMode);
        dc->SelectObject(oldBrush);
        dc->SelectObject(oldPen);
    }
    if ((flags & 8) && !(flags & 0x20) && IsBound())
        DrawMergeMark(dc, rect);
}

void CTlObj::DrawShape(CDC* dc, const RECT& rect)
{
    dc->Rectangle(&rect);
}

// Shrinks the right and bottom edges by one device pixel, in logical units, when s_nAdjustDraw is
// at least 1 and the current pen is wider than one device pixel. If one pixel maps to 3 logical
// units, a rect 100 wide becomes 97.
CRect CTlObj::AdjustForPen(CDC* dc, const RECT& rect)
{
    CRect r = Normalized(rect);
    if (CTlPanel::s_nAdjustDraw < 1)
        return r;
    LOGPEN pen{};
    if (CPen* current = dc->GetCurrentPen())
        current->GetLogPen(&pen);
    SIZE width{pen.lopnWidth.x, pen.lopnWidth.x};
    dc->LPtoDP(&width);
    if (std::abs(width.cx) <= 1)
        return r;
    SIZE pixel{1, 1};
    dc->DPtoLP(&pixel);
    // The cut is capped at the width or height, so a rect thinner than a pixel ends at zero size
    // rather than turning inside out.
    r.right -= std::min<LONG>(std::abs(pixel.cx), r.Width());
    r.bottom -= std::min<LONG>(std::abs(pixel.cy), r.Height());
    return r;
}

// Returns false, so the caller draws normally, unless flag 0x40 is set and m_nROP is 9 or 8. It
// draws with black text on a white background using ROP 9, or ROP 12 when flag 0x100 is set and
// m_nROP is 8. Without flag 0x100 it draws a second pass on a black background with ROP 15. Then
// it restores the caller's ROP and colours.
bool CTlObj::DrawMasked(CDC* dc, UINT flags, const RECT& rect)
{
    if (!(flags & 0x40) || (m_nROP != 9 && m_nROP != 8))
        return false;
    const COLORREF oldText = dc->SetTextColor(0);
    const COLORREF oldBack = dc->SetBkColor(0xFFFFFF);
    const int oldRop = dc->SetROP2((flags & 0x100) && m_nROP == 8 ? 12 : 9);
    DrawShape(dc, rect);
    if (!(flags & 0x100))
    {
        dc->SetBkColor(0);
        dc->SetROP2(15);
        DrawShape(dc, rect);
    }
    dc->SetROP2(oldRop);
    dc->SetBkColor(oldBack);
    dc->SetTextColor(oldText);
    return true;
}
