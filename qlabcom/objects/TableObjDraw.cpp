/*
 * Draws a table in two passes over its cells. Draw first rescales the edges and, while the table
 * still waits for its data, frames it in a halftone. It then fills each cell through FillCell and
 * strokes its sides through DrawCellLines, which chooses between filled bars and pen lines by the
 * line's width on the device. A second pass draws the cells' contents, and the base class draws
 * last.
 */
#include "objects/TableObj.h"

#include "gdi/Bitmap.h"

#include "gdi/Brush.h"
#include "gdi/DC.h"
#include "gdi/Pen.h"
#include "gdi/Rgn.h"
#include "objects/PatternStrip.h"
#include "objects/PicturePattern.h"
#include "objects/TlDrawTools.h"

#include <cstdlib>

void CTableObj::DrawCellLines(CDC* dc, const CRect& cell, int width, COLORREF colour,
                              bool widenThin) const
{
    // The pen width is converted to device units, so a line counts as wide only where it covers
    // more than 7 device pixels at the current mapping.
    SIZE device{width, width};
    dc->LPtoDP(&device);
    if (std::abs(device.cx) > 7)
    {
        // Wide lines as bars of the pen's width centred on the lines.
        CBrush bar(colour);
        // Each bar is `width` thick, starting `half` before the line. With width 9 and cell.top
        // 100, half is 4 and the top bar runs from 96 to 105, so an odd width puts the extra unit
        // after the line.
        const int half = width / 2;
        const CRect bars[4] = {
            {cell.left - half, cell.top - half, cell.right + width - half, cell.top + width - half},
            {cell.left - half, cell.bottom - half, cell.right + width - half,
             cell.bottom + width - half},
            {cell.left - half, cell.top - half, cell.left + width - half,
             cell.bottom + width - half},
            {cell.right - half, cell.top - half, cell.right + width - half,
             cell.bottom + width - half},
        };
        // Each cell paints all four sides, so a line shared with a neighbour is painted twice in
        // the same place.
        for (const CRect& b : bars)
            dc->FillRect(&b, &bar);
        return;
    }
    // Thin lines on a printer that rounds them away (the caller's flag
    // 0x800) get one unit more and are stroked as paths, whose width the
    // device does not round down.
    const bool widen = widenThin && width <= 5;
    if (widen)
        ++width;
    CPen pen;
    // Width 0 makes a cosmetic one-pixel pen. The square end caps on wider pens reach half a width
    // past each end, which closes the corners.
    if (width <= 1)
    {
        pen.CreatePen(PS_SOLID, 0, colour);
    }
    else
    {
        const LOGBRUSH brush{BS_SOLID, colour, 0};
        pen.CreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_SQUARE, width, &brush);
    }
    CPen* old = dc->SelectObject(&pen);
    // Draws two parallel segments; when widened, both go into one path and are stroked together.
    const auto pair = [dc, widen](POINT a, POINT b, POINT c, POINT d)
    {
        if (widen)
            dc->BeginPath();
        dc->MoveTo(a);
        dc->LineTo(b);
        dc->MoveTo(c);
        dc->LineTo(d);
        if (widen)
        {
            dc->EndPath();
            dc->StrokePath();
        }
    };
    pair({cell.left, cell.top}, {cell.right, cell.top}, {cell.left, cell.bottom},
         {cell.right, cell.bottom});
    pair({cell.left, cell.top}, {cell.left, cell.bottom}, {cell.right, cell.top},
         {cell.right, cell.bottom});
    // The old pen is put back before `pen` goes out of scope.
    dc->SelectObject(old);
}

void CTableObj::FillCell(CDC* dc, const CRect& cell, const LOGBRUSH& own) const
{
    // A cell's own fill wins only as a style-3 pattern or a picture. Otherwise the table's brush
    // is used, and for that brush a solid style also counts.
    const bool ownFill = own.lbStyle == 3 || CPicturePattern::IsPictureBrush(own);
    const LOGBRUSH& fill = ownFill ? own : m_logbrush;
    if (!ownFill && fill.lbStyle != 3 && fill.lbStyle != BS_SOLID &&
        !CPicturePattern::IsPictureBrush(fill))
        return;
    CRgn region;
    // The region is built in device coordinates, normalised because the mapping may flip the y
    // axis.
    CRect device(cell);
    dc->LPtoDP(&device);
    device.NormalizeRect();
    region.CreateRectRgnIndirect(&device);
    if (CPicturePattern::IsPictureBrush(fill))
    {
        // The picture is laid from the table's corner, so that it moves
        // with the table and runs on from cell to cell.
        CRect table = GetNormalRect();
        dc->LPtoDP(&table);
        table.NormalizeRect();
        CPicturePattern::FillRegion(dc, &region, fill, table.BottomRight());
    }
    else if (fill.lbStyle == 3)
    {
        // Only a cell's own pattern sets the text colour to its colour, restoring it afterwards;
        // the table's pattern draws with whatever text colour is selected.
        const COLORREF oldText = ownFill ? dc->SetTextColor(fill.lbColor) : 0;
        CPatternStrip::FillRegion(dc, &region, static_cast<int>(fill.lbHatch));
        if (ownFill)
            dc->SetTextColor(oldText);
    }
    else if (CBrush* brush = dc->GetCurrentBrush())
    {
        // Uses the brush the draw tools selected in Draw before the cells are filled.
        dc->FillRgn(&region, brush);
    }
}

