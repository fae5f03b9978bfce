/*
 * Implements the grid control as a list of sheets with one current sheet, m_sheet. Each sheet
 * holds its own column info, row heights, headings, defaults, selection and memory source; fonts,
 * cell types, data-source slots, pens and the print helper are shared by all sheets. Most setters
 * change the current sheet, then recompute derived values through CGridLayout (locked widths,
 * maximum top row and left column) and repaint through m_windows. Repainting depends on m_repaint
 * and on the sheet's m_paintingEnabled, which OnAttached switches on for the first sheet. Cells
 * are read either raw from the column's data source (GetCell) or merged with heading, column and
 * style defaults (GetCellIndirect), and SetCell writes them back at the mapped source column.
 */
#include "grid/GridCtrl.h"

#include "gdi/DC.h"
#include "gdi/Font.h"
#include "gdi/GdiConstants.h"
#include "gdi/ImageDC.h"
#include "gdi/SysColors.h"
#include "grid/GridLayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The first sheet exists from construction, and m_sheet points at it. The four built-in cell types
// are registered in this order. Sixteen empty source slots are reserved; AddDataSource never hands
// out slot 0, because index 0 means the sheet's memory source.
CGridCtrl::CGridCtrl() : m_print(this)
{
    m_sheets.push_back(std::make_unique<CGridSheet>(this));
    m_sheet = m_sheets.front().get();
    m_highlightPen.CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    m_shadowPen.CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    CGridCellType* builtIn[] = {&m_normalType, &m_dropListType, &m_checkBoxType, &m_arrowType};
    for (CGridCellType* type : builtIn)
        AddCellType(type);
    m_sources.resize(16, nullptr);
}

CGridCtrl::~CGridCtrl() = default;

// Registers the dialog font as the default, and a copy 200 weight units heavier as the heading
// font; AddFont returns the existing index for an identical font. The setup hooks then run for the
// grid and for sheet 0, painting is switched on, and the first layout is done.
int CGridCtrl::OnAttached(CFont* dialogFont)
{
    if (dialogFont)
    {
        LOGFONT lf{};
        dialogFont->GetLogFont(&lf);
        int index =
            AddFont(lf.lfHeight, lf.lfWidth, lf.lfEscapement, lf.lfOrientation, lf.lfWeight,
                    lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut, lf.lfCharSet, lf.lfOutPrecision,
                    lf.lfClipPrecision, lf.lfQuality, lf.lfPitchAndFamily, lf.lfFaceName);
        SetDefFontByIndex(index);
        int bold =
            AddFont(lf.lfHeight, lf.lfWidth, lf.lfEscapement, lf.lfOrientation, lf.lfWeight + 200,
                    lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut, lf.lfCharSet, lf.lfOutPrecision,
                    lf.lfClipPrecision, lf.lfQuality, lf.lfPitchAndFamily, lf.lfFaceName);
        m_sheet->m_headingDefault.SetFont(GetFont(bold));
    }
    OnGridSetup();
    OnSheetSetup(0);
    m_sheet->m_paintingEnabled = true;
    Layout();
    return 1;
}

// Sheets still using the previous built-in edit windows move to the new ones, while sheets given
// their own windows keep them. Sheets created later by SetSheetCount take the built-ins stored
// here.
void CGridCtrl::SetEditWindows(CGridEditWindow* edit, CGridEditWindow* masked)
{
    for (const std::unique_ptr<CGridSheet>& sheet : m_sheets)
    {
        if (sheet->m_editWindow == m_builtInEdit)
            sheet->m_editWindow = edit;
        if (sheet->m_maskedEditWindow == m_builtInMaskedEdit)
            sheet->m_maskedEditWindow = masked;
    }
    m_builtInEdit = edit;
    m_builtInMaskedEdit = masked;
}

// Negative sizes clamp to 0. Repainting is held off while Layout runs, so Layout does not
// invalidate; one invalidate follows here if repainting was on.
void CGridCtrl::SetClientSize(int width, int height)
{
    m_clientWidth = std::max(0, width);
    m_clientHeight = std::max(0, height);
    bool repaint = m_repaint;
    m_repaint = false;
    Layout();
    m_repaint = repaint;
    if (m_windows && m_repaint && m_sheet->m_paintingEnabled)
        m_windows->Invalidate(0);
}

int CGridCtrl::EnableUpdate(int flag)
{
    // Only records the flag; turning it on repaints nothing by itself.
    m_repaint = flag != 0;
    return 0;
}

int CGridCtrl::SetCellAreaMode(int mode)
{
    return m_windows != nullptr ? m_windows->SetAreaBufferMode(mode) : 0;
}

void CGridCtrl::RedrawAll()
{
    if (m_windows && m_repaint)
    {
        UpdateScrollBars();
        m_windows->Invalidate(0);
    }
}

// Splits the area width into one block per shown column, for right-to-left display. "from" is the
// column's left-to-right offset, "to" is its mirrored offset, and the content inside a column is
// not reversed. Width 100 with columns 30, 50 and 40 gives {0,70,30}, {30,20,50} and {80,0,20},
// the last cut to the 20 pixels left. If the columns end before the width, one block covers the
// rest.
std::vector<CGridCtrl::MirrorBlock> CGridCtrl::MirrorBlocks(int width) const
{
    std::vector<MirrorBlock> blocks;
    int position = 0;
    m_sheet->WalkShown(true,
                       [&](long, int size)
                       {
                           int shown = std::min(size, width - position);
                           blocks.push_back({position, width - position - shown, shown});
                           position += size;
                           return position < width;
                       });
    if (position < width)
        blocks.push_back({position, 0, width - position});
    return blocks;
}

// Outside the area the plain mirror width-1-x applies. Inside, the block whose mirrored span holds
// x gives the left-to-right x: in the example above, x=75 lies in the block starting at 70 and
// maps to 0+5 = 5.
int CGridCtrl::MirrorX(int x, int width) const
{
    if (x < 0 || x >= width)
        return width - 1 - x;
    for (const MirrorBlock& block : MirrorBlocks(width))
        if (x >= block.to && x < block.to + block.width)
            return block.from + (x - block.to);
    return x;
}

// Inverse of MirrorX: with the same blocks, x=5 maps to 70+5 = 75. Points in no block take the
// plain mirror.
int CGridCtrl::WindowX(int x, int width) const
{
    for (const MirrorBlock& block : MirrorBlocks(width))
        if (x >= block.from && x < block.from + block.width)
            return block.to + (x - block.from);
    return width - 1 - x;
}

int CGridCtrl::SetRightToLeft(int flag)
{
    // Returns 1 when the flag already matches and nothing is done, and 0 after a change.
    if (m_rightToLeft == (flag != 0))
        return 1;
    m_rightToLeft = flag != 0;
    if (m_windows)
    {
        m_windows->SetRightToLeft(m_rightToLeft);
        m_windows->Invalidate(0);
    }
    return 0;
}

// Size and shape ------------------------------------------------------------

int CGridCtrl::SetNumberCols(int count, int redraw)
{
    // Counts below 0 or above 32000 are refused with 1.
    if (count < 0 || count > 32000)
        return 1;
    CGridSheet& s = *m_sheet;
    // At least one column stays unlocked: with 5 locked and the count cut to 5, 4 stay locked.
    if (s.m_lockCols >= count)
        s.m_lockCols = std::max(0, count - 1);
    std::size_t old = s.m_colInfo.size();
    // Shrinking drops the trailing column info. Each new column gets the sheet's default width and
    // source, a copy of the grid default cell, and the source column of the same index.
    s.m_colInfo.resize(static_cast<std::size_t>(count));
    for (std::size_t i = old; i < s.m_colInfo.size(); ++i)
    {
        CGridColumnInfo& info = s.m_colInfo[i];
        info.width = s.m_defColWidth;
        info.source = s.m_defaultSource;
        info.defaultCell = std::make_unique<CGridCell>(s.m_gridDefault);
        info.sourceColumn = static_cast<int>(i);
    }
    s.m_numberCols = count;
    ComputeMaxLeftCol();
    // Current and target cell are pulled back to the new last column; with a count of 0 this is
    // -1.
    if (s.m_currentCol >= count)
    {
        s.m_currentCol = count - 1;
        s.m_targetCol = count - 1;
    }
    ComputeLockWidths();
    // When a grid with no current column gains columns, the current cell moves to column 0, and to
    // row 0 if rows exist and none was current; MoveUpdate then reports the move.
    if (s.m_currentCol < 0 && count > 0)
    {
        s.m_targetCol = 0;
        s.m_currentCol = 0;
        if (s.m_currentRow < 0 && s.m_numberRows > 0)
            s.m_currentRow = s.m_targetRow = 0;
        MoveUpdate();
    }
    if (count == 0)
        s.m_currentCol = s.m_targetCol = -1;
    // With redraw 0 the caller can batch several changes and lay out once, as SizeToDataSource
    // does.
    if (m_repaint && redraw)
        Layout();
    return 0;
}

