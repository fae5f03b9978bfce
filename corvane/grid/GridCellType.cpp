/*
 * Draws and measures cells of the normal type. OnDraw sends printing to OnPrintDraw; on screen it
 * first checks whether an empty cell should show text running on from a cell to its left, using
 * GetOverlapOffset. Every path goes through DrawBorder, which shrinks the rectangle by the lines
 * it draws, then DrawText, which fills the background, places any bitmap and writes the text.
 * m_printScale is state shared by the drawing methods: DrawScaled sets it for one OnDraw call so
 * margins, bitmap sizes and overlap offsets follow the target size, then puts it back. GetBestSize
 * reports the size a cell's content needs, and GetOverlapOffset relies on it.
 */
#include "grid/GridCellType.h"

#include "gdi/Bitmap.h"
#include "gdi/Brush.h"
#include "gdi/DC.h"
#include "gdi/Font.h"
#include "gdi/GdiConstants.h"
#include "gdi/Pen.h"
#include "gdi/SysColors.h"
#include "grid/GridCell.h"
#include "grid/GridCtrl.h"

#include <algorithm>

namespace
{
// Sixteen-byte identifier handed out by GetId; its static storage keeps the returned pointer valid
// for the program's life.
const BYTE kNormalId[16] = {0xC1, 0x05, 0xA7, 0x78, 0xE9, 0xF3, 0xD0, 0x11,
                            0x9C, 0x7B, 0x00, 0x80, 0xC8, 0x3F, 0x71, 0x2F};
}

const BYTE* CGridCellType::GetId() const
{
    return kNormalId;
}

// Shows the label instead of the value when the type is in label mode or the cell's style has
// GCT_LABELTEXT. A null result becomes "", so callers may test *text without a null check.
const char* CGridCellType::CellText(CGridCell* cell)
{
    const char* text = nullptr;
    if (m_labelTextMode || (cell->GetCellTypeEx() & GCT_LABELTEXT))
        text = cell->GetLabelText();
    else
        text = cell->GetText();
    return text ? text : "";
}

// Every condition must hold: the sheet's overlap switch is on, this type allows overlap, the
// cell's style value is exactly 0 (any style bit, wrap included, blocks it), there is no join, and
// alignment is explicitly set in the mask with the left bit on.
bool CGridCellType::CanOverlap(CGridCell* cell) const
{
    if (!m_grid || !m_grid->GetSheet()->m_textOverlap || !m_textOverlapAllowed)
        return false;
    if (cell->GetCellTypeEx() != 0 || cell->IsPropertySet(GCP_JOIN))
        return false;
    return cell->IsPropertySet(GCP_ALIGNMENT) && (cell->GetAlignment() & GALIGN_LEFT);
}

void CGridCellType::OnDraw(CDC* dc, RECT* rect, int column, long row, CGridCell* cell, int selected,
                           int current)
{
    if (dc->IsPrinting())
    {
        OnPrintDraw(dc, rect, column, row, cell, selected, current);
        return;
    }
    CRect inner;
    // Negative indices, such as the -1/-1 heading DrawScaled passes, skip the overlap logic
    // entirely.
    if (column >= 0 && row >= 0 && CanOverlap(cell))
    {
        const char* text = cell->GetText();
        if (text && *text)
        {
            // The cell to the right may show text running on from here.
            if (column + 1 < m_grid->GetNumberCols())
                m_grid->RedrawCell(column + 1, row);
        }
        else
        {
            // An empty cell looks left for a cell whose text runs into it; a negative offset means
            // one was found.
            int from = column;
            int offset = GetOverlapOffset(dc, column, row, &from, cell);
            if (offset < 0)
            {
                // This cell's border is kept, but the text and colours come from the source cell,
                // shifted left by the offset so the visible slice lines up with the text in the
                // cells before it.
                DrawBorder(dc, rect, &inner, cell);
                CGridCell source;
                m_grid->GetCellIndirect(from, row, &source);
                DrawText(dc, &inner, offset, from, row, &source, selected, current);
                // The run may go on past this cell as well.
                if (column + 1 < m_grid->GetNumberCols())
                    m_grid->RedrawCell(column + 1, row);
                return;
            }
        }
    }
    DrawBorder(dc, rect, &inner, cell);
    DrawText(dc, &inner, 0, column, row, cell, selected, current);
}