void CTableObj::Draw(CDC* dc, UINT flags)
{
    // The rectangle may have moved or turned since the last layout.
    ScaleEdges();
    if (QueryState(23) && !(flags & 0x20))
    {
        // Still waiting for its data: a halftone frame two pixels wide just
        // outside.
        CRect device = GetNormalRect();
        dc->LPtoDP(&device);
        device.NormalizeRect();
        device.InflateRect(2, 2);
        // Drawing in MM_TEXT with zero origins lets the frame be drawn in plain pixels; RestoreDC
        // brings back the caller's mapping.
        const int saved = dc->SaveDC();
        dc->SetMapMode(MM_TEXT);
        dc->SetWindowOrg(0, 0);
        dc->SetViewportOrg(0, 0);
        dc->SetTextColor(RGB(0, 0, 0));
        dc->SetBkColor(RGB(255, 255, 255));
        // Every other pixel, in rows padded to 16 bits.
        static const WORD kChecker[8] = {0x5555, 0xAAAA, 0x5555, 0xAAAA,
                                         0x5555, 0xAAAA, 0x5555, 0xAAAA};
        BYTE bits[16];
        for (int row = 0; row < 8; ++row)
        {
            // High byte first, as the monochrome bitmap reads each row.
            bits[row * 2] = static_cast<BYTE>(kChecker[row] >> 8);
            bits[row * 2 + 1] = static_cast<BYTE>(kChecker[row]);
        }
        CBitmap pattern;
        CBrush halftone;
        if (pattern.CreateBitmap(8, 8, 1, 1, bits) && halftone.CreatePatternBrush(&pattern))
        {
            // Two one-pixel frames, one inside the other, give the two-pixel width.
            dc->FrameRect(&device, &halftone);
            device.DeflateRect(1, 1);
            dc->FrameRect(&device, &halftone);
        }
        dc->RestoreDC(saved);
    }
    {
        CTlDrawTools tools;
        tools.Select(dc, *this, flags, true);
        LOGPEN pen{};
        if (CPen* current = dc->GetCurrentPen())
            current->GetLogPen(&pen);
        // With a null pen the lines are still shown in grey on screen. Grey 128 is chosen when any
        // channel of the background is 192, so the lines stay visible, and they are left out when
        // printing or when flag 0x10000 is set.
        const bool nullPen = m_logpen.lopnStyle == PS_NULL;
        const bool printing = dc->IsPrinting() || (flags & 0x10000);
        COLORREF lineColour = pen.lopnColor;
        if (nullPen)
        {
            const COLORREF back = dc->GetBkColor();
            const bool any192 =
                GetRValue(back) == 192 || GetGValue(back) == 192 || GetBValue(back) == 192;
            lineColour = any192 ? RGB(128, 128, 128) : RGB(192, 192, 192);
        }
        const bool lines = !nullPen || !printing;
        const bool widenThin = dc->IsPrinting() && (flags & 0x800);
        for (const auto& cell : m_cells)
        {
            const CRect r = GetCellRect(*cell);
            // The fill comes before the lines so the lines lie on top of it.
            FillCell(dc, r, cell->m_fill);
            if (lines)
                DrawCellLines(dc, r, m_logpen.lopnWidth.x, lineColour, widenThin);
        }
    }
    // Contents come after every fill and line, so no later cell covers them.
    for (const auto& cell : m_cells)
    {
        CTlObj* content = cell->m_pContent.get();
        if (content == nullptr)
            continue;
        // Under flag 0x10000, only contents whose QueryState(30) answers 0 or 4 are drawn.
        if (flags & 0x10000)
        {
            const int kind = content->QueryState(30);
            if (kind != 0 && kind != 4)
                continue;
        }
        content->Draw(dc, flags & ~UINT{1});
    }
    CTlObj::Draw(dc, flags);
}