int CGridCtrl::SetNumberRows(long count, int redraw)
{
    if (count < 0)
        return 1;
    CGridSheet& s = *m_sheet;
    if (s.m_lockRows >= count)
        s.m_lockRows = std::max(0L, count - 1);
    // Above 64000 rows the per-row heights are dropped: the grid switches to one uniform height
    // and frees the vector. Heights set earlier for single rows are lost and are not brought back
    // if the count falls again.
    if (count > 64000 && !s.m_uniformRowHeight)
    {
        s.m_uniformRowHeight = true;
        s.m_rowHeights.clear();
        s.m_rowHeights.shrink_to_fit();
    }
    // In per-row mode new rows get the default height, and shrinking drops the heights of removed
    // rows.
    if (!s.m_uniformRowHeight)
        s.m_rowHeights.resize(static_cast<std::size_t>(count), s.m_defRowHeight);
    s.m_numberRows = count;
    long oldTop = s.m_topRow;
    ComputeMaxTopRow();
    // A shrink can pull the top row back; MoveUpdate runs only when it actually moved.
    if (s.m_topRow != oldTop)
        MoveUpdate();
    if (s.m_currentRow >= count)
        s.m_currentRow = count - 1;
    if (s.m_targetRow >= count)
        s.m_targetRow = count - 1;
    ComputeLockWidths();
    // When rows appear in a grid that had no current row, the current cell moves to row 0 (and to
    // column 0 if needed) and the move is reported.
    if (s.m_currentRow < 0 && count > 0)
    {
        s.m_targetRow = 0;
        s.m_currentRow = 0;
        if (s.m_currentCol < 0 && s.m_numberCols > 0)
            s.m_currentCol = s.m_targetCol = 0;
        MoveUpdate();
    }
    if (m_repaint && redraw)
        Layout();
    return 0;
}

// Lets each visible cell's type adjust a new column width (or row height) in place through size;
// columnSize chooses which. Before the grid has windows, or while the sheet is not painted, sizes
// pass unchanged.
void CGridCtrl::CallOnAllVisibleCellTypes(int column, long row, int* size, bool columnSize)
{
    if (!m_windows || !m_sheet->m_paintingEnabled)
        return;
    // The locked rows (columns) are in view as well as the scrolled ones.
    CGridCell cell;
    if (columnSize)
    {
        for (long r : VisibleRows())
        {
            GetCellIndirect(column, r, &cell);
            GetCellType(cell.GetCellType())->OnColumnWidth(column, r, size);
        }
    }
    else
    {
        for (int c : VisibleCols())
        {
            GetCellIndirect(c, row, &cell);
            GetCellType(cell.GetCellType())->OnRowHeight(c, row, size);
        }
    }
}

int CGridCtrl::SetColWidth(int column, int width)
{
    CGridSheet& s = *m_sheet;
    if (column < 0)
    {
        // Negative columns are side-heading columns: -1 is index 0, -2 is index 1. Widths must be
        // 0..1024, else 2. Only with a single heading column does the total heading width follow
        // the change.
        int index = -1 - column;
        if (index >= static_cast<int>(s.m_sideHeadingWidths.size()) || width < 0 || width > 1024)
            return 2;
        s.m_sideHeadingWidths[static_cast<std::size_t>(index)] = width;
        if (s.m_sideHeadingWidths.size() == 1)
            s.m_sideHeadingWidth = width;
        Layout();
        return 0;
    }
    // Columns past the end return 1; negative widths clamp to 0.
    if (column >= s.m_numberCols)
        return 1;
    if (width < 0)
        width = 0;
    // The cell types see the width first, then the OnColumnResized hook. Whatever value both leave
    // is stored, at least 0.
    CallOnAllVisibleCellTypes(column, 0, &width, true);
    OnColumnResized(column, &width, 0);
    s.m_colInfo[static_cast<std::size_t>(column)].width = std::max(0, width);
    // Only a locked column's width changes the locked total.
    if (column < s.m_lockCols)
        ComputeLockWidths();
    ComputeMaxLeftCol();
    if (m_windows && m_repaint && s.m_paintingEnabled)
    {
        m_windows->Invalidate(0);
        UpdateScrollBars();
    }
    return 0;
}

int CGridCtrl::GetColWidth(int column) const
{
    return CGridLayout(*m_sheet).ColWidth(column);
}

// Returns 1, leaving width untouched, for an unknown heading column or a column past the end.
// BestFitColumns relies on this by presetting width to 75.
int CGridCtrl::GetColWidth(int column, int* width) const
{
    if (column < 0)
    {
        int index = -1 - column;
        if (index >= static_cast<int>(m_sheet->m_sideHeadingWidths.size()))
            return 1;
        *width = m_sheet->m_sideHeadingWidths[static_cast<std::size_t>(index)];
        return 0;
    }
    if (column >= m_sheet->m_numberCols)
        return 1;
    *width = GetColWidth(column);
    return 0;
}

int CGridCtrl::SetRowHeight(long row, int height)
{
    CGridSheet& s = *m_sheet;
    if (row < 0)
    {
        int index = static_cast<int>(-1 - row);
        if (index >= static_cast<int>(s.m_topHeadingHeights.size()) || height < 0 || height > 1024)
            return 2;
        s.m_topHeadingHeights[static_cast<std::size_t>(index)] = height;
        if (s.m_topHeadingHeights.size() == 1)
            s.m_topHeadingHeight = height;
        Layout();
        return 0;
    }
    if (row >= s.m_numberRows)
        return 1;
    if (height < 0)
        height = 0;
    CallOnAllVisibleCellTypes(0, row, &height, false);
    OnRowResized(row, &height);
    // In uniform mode, setting any row's height sets the height of every row, so the locked
    // heights are recomputed as well.
    if (s.m_uniformRowHeight)
        s.m_defRowHeight = std::max(0, height);
    else
        s.m_rowHeights[static_cast<std::size_t>(row)] = std::max(0, height);
    if (row < s.m_lockRows || s.m_uniformRowHeight)
        ComputeLockWidths();
    ComputeMaxTopRow();
    if (m_windows && m_repaint && s.m_paintingEnabled)
    {
        m_windows->Invalidate(0);
        UpdateScrollBars();
    }
    return 0;
}

int CGridCtrl::GetRowHeight(long row) const
{
    // Out-of-range rows, headings included, read as 0 here; the two-argument form reads heading
    // heights.
    if (row < 0 || row >= m_sheet->m_numberRows)
        return 0;
    return m_sheet->RowHeight(row);
}

int CGridCtrl::GetRowHeight(long row, int* height) const
{
    if (row < 0)
    {
        auto index = static_cast<std::size_t>(-1 - row);
        if (index >= m_sheet->m_topHeadingHeights.size())
            return 1;
        *height = m_sheet->m_topHeadingHeights[index];
        return 0;
    }
    if (row >= m_sheet->m_numberRows)
        return 1;
    *height = GetRowHeight(row);
    return 0;
}

int CGridCtrl::SetDefColWidth(int width)
{
    // Only records the width: existing columns keep theirs, and columns added later by
    // SetNumberCols take it.
    if (width < 0 || width > 1024)
        return 1;
    m_sheet->m_defColWidth = width;
    return 0;
}

int CGridCtrl::SetDefRowHeight(int height)
{
    if (height < 0 || height > 1024)
        return 1;
    // In uniform mode this is every row's height, so the locked heights and the scroll range are
    // recomputed.
    m_sheet->m_defRowHeight = height;
    ComputeLockWidths();
    ComputeMaxTopRow();
    return 0;
}