// Selected and current are passed as 0, so printed cells never show highlight colours.
void CGridCellType::OnPrintDraw(CDC* dc, RECT* rect, int column, long row, CGridCell* cell,
                                int selected, int current)
{
    CRect inner;
    DrawBorder(dc, rect, &inner, cell);
    DrawText(dc, &inner, 0, column, row, cell, 0, 0);
}

// Returns 0 when nothing runs into this cell; otherwise it returns minus the width between the
// source cell and this one, and stores the source column in overlapColumn. Example: the source is
// column 2 (width 50), column 3 is 40 wide, and this is column 4, so sum = 90. A best width of 120
// gives -90; a best width of 80 runs past column 2 but ends before column 4, so the result is 0.
int CGridCellType::GetOverlapOffset(CDC* dc, int column, long row, int* overlapColumn,
                                    CGridCell* cell)
{
    if (!m_grid || !m_grid->GetSheet()->m_textOverlap)
        return 0;
    CGridDataSource* source = m_grid->GetSheet()->m_defaultSource;
    int filled = m_grid->GetColDataSourceCol(column);
    // Only a 0 return counts as success; filled then holds a data-source column, not a grid
    // column.
    if (!source || source->PreviousFilledCell(&filled, row) != 0)
        return 0;
    // The source answers in its own columns; find the grid column showing it.
    int gridColumn = -1;
    // Searches leftward, so the nearest grid column that shows that source column is used.
    for (int c = column - 1; c >= 0; --c)
        if (m_grid->GetColDataSourceCol(c) == filled)
        {
            gridColumn = c;
            break;
        }
    if (gridColumn < 0)
        return 0;
    CGridCell other;
    m_grid->GetCellIndirect(gridColumn, row, &other);
    CGridCellType* type = m_grid->GetCellType(other.GetCellType());
    if (!type->m_textOverlapAllowed || !type->CanOverlap(&other))
        return 0;
    // The column width and row height are passed in as hints: GetBestSize uses cy to scale a
    // bitmap and cx as the wrap width.
    CSize best(m_grid->GetColWidth(gridColumn), m_grid->GetRowHeight(row));
    type->GetBestSize(dc, &best, &other);
    if (best.cx <= m_grid->GetColWidth(gridColumn))
        return 0;
    int sum = 0;
    for (int c = gridColumn; c < column; ++c)
        sum += m_grid->GetColWidth(c);
    if (best.cx <= sum)
        return 0;
    *overlapColumn = gridColumn;
    // sum is in screen widths; multiplying by m_printScale keeps the shift correct while
    // DrawScaled has changed the scale.
    return static_cast<int>(-sum * m_printScale);
}

void CGridCellType::DrawBackground(CDC* dc, RECT* rect, COLORREF backColor, int column, long row,
                                   CGridCell* cell, int selected, int current)
{
    // Transparent mode is set so the text drawn afterwards does not paint its own background over
    // this fill.
    dc->FillSolidRect(rect, backColor);
    dc->SetBkMode(TRANSPARENT);
}

