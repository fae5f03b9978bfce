/*
 * Selects an object's drawing tools into a context and puts the context's own tools back
 * afterwards. Select saves the text colour, background colour and raster operation, picks colours
 * by the flags, and builds and selects a brush and, where supported, a pen, remembering the
 * objects they replaced. Restore reselects those objects and the saved state. Select calls Restore
 * first and the destructor calls it last, so one instance serves object after object.
 */
#include "objects/TlDrawTools.h"

#include "gdi/DC.h"
#include "gdi/GdiConstants.h"
#include "objects/PatternStrip.h"
#include "objects/TlObj.h"

namespace
{
constexpr int kWidenSteps[12] = {1, 2, 2, 2, 2, 1, 2, 1, 1, 1, 1, 1};
}

CTlDrawTools::~CTlDrawTools()
{
    Restore();
}

int CTlDrawTools::WidenedPenWidth(int width)
{
    const int step = width * 4 / 10;
    // Index is width*4/10 mod 12: width 5 gives index 2 and becomes 7, while widths 0 to 2 give
    // step 0 and stay as they are.
    return step > 0 ? width + kWidenSteps[step % 12] : width;
}

COLORREF CTlDrawTools::Inverted(COLORREF color)
{
    return RGB(static_cast<BYTE>(255 - GetRValue(color)), static_cast<BYTE>(255 - GetGValue(color)),
               static_cast<BYTE>(255 - GetBValue(color)));
}

bool CTlDrawTools::UsesLargePatterns(CDC* dc)
{
    return dc->IsPrinting() && dc->GetMapMode() == MM_ANISOTROPIC && dc->GetViewportExt().cx > 180;
}

void CTlDrawTools::Select(CDC* dc, const CTlObj& object, UINT flags, bool patterns)
{
    // Undoing a previous selection first keeps the saved state the context's own rather than the
    // last object's.
    Restore();
    m_pDC = dc;
    m_savedText = dc->GetTextColor();
    m_savedBack = dc->GetBkColor();
    m_savedRop = dc->GetROP2();

    // Operations 13 and 9 take the first branches below; every other operation takes the second.
    const bool copyLike = object.m_nROP == 13 || object.m_nROP == 9;
    COLORREF penColour = object.m_logpen.lopnColor;
    COLORREF brushColour = object.m_logbrush.lbColor;
    if (flags & kSingleColour)
    {
        // One colour: the context's own text and background colours. An
        // object that reverses what lies below draws in the background
        // colour, or, in the AND mode, in the text colour inverted.
        const bool andMode = (flags & kAndMode) != 0;
        dc->SetROP2(!copyLike && andMode ? 4 : 13);
        if (copyLike || andMode)
        {
            penColour = brushColour = m_savedText;
        }
        else
        {
            penColour = brushColour = m_savedBack;
            dc->SetBkColor(m_savedText);
        }
    }
    else
    {
        if (copyLike)
        {
            dc->SetTextColor(object.m_logbrush.lbColor);
            dc->SetBkColor(object.m_crBack);
        }
        else
        {
            dc->SetTextColor(object.m_crBack);
            dc->SetBkColor(object.m_logbrush.lbColor);
            if (patterns)
                penColour = Inverted(penColour);
        }
        // With patterns, operation 13 is used whatever the object's own operation is.
        dc->SetROP2(patterns ? 13 : object.m_nROP);
    }

    m_fillColour = brushColour;
    const DWORD style = object.m_logbrush.lbStyle;
    // There is no brush when the object takes no brush attributes or has style 1, 5 or 6.
    bool nullBrush =
        !object.SupportsAttributes(tlattr::kBrush) || style == 1 || style == 5 || style == 6;
    if (!nullBrush && style == 3)
    {
        // Pattern cells other than the first two are painted by the shapes
        // themselves.
        nullBrush = !(patterns && object.m_logbrush.lbHatch <= 1);
        if (!nullBrush)
            CPatternStrip::CreateBrush(m_brush, static_cast<int>(object.m_logbrush.lbHatch),
                                       UsesLargePatterns(dc));
    }
    else if (!nullBrush)
    {
        LOGBRUSH brush = object.m_logbrush;
        brush.lbColor = brushColour;
        m_brush.CreateBrushIndirect(&brush);
    }
    if (!nullBrush)
    {
        // Patterns line up with the object's far corner whatever is drawn.
        POINT corner{object.GetNormalRect().right, object.GetNormalRect().bottom};
        dc->LPtoDP(&corner);
        const CPoint origin = dc->GetViewportOrg();
        // Kept in 0 to 7 for negative sums too: a sum of -3 gives 5.
        dc->SetBrushOrg(((corner.x + origin.x) % 8 + 8) % 8, ((corner.y + origin.y) % 8 + 8) % 8);
    }
    m_pOldBrush = nullBrush ? dc->SelectStockObject(NULL_BRUSH)
                            : static_cast<CGdiObject*>(dc->SelectObject(&m_brush));
    m_brushSelected = true;

    if (object.SupportsAttributes(tlattr::kPen))
    {
        LOGPEN pen = object.m_logpen;
        pen.lopnColor = penColour;
        if (flags & kWidenPen)
            pen.lopnWidth.x = pen.lopnWidth.y = WidenedPenWidth(pen.lopnWidth.x);
        m_pen.CreatePenIndirect(&pen);
        m_pOldPen = dc->SelectObject(&m_pen);
        m_penSelected = true;
    }
}

void CTlDrawTools::Restore()
{
    if (m_pDC == nullptr)
        return;
    // Only what Select replaced is reselected; a pen is put back only if one was selected.
    if (m_brushSelected && m_pOldBrush)
        m_pDC->SelectObject(m_pOldBrush);
    if (m_penSelected && m_pOldPen)
        m_pDC->SelectObject(m_pOldPen);
    m_pDC->SetTextColor(m_savedText);
    m_pDC->SetBkColor(m_savedBack);
    m_pDC->SetROP2(m_savedRop);
    // Cleared so that a second Restore, as from the destructor, does nothing.
    m_pDC = nullptr;
    m_brushSelected = m_penSelected = false;
    m_pOldBrush = nullptr;
    m_pOldPen = nullptr;
}