// Leaving uniform mode gives every row the current default height; entering it discards the
// per-row heights.
int CGridCtrl::SetUniformRowHeight(int flag)
{
    CGridSheet& s = *m_sheet;
    if (flag)
    {
        s.m_uniformRowHeight = true;
        s.m_rowHeights.clear();
        s.m_rowHeights.shrink_to_fit();
    }
    else if (s.m_uniformRowHeight)
    {
        s.m_uniformRowHeight = false;
        s.m_rowHeights.assign(static_cast<std::size_t>(s.m_numberRows), s.m_defRowHeight);
    }
    ComputeLockWidths();
    ComputeMaxTopRow();
    return 0;
}

namespace
{
// Rescales the parts to a new total, each in proportion, rounded.
void Rescale(std::vector<int>& parts, int total)
{
    // A single part takes the whole total, and parts summing to 0 stay as they are. Otherwise each
    // part becomes total*part/sum, rounded: parts 20 and 30 rescaled to 60 become 24 and 36, and
    // three parts of 10 rescaled to 20 become 7 each.
    long sum = 0;
    for (int part : parts)
        sum += part;
    if (parts.size() == 1 || sum <= 0)
    {
        if (parts.size() == 1)
            parts[0] = total;
        return;
    }
    for (int& part : parts)
        part = static_cast<int>(std::lround(static_cast<double>(total) * part / sum));
}
} // namespace

int CGridCtrl::SetTopHeadingHeight(int height)
{
    // Each heading row keeps its share of the new total height; heights outside 0..1024 return 1.
    if (height < 0 || height > 1024)
        return 1;
    Rescale(m_sheet->m_topHeadingHeights, height);
    m_sheet->m_topHeadingHeight = height;
    Layout();
    return 0;
}

int CGridCtrl::SetSideHeadingWidth(int width)
{
    if (width < 0 || width > 1024)
        return 1;
    Rescale(m_sheet->m_sideHeadingWidths, width);
    m_sheet->m_sideHeadingWidth = width;
    Layout();
    return 0;
}

int CGridCtrl::SetTopHeadingRows(int count)
{
    if (count < 0 || count > 64)
        return 1;
    // New heading rows start 20 high. The total is the sum of all rows, so removing rows shrinks
    // the heading.
    m_sheet->m_topHeadingHeights.resize(static_cast<std::size_t>(count), 20);
    int total = 0;
    for (int h : m_sheet->m_topHeadingHeights)
        total += h;
    m_sheet->m_topHeadingHeight = total;
    Layout();
    return 0;
}

int CGridCtrl::SetSideHeadingCols(int count)
{
    if (count < 0 || count > 64)
        return 1;
    // New side-heading columns start 25 wide, and the total width is their sum.
    m_sheet->m_sideHeadingWidths.resize(static_cast<std::size_t>(count), 25);
    int total = 0;
    for (int w : m_sheet->m_sideHeadingWidths)
        total += w;
    m_sheet->m_sideHeadingWidth = total;
    Layout();
    return 0;
}

void CGridCtrl::ComputeLockWidths()
{
    CGridLayout(*m_sheet).ComputeLockWidths();
}

int CGridCtrl::SetLockCols(int count)
{
    // Accepts 0 up to the column count; any other count returns 1.
    if (count < 0 || count > m_sheet->m_numberCols)
        return 1;
    m_sheet->m_lockCols = count;
    ComputeLockWidths();
    // The scrolled columns start again right after the locked ones.
    m_sheet->m_leftCol = count;
    ComputeMaxLeftCol();
    RedrawAll();
    return 0;
}

int CGridCtrl::SetLockRows(long count)
{
    // Row counterpart of SetLockCols: the view scrolls back to the first unlocked row.
    if (count < 0 || count > m_sheet->m_numberRows)
        return 1;
    m_sheet->m_lockRows = count;
    ComputeLockWidths();
    m_sheet->m_topRow = count;
    ComputeMaxTopRow();
    RedrawAll();
    return 0;
}

void CGridCtrl::ComputeMaxTopRow()
{
    CGridSheet& s = *m_sheet;
    // The old maximum is kept to detect the bar appearing or disappearing. A relayout also needs
    // painting on, a client height, and no Layout already running.
    long oldMax = s.m_maxTopRow;
    CGridLayout(s).ComputeMaxTopRow();
    // Between 0 and a positive maximum the vertical bar shows or hides.
    if ((oldMax == 0) != (s.m_maxTopRow == 0) && s.m_paintingEnabled && m_clientHeight > 0 &&
        !m_laying)
        Layout();
}

void CGridCtrl::ComputeMaxLeftCol()
{
    CGridLayout(*m_sheet).ComputeMaxLeftCol();
}

void CGridCtrl::Layout()
{
    CGridSheet& s = *m_sheet;
    // The layout returns six section rectangles; r[0] is the cell area, whose size becomes
    // m_areaWidth and m_areaHeight. OnLayout may change them before they are stored and passed to
    // the windows.
    CGridLayout::Parts parts = CGridLayout(s).Arrange(m_clientWidth, m_clientHeight);
    s.m_vScrollShown = parts.vScrollShown;
    s.m_hScrollShown = parts.hScrollShown;
    CRect* r = parts.rects;
    OnLayout(&r[0], &r[1], &r[2], &r[3], &r[4], &r[5]);
    for (int i = 0; i < 6; ++i)
        s.m_rects[i] = r[i];
    s.m_areaWidth = r[0].Width();
    s.m_areaHeight = r[0].Height();
    if (s.m_paintingEnabled)
    {
        if (m_windows)
            m_windows->MoveChildren(s.m_rects);
        // The bars were chosen above: no second layout from inside this one.
        m_laying = true;
        ComputeMaxTopRow();
        ComputeMaxLeftCol();
        m_laying = false;
        if (m_windows && m_repaint)
            m_windows->Invalidate(0);
        UpdateScrollBars();
    }
    // The scroll position of this layout becomes the previous one. SetSheetNumber sets both to -1
    // before laying out the sheet it switches to.
    s.m_prevLeftCol = s.m_leftCol;
    s.m_prevTopRow = s.m_topRow;
}

int CGridCtrl::FitColumnsToWidth(int first, int last)
{
    CGridSheet& s = *m_sheet;
    if (first < 0 || last < first || last >= s.m_numberCols)
        return 1;
    // Painting is forced on for one layout so the area width is known, and restored afterwards.
    bool painting = s.m_paintingEnabled;
    if (!painting)
    {
        s.m_paintingEnabled = true;
        Layout();
    }
    long sum = 0;
    for (int c = first; c <= last; ++c)
        sum += GetColWidth(c);
    // A zero sum is taken as 1 so the division is defined; every column but the last then gets 0.
    if (sum <= 0)
        sum = 1;
    // Columns first to last-1 share the room (area width less the side heading) in proportion to
    // their old widths: room 360 with old widths 100, 100 and 200 (sum 400) gives the first two
    // 100*360/400 = 90 each. The last column gets m_areaWidth less the widths given.
    int room = s.m_areaWidth - s.m_sideHeadingWidth;
    int used = 0;
    for (int c = first; c < last; ++c)
    {
        int width = static_cast<int>(static_cast<long long>(GetColWidth(c)) * room / sum);
        s.m_colInfo[static_cast<std::size_t>(c)].width = width;
        used += width;
    }
    s.m_colInfo[static_cast<std::size_t>(last)].width = std::max(0, s.m_areaWidth - used);
    ComputeLockWidths();
    ComputeMaxLeftCol();
    s.m_paintingEnabled = painting;
    RedrawAll();
    return 0;
}