// inner starts equal to rect and loses on each side the width of the lines drawn there; with no
// border and no default lines it stays equal to rect.
void CGridCellType::DrawBorder(CDC* dc, RECT* rect, RECT* inner, CGridCell* cell)
{
    *inner = *rect;
    int border = cell->GetBorder();
    bool defaults = m_grid && m_grid->GetSheet()->m_defaultBorders;
    if (border == 0 && !defaults)
        return;
    CPen* pen = cell->GetBorderPen();
    if (!pen && m_grid)
        pen = &m_grid->GetSheet()->m_gridLinePen;
    CRect r(*rect);
    CPen* old = pen ? dc->SelectObject(pen) : nullptr;
    auto line = [dc](int x1, int y1, int x2, int y2)
    {
        dc->MoveTo(x1, y1);
        dc->LineTo(x2, y2);
    };
    int left = 0, top = 0, right = 0, bottom = 0;
    // Sunken draws the top-left in the shadow pen and the bottom-right in the highlight pen;
    // raised swaps them. Each side is one pixel wide.
    if (border & (GBORDER_SUNKEN | GBORDER_RAISED))
    {
        CPen* first = m_grid ? m_grid->GetShadowPen() : pen;
        CPen* second = m_grid ? m_grid->GetHighlightPen() : pen;
        if (border & GBORDER_RAISED)
            std::swap(first, second);
        dc->SelectObject(first);
        line(r.left, r.bottom - 1, r.left, r.top);
        line(r.left, r.top, r.right - 1, r.top);
        dc->SelectObject(second);
        line(r.right - 1, r.top, r.right - 1, r.bottom - 1);
        // Ends at left - 1 because LineTo leaves out its end point, so the pixel at r.left is
        // still covered.
        line(r.right - 1, r.bottom - 1, r.left - 1, r.bottom - 1);
        left = top = right = bottom = 1;
    }
    else
    {
        // Default grid lines take the right and bottom pixel, so neighbouring cells do not double
        // them.
        if (defaults)
        {
            // The grid's own lines, whatever pen the cell's sides have.
            dc->SelectObject(&m_grid->GetSheet()->m_gridLinePen);
            line(r.right - 1, r.top, r.right - 1, r.bottom);
            line(r.left, r.bottom - 1, r.right, r.bottom - 1);
            right = bottom = 1;
        }
        if (pen)
            dc->SelectObject(pen);
        // Draws width parallel lines stepping inward on each chosen side and records the widest
        // width per side for the inner rectangle.
        auto sides = [&](int bits, int width)
        {
            for (int i = 0; i < width; ++i)
            {
                if (bits & GBORDER_LEFT)
                    line(r.left + i, r.top, r.left + i, r.bottom);
                if (bits & GBORDER_TOP)
                    line(r.left, r.top + i, r.right, r.top + i);
                if (bits & GBORDER_RIGHT)
                    line(r.right - 1 - i, r.top, r.right - 1 - i, r.bottom);
                if (bits & GBORDER_BOTTOM)
                    line(r.left, r.bottom - 1 - i, r.right, r.bottom - 1 - i);
            }
            if (bits & GBORDER_LEFT)
                left = std::max(left, width);
            if (bits & GBORDER_TOP)
                top = std::max(top, width);
            if (bits & GBORDER_RIGHT)
                right = std::max(right, width);
            if (bits & GBORDER_BOTTOM)
                bottom = std::max(bottom, width);
        };
        // The border value packs three nibbles of side bits: bits 0-3 draw one pixel, 4-7 two and
        // 8-11 three. Example: 0x24 gives the right side 1 pixel (low nibble 4) and the top 2
        // pixels (second nibble 2), so inner.top grows by 2 and inner.right shrinks by 1.
        sides(border & 0xF, 1);
        sides((border >> 4) & 0xF, 2);
        sides((border >> 8) & 0xF, 3);
    }
    if (old)
        dc->SelectObject(old);
    inner->left += left;
    inner->top += top;
    inner->right -= right;
    inner->bottom -= bottom;
}

// Returns the width the bitmap used, margins included, so DrawText can move the text right; 0 when
// there is no usable bitmap. Example at scale 1: a 32x32 bitmap in a 20-high rect has margin 2 and
// room 16, shrinks to 16x16, and the method returns 20.
int CGridCellType::DrawBitmap(CDC* dc, CBitmap* bitmap, RECT* rect, COLORREF backColor)
{
    BITMAP info{};
    if (!bitmap || !bitmap->GetBitmap(&info) || info.bmWidth <= 0 || info.bmHeight <= 0)
        return 0;
    CRect r(*rect);
    // On paper the picture and its margins grow with the print scale.
    const double scale = dc->IsPrinting() ? m_printScale : 1.0;
    const int margin = std::max(1, static_cast<int>(2 * scale));
    int width = static_cast<int>(info.bmWidth * scale);
    int height = static_cast<int>(info.bmHeight * scale);
    int room = r.Height() - 2 * margin;
    if (height > room && room > 0)
    {
        width = width * room / std::max(1, height);
        height = room;
    }
    width = std::min(width, std::max(0, r.Width() - margin));
    // Centred vertically in the rectangle.
    int top = r.top + (r.Height() - height) / 2;
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap* old = memory.SelectObject(bitmap);
    dc->StretchBlt(r.left + margin, top, width, height, &memory, 0, 0, info.bmWidth, info.bmHeight,
                   SRCCOPY);
    memory.SelectObject(old);
    return width + 2 * margin;
}