int CGridCtrl::BestFitColumns(int first, int last, long rows, int flags)
{
    CGridSheet& s = *m_sheet;
    // first may reach into the side-heading columns down to -GetSideHeadingCols(). A bad first,
    // last or order returns 1, 2 or 3.
    if (first < -GetSideHeadingCols())
        return 1;
    if (last >= s.m_numberCols)
        return 2;
    if (last < first)
        return 3;
    // Each best width starts at 3 and grows to the widest GetBestSize answer, measured in the
    // sheet's default font on a 1x1 memory DC.
    std::vector<int> best(static_cast<std::size_t>(last - first + 1), 3);
    CImageDC dc(1, 1);
    CFont* font = s.m_defaultFont;
    CFont* oldFont = font ? dc.SelectObject(font) : nullptr;
    // Flag bit 1 also measures the top-heading rows, starting from the outermost negative row.
    long start = (flags & 1) ? -GetTopHeadingRows() : 0;
    long measured = 0;
    CGridCell cell;
    for (long r = start; r < s.m_numberRows; ++r)
    {
        // On reaching the first unlocked row, the walk jumps to the top row, so rows scrolled out
        // above the view are not measured.
        if (r >= 0 && r == s.m_lockRows && s.m_topRow > r)
            r = s.m_topRow;
        if (r >= s.m_numberRows)
            break;
        for (int c = first; c <= last; ++c)
        {
            GetCellIndirect(c, r, &cell);
            // Cells in a join are not measured.
            if (cell.IsPropertySet(GCP_JOIN))
                continue;
            // The values 20 and 75 stand if the size lookups fail; the cell type answers starting
            // from the current size.
            int height = 20;
            GetRowHeight(r, &height);
            int width = 75;
            GetColWidth(c, &width);
            CSize size(width, height);
            GetCellType(cell.GetCellType())->GetBestSize(&dc, &size, &cell);
            int& b = best[static_cast<std::size_t>(c - first)];
            b = std::max(b, static_cast<int>(size.cx));
        }
        // A positive rows value limits how many rows are measured, heading rows included; 0 or
        // less measures all of them.
        if (rows > 0 && ++measured >= rows)
            break;
    }
    if (oldFont)
        dc.SelectObject(oldFont);
    // The room is the area width less the vertical bar, or 300 before the first layout. A best
    // width wider than that is cut to it; any other width gets 2 added, so 80 becomes 82.
    int available = s.m_areaWidth > 0 ? s.m_areaWidth - s.m_vScrollWidth : 300;
    int sideSum = 0;
    for (int c = first; c <= last; ++c)
    {
        int b = best[static_cast<std::size_t>(c - first)];
        int width = b > available ? available : b + 2;
        // Heading columns are stored directly, without SetColWidth's hooks or its 1024 limit.
        if (c < 0)
        {
            s.m_sideHeadingWidths[static_cast<std::size_t>(-1 - c)] = width;
            sideSum += width;
            continue;
        }
        SetColWidth(c, width);
    }
    // The heading columns fitted make the row heading's width.
    if (sideSum > 0)
        s.m_sideHeadingWidth = sideSum;
    Layout();
    return 0;
}

// Measures only when there is a single heading row; otherwise the result is minimum. A caption
// measured 15 high asks ceil(15*1.2)+2 = 20. The heading is reset when the result differs from its
// height, and the height used is returned.
int CGridCtrl::FitTopHeadingHeight(int minimum)
{
    CGridSheet& s = *m_sheet;
    int best = minimum;
    if (GetTopHeadingRows() == 1)
    {
        CImageDC dc(1, 1);
        CFont* font = s.m_defaultFont;
        CFont* oldFont = font ? dc.SelectObject(font) : nullptr;
        CGridCell cell;
        for (int c = 0; c < s.m_numberCols; ++c)
        {
            GetCellIndirect(c, -1, &cell);
            if (cell.IsPropertySet(GCP_JOIN))
                continue;
            int width = 75;
            GetColWidth(c, &width);
            // The caption wraps inside the text margins on both sides, and
            // inside the heading's border lines, a pixel each side: measured
            // wider, a caption drawn on one more line is cut at the bottom.
            CSize size(std::max(1, width - 2 * s.m_textMargin - 2), s.m_topHeadingHeight);
            GetCellType(cell.GetCellType())->GetBestSize(&dc, &size, &cell);
            // A printed heading draws the caption in the font scaled to the
            // paper, whose lines come out up to a fifth taller than the
            // screen's: the room is kept for them too.
            best = std::max(best, static_cast<int>(std::ceil(size.cy * 1.2)) + 2);
        }
        if (oldFont)
            dc.SelectObject(oldFont);
    }
    if (best != s.m_topHeadingHeight)
        SetTopHeadingHeight(best);
    return best;
}

int CGridCtrl::MoveColumn(int from, int to, int insertBefore)
{
    CGridSheet& s = *m_sheet;
    if (from < 0 || from >= s.m_numberCols || to < 0 || to >= s.m_numberCols)
        return 1;
    // The whole column info moves (width, source, default cell, source column), so the column's
    // data follows it; nothing moves in the data sources. Both indices must be existing columns.
    CGridColumnInfo moved = std::move(s.m_colInfo[static_cast<std::size_t>(from)]);
    s.m_colInfo.erase(s.m_colInfo.begin() + from);
    int position = insertBefore ? to : to + 1;
    if (from < to && insertBefore)
        position = to; // the gap of the removed entry shifts the target
    // Clamped to the shortened list, so moving a column after the last one appends it.
    position = std::clamp(position, 0, static_cast<int>(s.m_colInfo.size()));
    s.m_colInfo.insert(s.m_colInfo.begin() + position, std::move(moved));
    ComputeLockWidths();
    RedrawAll();
    return 0;
}

int CGridCtrl::SetSheetCount(int count)
{
    if (count < 1 || count > 1024)
        return 1;
    int old = static_cast<int>(m_sheets.size());
    int current = m_sheetNumber;
    // Each new sheet is made current while it is set up, so OnSheetSetup(i) acts on sheet i
    // through m_sheet. It takes the first sheet's font and the built-in edit windows, and is
    // marked for painting.
    for (int i = old; i < count; ++i)
    {
        m_sheets.push_back(std::make_unique<CGridSheet>(this));
        m_sheet = m_sheets.back().get();
        m_sheetNumber = i;
        // The font the grid was attached with holds for the others.
        m_sheet->m_defaultFont = m_sheets.front()->m_defaultFont;
        m_sheet->m_editWindow = m_builtInEdit;
        m_sheet->m_maskedEditWindow = m_builtInMaskedEdit;
        OnSheetSetup(i);
        m_sheet->m_paintingEnabled = true;
    }
    // Shrinking destroys the trailing sheets. The current sheet number is kept, or pulled back to
    // the last sheet if that one was removed.
    if (count < old)
        m_sheets.resize(static_cast<std::size_t>(count));
    if (current >= count)
        current = count - 1;
    m_sheetNumber = current;
    m_sheet = m_sheets[static_cast<std::size_t>(current)].get();
    return 0;
}

int CGridCtrl::SetSheetNumber(int index, int redraw)
{
    if (index < 0 || index >= static_cast<int>(m_sheets.size()))
        return 1;
    bool repaint = m_repaint;
    // redraw 0 holds off repaints only for this switch; the previous flag is restored after the
    // layout.
    if (!redraw)
        m_repaint = false;
    m_sheetNumber = index;
    m_sheet = m_sheets[static_cast<std::size_t>(index)].get();
    if (m_windows)
        m_windows->FocusArea();
    // Clearing the previous scroll position to -1 keeps it from matching the new sheet's position.
    m_sheet->m_prevLeftCol = -1;
    m_sheet->m_prevTopRow = -1;
    Layout();
    m_repaint = repaint;
    return 0;
}

// Cells ---------------------------------------------------------------------

int CGridCtrl::GetCell(int column, long row, CGridCell* cell)
{
    // The cell starts from an empty property mask, so it carries only what the source writes into
    // it.
    cell->SetPropertyMask(0);
    // Past the last column there is no cell to read: hidden columns are read
    // with their effective properties (GetCellIndirect).
    if (column >= m_sheet->m_numberCols)
        return 1;
    // Heading cells come from the default source, a column's caption from
    // the source column the grid column shows.
    if (column < 0 || row < 0)
        return m_sheet->m_defaultSource->ReadCell(GetColDataSourceCol(column), row, cell);
    // A data cell reads from its column's own source if it has one, else from the sheet default,
    // at the source column that the grid column shows.
    const CGridColumnInfo& info = m_sheet->m_colInfo[static_cast<std::size_t>(column)];
    CGridDataSource* source = info.source ? info.source : m_sheet->m_defaultSource;
    return source->ReadCell(info.sourceColumn, row, cell);
}

// Layers the cell in this order: heading default, or column default, or grid default; then the
// source data; then OnCellFetched; then the style object's adjustment; then the linked cell's
// info.
int CGridCtrl::GetCellIndirect(int column, long row, CGridCell* cell)
{
    cell->SetPropertyMask(0);
    CGridDataSource* source = m_sheet->m_defaultSource;
    // For headings and hidden columns, GetColDataSourceCol returns the grid column unchanged.
    int sourceColumn = GetColDataSourceCol(column);
    if (column < 0 || row < 0)
        cell->CopyInfoFrom(&m_sheet->m_headingDefault);
    else if (column >= m_sheet->m_numberCols)
    {
        // Lists keep hidden columns (a record's key, its deleted flag) past
        // the shown ones and read them here, straight from the source.
        cell->CopyInfoFrom(&m_sheet->m_gridDefault);
        if (row >= m_sheet->m_numberRows)
            return 1;
        // Hidden columns return 1 when the source read fails; cells in shown columns do not check
        // the read result.
        return source->ReadCell(column, row, cell) == 0 ? 0 : 1;
    }
    else
    {
        const CGridColumnInfo& info = m_sheet->m_colInfo[static_cast<std::size_t>(column)];
        cell->CopyInfoFrom(info.defaultCell.get());
        source = info.source ? info.source : source;
    }
    // Rows at or past the end return 0 with only the defaults filled in.
    if (row >= m_sheet->m_numberRows)
        return 0;
    source->ReadCell(sourceColumn, row, cell);
    OnCellFetched(column, row, cell);
    if (CGridStyleObject* style = cell->GetStyleObject())
        style->AdjustCell(cell);
    // A cell linked to itself is not merged into itself.
    if (CGridCell* linked = cell->GetLinkedCell(); linked && linked != cell)
        cell->AddInfoFrom(linked);
    return 0;
}

int CGridCtrl::SetCell(int column, long row, CGridCell* cell)
{
    CGridSheet& s = *m_sheet;
    if (column < -GetSideHeadingCols() || column >= s.m_numberCols || row < -GetTopHeadingRows() ||
        row > s.m_numberRows)
        return 1;
    // OnCellStoring may change the cell before it is written. Side-heading cells (negative
    // columns) go to the default source with their own coordinates.
    OnCellStoring(column, row, cell);
    if (column < 0)
        return s.m_defaultSource->WriteCell(column, row, cell);
    // A caption goes where the cells of its column go.
    const CGridColumnInfo& info = s.m_colInfo[static_cast<std::size_t>(column)];
    CGridDataSource* source = info.source ? info.source : s.m_defaultSource;
    return source->WriteCell(info.sourceColumn, row, cell);
}

int CGridCtrl::SetGridDefault(const CGridCell* cell)
{
    m_sheet->m_gridDefault.CopyInfoFrom(cell);
    return 0;
}

int CGridCtrl::GetGridDefault(CGridCell* cell) const
{
    cell->CopyInfoFrom(&m_sheet->m_gridDefault);
    return 0;
}

int CGridCtrl::SetHeadingDefault(const CGridCell* cell)
{
    m_sheet->m_headingDefault.CopyInfoFrom(cell);
    return 0;
}

int CGridCtrl::GetHeadingDefault(CGridCell* cell) const
{
    cell->CopyInfoFrom(&m_sheet->m_headingDefault);
    return 0;
}

int CGridCtrl::SetColDefault(int column, const CGridCell* cell)
{
    if (column < 0 || column >= m_sheet->m_numberCols)
        return 1;
    m_sheet->m_colInfo[static_cast<std::size_t>(column)].defaultCell->CopyInfoFrom(cell);
    return 0;
}

int CGridCtrl::GetColDataSourceCol(int column) const
{
    // Headings and columns past the end pass through unchanged; other columns map to their source
    // column.
    if (column < 0 || column >= m_sheet->m_numberCols)
        return column;
    return m_sheet->m_colInfo[static_cast<std::size_t>(column)].sourceColumn;
}

int CGridCtrl::SetColDataSourceCol(int column, int sourceColumn)
{
    if (column < 0 || column >= m_sheet->m_numberCols)
        return 1;
    m_sheet->m_colInfo[static_cast<std::size_t>(column)].sourceColumn = sourceColumn;
    return 0;
}

int CGridCtrl::QuickGetText(int column, long row, CString* text)
{
    GetCellIndirect(column, row, &m_scratch);
    const char* value = m_scratch.GetText();
    *text = value ? value : "";
    // A cell without text gives an empty string and returns 1.
    return value ? 0 : 1;
}

const char* CGridCtrl::QuickGetTextPtr(int column, long row)
{
    GetCellIndirect(column, row, &m_scratch);
    return m_scratch.GetText();
}

// Each quick setter reads the raw cell, changes one property, writes the cell back, and repaints
// it along with any run-on text to its right. The result is 0 whatever the write returned.
#define GRID_QUICK_SET(name, type, setter)                                                         \
    int CGridCtrl::name(int column, long row, type value)                                          \
    {                                                                                              \
        GetCell(column, row, &m_scratch);                                                          \
        m_scratch.setter(value);                                                                   \
        SetCell(column, row, &m_scratch);                                                          \
        RedrawWithRunOn(column, row);                                                              \
        return 0;                                                                                  \
    }

GRID_QUICK_SET(QuickSetText, const char*, SetText)
GRID_QUICK_SET(QuickSetNumber, double, SetNumber)
GRID_QUICK_SET(QuickSetLabelText, const char*, SetLabelText)
GRID_QUICK_SET(QuickSetBackColor, COLORREF, SetBackColor)
GRID_QUICK_SET(QuickSetAlignment, int, SetAlignment)
GRID_QUICK_SET(QuickSetCellType, int, SetCellType)
#undef GRID_QUICK_SET

int CGridCtrl::JoinCells(int startColumn, long startRow, int endColumn, long endRow)
{
    // Heading cells join as well, within their heading.
    if (endColumn < startColumn || endRow < startRow || startColumn < -GetSideHeadingCols() ||
        startRow < -GetTopHeadingRows() || endColumn >= m_sheet->m_numberCols ||
        endRow >= m_sheet->m_numberRows || (startColumn < 0) != (endColumn < 0) ||
        (startRow < 0) != (endRow < 0))
        return 1;
    // Every cell in the block is rewritten. The start cell records the span to the end, and each
    // other cell records its offset back to the start: in a 2x2 join at (3,5), cell (3,5) holds
    // 1,1 and cell (4,6) holds -1,-1.
    CGridCell cell;
    for (long r = startRow; r <= endRow; ++r)
        for (int c = startColumn; c <= endColumn; ++c)
        {
            GetCell(c, r, &cell);
            if (c == startColumn && r == startRow)
                cell.SetJoinInfo(1, endColumn - startColumn, static_cast<int>(endRow - startRow));
            else
                cell.SetJoinInfo(0, startColumn - c, static_cast<int>(startRow - r));
            SetCell(c, r, &cell);
        }
    RedrawAll();
    return 0;
}

int CGridCtrl::GetJoinStartCell(int* column, long* row)
{
    // With joins off this returns 1; a cell without join info returns 2. A member cell moves the
    // position by its stored offset to the start cell, and a start cell leaves it as it is.
    if (!m_sheet->m_joins)
        return 1;
    CGridCell cell;
    GetCellIndirect(*column, *row, &cell);
    int origin, dc, dr;
    if (cell.GetJoinInfo(&origin, &dc, &dr) != 0)
        return 2;
    if (!origin)
    {
        *column += dc;
        *row += dr;
    }
    return 0;
}

int CGridCtrl::GetJoinRange(int* column, long* row, int* endColumn, long* endRow)
{
    // Works from any member of a join. A start cell that does not carry the origin flag answers 2.
    int result = GetJoinStartCell(column, row);
    if (result != 0)
        return result;
    CGridCell cell;
    GetCellIndirect(*column, *row, &cell);
    int origin, dc, dr;
    if (cell.GetJoinInfo(&origin, &dc, &dr) != 0 || !origin)
        return 2;
    *endColumn = *column + dc;
    *endRow = *row + dr;
    return 0;
}

void CGridCtrl::JoinOrigin(int* column, long* row)
{
    if (m_sheet->m_joins)
        GetJoinStartCell(column, row);
}

int CGridCtrl::GetCellRect(int column, long row, RECT* rect)
{
    return GetRangeRect(column, row, column, row, rect);
}