void CGridCellType::DrawText(CDC* dc, RECT* rect, int offset, int column, long row, CGridCell* cell,
                             int selected, int current)
{
    CGridSheet* sheet = m_grid ? m_grid->GetSheet() : nullptr;
    int style = cell->GetCellTypeEx();
    COLORREF text = cell->GetTextColor();
    COLORREF back = cell->GetBackColor();
    // The current cell is drawn highlighted by the current-cell style, and
    // in highlight-row mode by the highlight-row value SetHighlightRow set.
    bool highlight = selected || (current && sheet &&
                                  ((sheet->m_currentCellHighlight & 2) ||
                                   (sheet->m_highlightRow && sheet->m_highlightRowValue)));
    // The disabled grey replaces only the text colour; the background keeps the normal colour even
    // when the cell is highlighted.
    if (style & GCT_DISABLED)
        text = RGB(140, 140, 140);
    else if (highlight)
    {
        text = cell->GetHighlightTextColor();
        back = cell->GetHighlightBackColor();
    }
    DrawBackground(dc, rect, back, column, row, cell, selected, current);
    CRect r(*rect);
    if (CBitmap* bitmap = cell->GetBitmap())
        r.left += DrawBitmap(dc, bitmap, rect, back);
    const char* value = CellText(cell);
    // An empty text still gets its background and bitmap drawn.
    if (!*value)
        return;
    CFont* font = cell->GetFont();
    if (!font && sheet)
        font = sheet->m_defaultFont;
    CFont* oldFont = font ? dc->SelectObject(font) : nullptr;
    dc->SetTextColor(text);
    dc->SetBkMode(TRANSPARENT);
    // Without a grid the margin is 4; in both cases it is scaled with m_printScale.
    int margin = static_cast<int>((sheet ? sheet->m_textMargin : 4) * m_printScale);
    int alignment = cell->GetAlignment();
    UINT format = DT_NOPREFIX;
    // Centre wins over right. Left-aligned text also takes the offset, which is negative for
    // overlap text and pulls it left into the previous columns.
    if (alignment & GALIGN_CENTER)
        format |= DT_CENTER;
    else if (alignment & GALIGN_RIGHT)
    {
        format |= DT_RIGHT;
        r.right -= margin;
    }
    else
        r.left += margin + offset;
    // Clipping to the whole cell rectangle keeps overlapped text and DT_NOCLIP output inside this
    // cell; RestoreDC undoes it.
    int saved = dc->SaveDC();
    dc->IntersectClipRect(rect);
    if (style & GCT_WORDWRAP)
    {
        // Built from rect rather than r, so neither the bitmap shift nor the single-line margins
        // apply, and the vertical alignment bits are ignored.
        CRect wrap(*rect);
        wrap.DeflateRect(margin, 1);
        if (offset)
            wrap.left += offset;
        dc->DrawText(value, -1, wrap,
                     (format & (DT_CENTER | DT_RIGHT)) | DT_WORDBREAK | DT_NOPREFIX |
                         DT_EDITCONTROL);
    }
    else
    {
        format |= DT_SINGLELINE;
        if (style & GCT_ELLIPSIS)
            format |= DT_END_ELLIPSIS;
        // VCENTER comes first; bottom text is lifted 1 pixel and top text dropped 1 pixel.
        if (alignment & GALIGN_VCENTER)
            format |= DT_VCENTER;
        else if (alignment & GALIGN_BOTTOM)
        {
            format |= DT_BOTTOM;
            r.bottom -= 1;
        }
        else
            r.top += 1;
        dc->DrawText(value, -1, r, format | DT_NOCLIP);
    }
    dc->RestoreDC(saved);
    if (oldFont)
        dc->SelectObject(oldFont);
}