int CGridCtrl::GetRangeRect(int startColumn, long startRow, int endColumn, long endRow, RECT* rect)
{
    CGridSheet& s = *m_sheet;
    // A single data cell that belongs to a join widens to the whole block. The right and bottom
    // edges add the end cell's size to that cell's left or top.
    if (startColumn >= 0 && startRow >= 0 && startColumn == endColumn && startRow == endRow)
    {
        int c = startColumn;
        long r = startRow;
        int ec;
        long er;
        if (GetJoinRange(&c, &r, &ec, &er) == 0)
        {
            startColumn = c;
            startRow = r;
            endColumn = ec;
            endRow = er;
        }
    }
    CGridLayout layout(s);
    rect->left = layout.ColumnLeft(startColumn);
    rect->top = layout.RowTop(startRow);
    int endWidth = 0;
    GetColWidth(endColumn, &endWidth);
    int endHeight = 0;
    GetRowHeight(endRow, &endHeight);
    rect->right =
        endColumn == startColumn ? rect->left + endWidth : layout.ColumnLeft(endColumn) + endWidth;
    rect->bottom = endRow == startRow ? rect->top + endHeight : layout.RowTop(endRow) + endHeight;
    return 0;
}

// Walks the locked columns, then jumps to the left column, summing widths from area x 0. With one
// locked column 50 wide and left column 4 being 80 wide, x=100 gives column 4 with left edge 50. A
// point past the last column answers -1.
int CGridCtrl::ColumnAtX(int x, int* left) const
{
    const CGridSheet& s = *m_sheet;
    if (x < 0 || x >= s.m_areaWidth)
        return -1;
    int edge = 0;
    for (int c = 0; c < s.m_numberCols; ++c)
    {
        if (c == s.m_lockCols)
            c = std::max(c, s.m_leftCol);
        if (c >= s.m_numberCols)
            break;
        int w = GetColWidth(c);
        if (x < edge + w)
        {
            *left = edge;
            return c;
        }
        edge += w;
        if (edge > s.m_areaWidth)
            break;
    }
    return -1;
}

long CGridCtrl::RowAtY(int y, int* top) const
{
    const CGridSheet& s = *m_sheet;
    if (y < 0 || y >= s.m_areaHeight)
        return -1;
    int edge = 0;
    for (long r = 0; r < s.m_numberRows; ++r)
    {
        if (r == s.m_lockRows)
            r = std::max(r, s.m_topRow);
        if (r >= s.m_numberRows)
            break;
        int h = s.RowHeight(r);
        // In uniform mode the scrolled rows are found by division instead of walking: height 20, y
        // 130, edge 40 at top row 10 gives index 4, row 14, top 120. A row past the end answers
        // -1.
        if (s.m_uniformRowHeight && h > 0 && r >= s.m_topRow)
        {
            long index = (y - edge) / h;
            if (r + index >= s.m_numberRows)
                return -1;
            *top = edge + static_cast<int>(index * h);
            return r + index;
        }
        if (y < edge + h)
        {
            *top = edge;
            return r;
        }
        edge += h;
        if (edge > s.m_areaHeight)
            break;
    }
    return -1;
}

int CGridCtrl::GetCellFromPoint(int x, int y, int* column, long* row, RECT* rect)
{
    *column = -1;
    *row = -1;
    int left = 0;
    int top = 0;
    int c = ColumnAtX(x, &left);
    // The row is looked up only when a column was hit; otherwise both stay -1.
    long r = c >= 0 ? RowAtY(y, &top) : -1;
    if (r < 0)
        return 1;
    *column = c;
    *row = r;
    // The rectangle is relative to the area and widens to the whole join when the cell belongs to
    // one.
    if (rect)
    {
        *rect = CRect(left, top, left + GetColWidth(c), top + m_sheet->RowHeight(r));
        int sc = c;
        long sr = r;
        int ec;
        long er;
        if (GetJoinRange(&sc, &sr, &ec, &er) == 0)
            GetRangeRect(sc, sr, ec, er, rect);
    }
    return 0;
}

CRect CGridCtrl::HeadingRect(bool top, int column, long row, int endColumn, long endRow) const
{
    // Along the heading the cells stand where the area shows their columns
    // (rows); across it the heading rows (columns) from the outermost in.
    CGridLayout layout(*m_sheet);
    int endSize = 0;
    if (top)
    {
        GetColWidth(endColumn, &endSize);
        int height = 0;
        GetRowHeight(endRow, &height);
        // The heading's total height is added to the layout's row tops; side headings add their
        // total width to the column lefts.
        const int y = static_cast<int>(layout.RowTop(row)) + m_sheet->m_topHeadingHeight;
        const int bottom = static_cast<int>(layout.RowTop(endRow)) + m_sheet->m_topHeadingHeight;
        return CRect(layout.ColumnLeft(column), y, layout.ColumnLeft(endColumn) + endSize,
                     bottom + height);
    }
    GetRowHeight(endRow, &endSize);
    int width = 0;
    GetColWidth(endColumn, &width);
    const int x = layout.ColumnLeft(column) + m_sheet->m_sideHeadingWidth;
    const int right = layout.ColumnLeft(endColumn) + m_sheet->m_sideHeadingWidth;
    return CRect(x, static_cast<int>(layout.RowTop(row)), right + width,
                 static_cast<int>(layout.RowTop(endRow)) + endSize);
}

int CGridCtrl::HeadingCellAt(bool top, int along, int across, int* column, long* row, RECT* rect)
{
    const CGridSheet& s = *m_sheet;
    *column = -1;
    *row = -1;
    int start = 0;
    // Along: a column (row) as the area walks them, whether or not the area
    // has rows (columns) to show.
    const long index = top ? ColumnAtX(along, &start) : RowAtY(along, &start);
    if (index < 0)
        return 1;
    const std::vector<int>& sizes = top ? s.m_topHeadingHeights : s.m_sideHeadingWidths;
    int edge = 0;
    long heading = 0;
    // Across the heading the last index is outermost and is checked first, counting in from 0.
    // With heights 20 and 15 (indices 0 and 1), across 10 falls in index 1, row -2, and across 25
    // falls in index 0, row -1. A point past every heading row or column leaves heading at 0 and
    // returns 1.
    for (int i = static_cast<int>(sizes.size()) - 1; i >= 0; --i)
    {
        const int size = sizes[static_cast<std::size_t>(i)];
        if (across >= edge && across < edge + size)
        {
            heading = -1 - i;
            break;
        }
        edge += size;
    }
    if (heading == 0)
        return 1;
    int c = top ? static_cast<int>(index) : static_cast<int>(heading);
    long r = top ? heading : index;
    int endColumn = c;
    long endRow = r;
    // A point on a joined heading block is a point on its start cell.
    int startColumn = c;
    long startRow = r;
    if (GetJoinRange(&startColumn, &startRow, &endColumn, &endRow) == 0)
    {
        c = startColumn;
        r = startRow;
    }
    *column = c;
    *row = r;
    if (rect)
        *rect = HeadingRect(top, c, r, endColumn, endRow);
    return 0;
}

int CGridCtrl::GetTopHeadingCellFromPoint(int x, int y, int* column, int* headingRow, RECT* rect)
{
    long row = -1;
    int hit = HeadingCellAt(true, x, y, column, &row, rect);
    *headingRow = static_cast<int>(row);
    return hit;
}

int CGridCtrl::GetSideHeadingCellFromPoint(int x, int y, int* headingColumn, long* row, RECT* rect)
{
    // For the side heading, y runs along it and x across it.
    return HeadingCellAt(false, y, x, headingColumn, row, rect);
}

void CGridCtrl::RedrawCell(int column, long row)
{
    // While paint hints are being collected, data cells are only recorded, not invalidated.
    if (m_paintHints && column >= 0 && row >= 0)
    {
        m_paintHints->AddRange(column, row, column, row);
        return;
    }
    if (!m_windows || !m_repaint || !m_sheet->m_paintingEnabled)
        return;
    // A heading cell invalidates its whole heading section and is painted at once; when both
    // coordinates are negative, the corner is invalidated too.
    if (column < 0 || row < 0)
    {
        // A heading is painted whole, at once.
        m_windows->Invalidate(row < 0 ? GRID_SECTION_TOPHEADING : GRID_SECTION_SIDEHEADING);
        if (column < 0 && row < 0)
            m_windows->Invalidate(GRID_SECTION_CORNER);
        m_windows->UpdateNow();
        return;
    }
    CRect rect;
    GetCellRect(column, row, &rect);
    m_windows->InvalidateAreaRect(rect);
}

void CGridCtrl::RedrawWithRunOn(int column, long row)
{
    RedrawCell(column, row);
    CGridSheet& s = *m_sheet;
    if (!m_windows || !m_repaint || !s.m_paintingEnabled || !s.m_textOverlap || column < 0 ||
        row < 0)
        return;
    // Text that ran on into the empty cells right of this one, or runs on
    // now, is drawn there: they are drawn again as far as the view reaches.
    CGridCell cell;
    // reach counts the pixels covered so far. The walk stops at the area width, at the last
    // column, or at the first cell with text of its own.
    int reach = GetColWidth(column);
    for (int c = column + 1; c < s.m_numberCols && reach < s.m_areaWidth; ++c)
    {
        GetCellIndirect(c, row, &cell);
        const char* text = cell.GetText();
        if (text && *text)
            break;
        RedrawCell(c, row);
        reach += GetColWidth(c);
    }
}

void CGridCtrl::RedrawRow(long row)
{
    if (!m_windows || !m_repaint || !m_sheet->m_paintingEnabled || row < 0)
        return;
    CRect rect;
    GetCellRect(0, row, &rect);
    // The row is invalidated across the full area width, at least 1 pixel, and the side heading is
    // repainted with it.
    rect.left = 0;
    rect.right = std::max(m_sheet->m_areaWidth, 1);
    m_windows->InvalidateAreaRect(rect);
    m_windows->Invalidate(GRID_SECTION_SIDEHEADING);
}

void CGridCtrl::RedrawRange(int startColumn, long startRow, int endColumn, long endRow)
{
    if (!m_windows || !m_repaint || !m_sheet->m_paintingEnabled)
        return;
    CRect rect;
    // The range is clamped to existing cells, and the rectangle to the area's top-left corner.
    GetRangeRect(std::max(0, startColumn), std::max(0L, startRow),
                 std::min(endColumn, m_sheet->m_numberCols - 1),
                 std::min(endRow, m_sheet->m_numberRows - 1), &rect);
    rect.left = std::max(0L, static_cast<long>(rect.left));
    rect.top = std::max(0L, static_cast<long>(rect.top));
    m_windows->InvalidateAreaRect(rect);
}

// Data sources, cell types, fonts and options -------------------------------

int CGridCtrl::AddDataSource(CGridDataSource* source)
{
    // A null source returns -1. Otherwise the source is tied to this grid, and a slot is looked
    // for only while the highest slot in use is below 63.
    if (!source)
        return -1;
    source->m_pOwner = this;
    if (m_highestSource >= 63)
        return -1;
    // Slots start at 1 and the first free slot is taken; the vector grows by 16 when every slot is
    // full. The source learns its slot index, which is returned.
    int slot = 1;
    while (slot < static_cast<int>(m_sources.size()) && m_sources[static_cast<std::size_t>(slot)])
        ++slot;
    if (slot >= static_cast<int>(m_sources.size()))
        m_sources.resize(m_sources.size() + 16, nullptr);
    m_sources[static_cast<std::size_t>(slot)] = source;
    m_highestSource = std::max(m_highestSource, slot);
    source->m_nIndex = slot;
    return slot;
}

CGridDataSource* CGridCtrl::GetDataSource(int index) const
{
    // Index 0 is the current sheet's memory source, so it differs from sheet to sheet. Other
    // indices are shared slots and give null when empty or out of range.
    if (index == 0)
        return m_sheet->m_memSource.get();
    if (index < 0 || index > m_highestSource)
        return nullptr;
    return m_sources[static_cast<std::size_t>(index)];
}

int CGridCtrl::SetDefaultDataSource(int index)
{
    CGridDataSource* source = GetDataSource(index);
    if (!source)
        return 1;
    m_sheet->m_defaultSource = source;
    m_sheet->m_defaultSourceIndex = index;
    // Every existing column switches to the new source, and columns added later take it through
    // SetNumberCols.
    for (CGridColumnInfo& info : m_sheet->m_colInfo)
        info.source = source;
    return 0;
}

int CGridCtrl::SizeToDataSource(int index)
{
    CGridDataSource* source = GetDataSource(index);
    if (!source)
        return 1;
    // Returns 1 for an unknown source and 2 for one with no columns. Columns and rows are set
    // without a layout (rows only when the source reports 0 or more), and one layout follows.
    int columns = source->ColumnCount();
    if (columns <= 0)
        return 2;
    SetNumberCols(columns, 0);
    long rows = source->RowCount();
    if (rows >= 0)
        SetNumberRows(rows, 0);
    Layout();
    return 0;
}

int CGridCtrl::AppendRow()
{
    int result = m_sheet->m_defaultSource->AddRow();
    // The grid grows only when the source reports success; the source's result is returned either
    // way.
    if (result == 0)
        SetNumberRows(m_sheet->m_numberRows + 1, 1);
    return result;
}

int CGridCtrl::DeleteRow(long row)
{
    if (row < 0 || row >= m_sheet->m_numberRows)
        return 1;
    // The grid shrinks only when the source removes the row.
    int result = m_sheet->m_defaultSource->RemoveRow(row);
    if (result == 0)
        SetNumberRows(m_sheet->m_numberRows - 1, 1);
    return result;
}

int CGridCtrl::AddCellType(CGridCellType* type)
{
    if (!type)
        return -1;
    // The type's id is registered with it. On success the type learns its grid and index, which
    // Toggle and Notify rely on.
    int index = m_cellTypes.Add(type, 0, type->GetId());
    if (index >= 0)
        type->SetGrid(this, index);
    return index;
}

CGridCellType* CGridCtrl::GetCellType(int index) const
{
    // Zero, negative and unknown indices fall back to the normal type, so callers never receive
    // null.
    if (index <= 0)
        return const_cast<CGridCellType*>(&m_normalType);
    auto* type = static_cast<CGridCellType*>(m_cellTypes.GetItem(index));
    return type ? type : const_cast<CGridCellType*>(&m_normalType);
}

CGridCellType* CGridCtrl::CellTypeOf(CGridCell* cell) const
{
    return GetCellType(cell->GetCellType());
}

int CGridCtrl::AddFont(int height, int width, int escapement, int orientation, int weight,
                       int italic, int underline, int strikeOut, int charSet, int outPrecision,
                       int clipPrecision, int quality, int pitchAndFamily, const char* faceName)
{
    // A face name of 32 characters or more becomes an empty face.
    CString face = faceName ? faceName : "";
    if (face.GetLength() >= 32)
        face.Empty();
    // Every numeric field of the font and its face decide whether it is
    // one the grid has already.
    FontKey key{{height, width, escapement, orientation, weight, italic, underline, strikeOut,
                 charSet, outPrecision, clipPrecision, quality, pitchAndFamily},
                face};
    // A font equal in all thirteen numbers and in face is shared: its use count goes up by one and
    // its index is returned.
    for (std::size_t i = 0; i < m_fontKeys.size(); ++i)
    {
        const FontKey& k = m_fontKeys[i];
        if (std::equal(std::begin(k.values), std::end(k.values), std::begin(key.values)) &&
            k.face == key.face)
        {
            int index = static_cast<int>(i);
            m_fonts.SetValue(index, m_fonts.GetValue(index) + 1);
            return index;
        }
    }
    // A new font is created, counted once, owned by m_ownedFonts and keyed at its index; a failed
    // creation or registration returns -1.
    auto font = std::make_unique<CFont>();
    if (!font->CreateFont(height, width, escapement, orientation, weight, static_cast<BYTE>(italic),
                          static_cast<BYTE>(underline), static_cast<BYTE>(strikeOut),
                          static_cast<BYTE>(charSet), static_cast<BYTE>(outPrecision),
                          static_cast<BYTE>(clipPrecision), static_cast<BYTE>(quality),
                          static_cast<BYTE>(pitchAndFamily), face))
        return -1;
    int index = m_fonts.Add(font.get(), 1);
    if (index < 0)
        return -1;
    m_ownedFonts.push_back(std::move(font));
    if (static_cast<int>(m_fontKeys.size()) <= index)
        m_fontKeys.resize(static_cast<std::size_t>(index) + 1);
    m_fontKeys[static_cast<std::size_t>(index)] = key;
    return index;
}