// Draws the cell into any rectangle by comparing its height with the cell's on-screen height.
// Example: a row 20 high drawn into a 60-high rect gives scale 3, so a font height of -12 becomes
// -36. A joined origin cell sums the heights from row to row + joinRows.
void CGridCellType::DrawScaled(CDC* dc, RECT* rect, int column, long row, CGridCell* cell)
{
    double height = 0;
    if (m_grid)
    {
        int joinOrigin, joinColumns, joinRows;
        if (column == -1 && row == -1)
            height = m_grid->GetTopHeadingHeight() / std::max(1, m_grid->GetTopHeadingRows()) *
                     static_cast<double>(m_grid->GetTopHeadingRows());
        else if (cell->GetJoinInfo(&joinOrigin, &joinColumns, &joinRows) == 0 && joinOrigin)
        {
            for (long r = row; r <= row + joinRows; ++r)
                height += m_grid->GetRowHeight(r);
        }
        else
        {
            int h = 0;
            m_grid->GetRowHeight(row, &h);
            height = h;
        }
    }
    double scale = height > 0 ? (rect->bottom - rect->top) / height : 1.0;
    double oldScale = m_printScale;
    // Set before OnDraw so margins, bitmap sizes and overlap offsets use the scale; restored
    // afterwards for later normal drawing.
    m_printScale = scale;
    CFont* base = cell->GetFont();
    if (!base && m_grid)
        base = m_grid->GetDefFont();
    CFont scaled;
    LOGFONT lf{};
    if (base && base->GetLogFont(&lf))
    {
        lf.lfHeight = static_cast<LONG>(lf.lfHeight * scale);
        lf.lfWidth = static_cast<LONG>(lf.lfWidth * scale);
        scaled.CreateFontIndirect(&lf);
        // The cell points at a local font only for the duration of OnDraw and is reset to the base
        // font before scaled is destroyed.
        cell->SetFont(&scaled);
    }
    OnDraw(dc, rect, column, row, cell, 0, 0);
    if (base)
        cell->SetFont(base);
    m_printScale = oldScale;
}

// On entry size holds hints (cy scales the bitmap width, cx sets the wrap width). On exit it holds
// bitmap width + text width + 6 by text height + 2. Example: a 16x16 bitmap with a cy hint of 20
// adds 20.
void CGridCellType::GetBestSize(CDC* dc, CSize* size, CGridCell* cell)
{
    CFont* font = cell->GetFont();
    if (!font && m_grid)
        font = m_grid->GetDefFont();
    CFont* old = font ? dc->SelectObject(font) : nullptr;
    int bitmapWidth = 0;
    BITMAP info{};
    if (CBitmap* bitmap = cell->GetBitmap(); bitmap && bitmap->GetBitmap(&info) && info.bmHeight)
        bitmapWidth = info.bmWidth * std::max(1L, static_cast<long>(size->cy)) / info.bmHeight;
    const char* text = CellText(cell);
    int style = cell->GetCellTypeEx();
    CSize extent(0, 0);
    // Style 0 or single-line is measured as one line; an empty text takes the height of "X", so
    // empty cells still need a line's height.
    if (style == 0 || (style & GCT_SINGLELINE))
    {
        extent = dc->GetTextExtent(text);
        if (!*text)
            extent.cy = dc->GetTextExtent("X").cy;
    }
    else
    {
        // Other styles measure wrapped text at the hinted width, and DT_CALCRECT grows the
        // rectangle's height to fit.
        CRect calc(0, 0, std::max(1L, static_cast<long>(size->cx)), 0);
        UINT format = DT_CALCRECT | DT_NOPREFIX | DT_WORDBREAK;
        if (style & GCT_ELLIPSIS)
            format |= DT_END_ELLIPSIS;
        dc->DrawText(text, -1, calc, format);
        extent = CSize(calc.Width(), calc.Height());
    }
    if (old)
        dc->SelectObject(old);
    size->cx = bitmapWidth + extent.cx + 6;
    size->cy = extent.cy + 2;
}

// Forwards to the grid; returns 1 when the type is not attached to a grid.
int CGridCellType::Notify(int typeIndex, int column, long row, long message, long parameter)
{
    return m_grid ? m_grid->OnCellTypeNotify(typeIndex, column, row, message, parameter) : 1;
}