int CGridCtrl::AddFont(const char* faceName, int height, int weight)
{
    // Short form: every field not given is 0.
    return AddFont(height, 0, 0, 0, weight, 0, 0, 0, 0, 0, 0, 0, 0, faceName);
}

CFont* CGridCtrl::GetFont(int index) const
{
    return static_cast<CFont*>(m_fonts.GetItem(index));
}

int CGridCtrl::SetDefFont(CFont* font)
{
    if (!font)
        return 1;
    m_sheet->m_defaultFont = font;
    return 0;
}

int CGridCtrl::SetDefFontByIndex(int index)
{
    CFont* font = GetFont(index);
    if (!font)
        return 1;
    m_sheet->m_defaultFont = font;
    return 0;
}

int CGridCtrl::EnableJoins(int flag)
{
    m_sheet->m_joins = flag;
    return 0;
}
int CGridCtrl::EnableTextOverlap(int flag)
{
    m_sheet->m_textOverlap = flag;
    return 0;
}
int CGridCtrl::EnableEditOnClick(int flag)
{
    m_sheet->m_editOnClick = flag;
    return 0;
}
int CGridCtrl::EnableMoveRightAfterEdit(int flag)
{
    m_sheet->m_moveRightAfterEdit = flag;
    return 0;
}
int CGridCtrl::EnableColSwap(int flag)
{
    m_sheet->m_colSwap = flag;
    return 0;
}
int CGridCtrl::EnableDefaultBorders(int flag)
{
    m_sheet->m_defaultBorders = flag;
    return 0;
}
int CGridCtrl::EnablePopupMenu(int flag)
{
    m_sheet->m_popupMenu = flag;
    return 0;
}
int CGridCtrl::SetMultiSelectMode(int mode)
{
    m_sheet->m_multiSelect = mode;
    // Changing the mode clears the selection.
    m_sheet->m_selection->Clear();
    return 0;
}
int CGridCtrl::SetCurrentCellHighlightStyle(int style)
{
    m_sheet->m_currentCellHighlight = style;
    return 0;
}
int CGridCtrl::SetUserSizingMode(int mode)
{
    m_sheet->m_mouseSizing = mode;
    return 0;
}
int CGridCtrl::SetVScrollMode(int mode)
{
    m_sheet->m_vScrollMode = mode;
    // Only the vertical mode updates the scroll bars at once.
    UpdateScrollBars();
    return 0;
}
int CGridCtrl::SetHScrollMode(int mode)
{
    m_sheet->m_hScrollMode = mode;
    return 0;
}
int CGridCtrl::EnableScrollHints(int vertical, int horizontal)
{
    m_sheet->m_vScrollHints = vertical;
    m_sheet->m_hScrollHints = horizontal;
    return 0;
}
int CGridCtrl::EnableToolTips(int flag)
{
    m_sheet->m_areaToolTips = flag;
    return 0;
}
int CGridCtrl::SetCancelEditOnFocusChange(int flag)
{
    m_sheet->m_cancelEditOnFocusChange = flag;
    return 0;
}

int CGridCtrl::SetHighlightRow(int flag, int value)
{
    CGridSelection* selection = m_sheet->m_selection.get();
    if (flag)
    {
        m_sheet->m_highlightRow = 1;
        // Row highlighting swaps the selection's cell-style bit for the row-style bit and back,
        // keeping the other style bits.
        selection->SetStyle((selection->GetStyle() & ~GSEL_CELLSTYLE) | GSEL_ROWSTYLE);
        m_sheet->m_highlightRowValue = value;
    }
    else
    {
        m_sheet->m_highlightRow = 0;
        selection->SetStyle((selection->GetStyle() & ~GSEL_ROWSTYLE) | GSEL_CELLSTYLE);
    }
    return 0;
}

int CGridCtrl::SelectRange(int startColumn, long startRow, int endColumn, long endRow)
{
    CGridSelection* selection = m_sheet->m_selection.get();
    // Any earlier selection is dropped; the block runs from the start corner to the end corner.
    selection->Clear();
    selection->StartBlock(startColumn, startRow);
    selection->ExtendBlock(endColumn, endRow);
    RedrawAll();
    return 0;
}

int CGridCtrl::SelectColumn(int column)
{
    if (column < 0 || column >= m_sheet->m_numberCols)
        return 1;
    // With no rows, the block still ends at row 0.
    return SelectRange(column, 0, column, std::max(0L, m_sheet->m_numberRows - 1));
}

int CGridCtrl::ClearSelection()
{
    m_sheet->m_selection->Clear();
    // The target cell returns to the current cell as the selection goes.
    m_sheet->m_targetCol = m_sheet->m_currentCol;
    m_sheet->m_targetRow = m_sheet->m_currentRow;
    RedrawAll();
    return 0;
}

int CGridCtrl::SortBy(int column, int flags)
{
    // Sorting happens in the default source, on the mapped source column, and the source's result
    // is returned.
    int result = m_sheet->m_defaultSource->SortOnColumn(GetColDataSourceCol(column), flags);
    RedrawAll();
    return result;
}

void CGridCtrl::OnSysColorChange()
{
    // Every registered type is told of the change; the heading back colour and both edge pens are
    // rebuilt from the new system colours.
    for (int i = 0; i < m_cellTypes.GetCapacity(); ++i)
        if (auto* type = static_cast<CGridCellType*>(m_cellTypes.GetItem(i)))
            type->OnSystemColorChange();
    m_sheet->m_headingDefault.SetBackColor(GetSysColor(COLOR_BTNFACE));
    m_highlightPen.DeleteObject();
    m_shadowPen.DeleteObject();
    m_highlightPen.CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    m_shadowPen.CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
}

long CGridCtrl::SendCellTypeMessage(int typeIndex, long value)
{
    return GetCellType(typeIndex)->OnMessage(value);
}

int CGridCtrl::GetCellHint(int column, long row, int section, CString& text)
{
    // The default hint text is the position, such as Col:3 Row:12.
    text.Format("Col:%d Row:%ld", column, row);
    return 1;
}

int CGridCtrl::DefaultCompareCells(CGridCell* first, CGridCell* second, int flags)
{
    // A null cell sorts last: a null first gives 1, a null second -1, and both null 0. Flag bit 2
    // swaps the operands, which reverses the order.
    if (!first)
        return second ? 1 : 0;
    if (!second)
        return -1;
    if (flags & 2)
        std::swap(first, second);
    int type = first->GetDataType();
    // The first cell's data type decides: number, numeric and currency cells compare as numbers.
    if (type == GDT_NUMBER || type == GDT_NUMERIC || type == GDT_CURRENCY)
    {
        double a = first->GetNumber();
        double b = second->GetNumber();
        return a > b ? 1 : (a < b ? -1 : 0);
    }
    const char* a = first->GetText();
    const char* b = second->GetText();
    // Missing or empty text sorts after any text; an empty first cell returns 1 before the second
    // is looked at.
    if (!a || !*a)
        return 1;
    if (!b || !*b)
        return -1;
    // Byte by byte in the code page, as the memory source always sorted:
    // not by the desktop's collation, which the program's locale follows.
    int result = std::strcmp(a, b);
    return result > 0 ? 1 : (result < 0 ? -1 : 0);
}

int CGridCtrl::CompareCells(CGridCell* first, CGridCell* second, int flags)
{
    return DefaultCompareCells(first, second, flags);
}

COLORREF CGridCtrl::GetDefaultBackColor(int section)
{
    // Section 1 takes the window colour, and every other section the button face.
    return GetSysColor(section == 1 ? COLOR_WINDOW : COLOR_BTNFACE);
}

// Printing ------------------------------------------------------------------

int CGridCtrl::PrintInit(CDC* dc, int startColumn, long startRow, int endColumn, long endRow)
{
    // Printing is handled by m_print, which was given this grid at construction: PrintInit lays
    // out the pages for a cell range, and PrintPage draws one of them.
    return m_print.PreparePages(dc, startColumn, startRow, endColumn, endRow);
}

int CGridCtrl::PrintPage(CDC* dc, int page)
{
    return m_print.PrintPage(dc, page);
}

int CGridCtrl::PrintSetOption(int option, long value)
{
    return m_print.SetOption(option, value);
}

int CGridCtrl::PrintGetOption(int option, long* value)
{
    return m_print.GetOption(option, value);
}
