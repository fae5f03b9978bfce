#pragma once
// CGridSheet: the state of one sheet of a grid: columns and rows with their
// sizes, the current cell and the view, headings, locked areas, options,
// default cells, its own memory source and its selection. The grid works on
// its current sheet.

#include "base/Rect.h"
#include "gdi/Pen.h"
#include "grid/GridCell.h"
#include "grid/GridMemDataSource.h"
#include "grid/GridSelection.h"

#include <memory>
#include <vector>

class CFont;
class CGridEditWindow;

struct CGridColumnInfo
{
    int width = 75;
    CGridDataSource* source = nullptr;
    std::unique_ptr<CGridCell> defaultCell;
    int sourceColumn = 0;
};

class CGridSheet
{
public:
    explicit CGridSheet(CGridCtrl* grid);
    CGridSheet(const CGridSheet&) = delete;
    CGridSheet& operator=(const CGridSheet&) = delete;

    int RowHeight(long row) const
    {
        return m_uniformRowHeight ? m_defRowHeight : m_rowHeights[static_cast<std::size_t>(row)];
    }

    // Walks the columns (columns true) or the rows in the order the area
    // shows them: the locked ones, then from the left column (top row) on,
    // passing over hidden ones. fn(index, size) answers false to stop.
    template <class Fn> void WalkShown(bool columns, Fn fn) const
    {
        const long count = columns ? m_numberCols : m_numberRows;
        const long locked = columns ? m_lockCols : m_lockRows;
        const long first = columns ? m_leftCol : m_topRow;
        for (long i = 0; i < count; ++i)
        {
            if (i == locked && i < first)
                i = first;
            if (i >= count)
                break;
            int size = columns ? m_colInfo[static_cast<std::size_t>(i)].width : RowHeight(i);
            if (size == 0)
                continue;
            if (!fn(i, size))
                break;
        }
    }

    int m_numberCols = 0;
    std::vector<CGridColumnInfo> m_colInfo;
    int m_defColWidth = 75;
    int m_currentCol = -1;
    int m_prevCurrentCol = -1;
    int m_targetCol = -1;
    int m_leftCol = 0;
    int m_prevLeftCol = 0;
    int m_maxLeftCol = 0;
    int m_colPastView = 0;

    long m_numberRows = 0;
    long m_currentRow = -1;
    long m_prevCurrentRow = -1;
    long m_targetRow = -1;
    long m_topRow = 0;
    long m_prevTopRow = 0;
    long m_maxTopRow = 0;
    long m_rowPastView = 0;
    std::vector<int> m_rowHeights;
    int m_defRowHeight = 20;
    bool m_uniformRowHeight = false;

    std::vector<int> m_topHeadingHeights{20};
    std::vector<int> m_sideHeadingWidths{25};
    CGridCell m_gridDefault;
    CGridCell m_headingDefault;
    int m_topHeadingHeight = 20;
    int m_sideHeadingWidth = 40;
    int m_vScrollWidth = 16;
    int m_hScrollHeight = 16;
    bool m_vScrollShown = false;
    bool m_hScrollShown = false;

    // Area, column heading, row heading, corner, vertical and horizontal bar.
    CRect m_rects[6];
    int m_areaWidth = 0;
    int m_areaHeight = 0;

    int m_lockCols = 0;
    int m_lockColWidth = 0;
    long m_lockRows = 0;
    int m_lockRowHeight = 0;

    bool m_paintingEnabled = false;
    int m_multiSelect = 0;
    int m_highlightRow = 0;
    int m_highlightRowValue = 1;
    int m_joins = 1;
    int m_textOverlap = 1;
    // Off by default: a click on a cell starts editing it, and a finished
    // edit moves the current cell one column on (data-entry grids).
    int m_editOnClick = 0;
    int m_moveRightAfterEdit = 0;
    int m_colSwap = 0;
    int m_defaultBorders = 1;
    int m_popupMenu = 0;
    int m_currentCellHighlight = 1;
    int m_textMargin = 4;
    CFont* m_defaultFont = nullptr;

    std::unique_ptr<CGridMemDataSource> m_memSource;
    CGridDataSource* m_defaultSource = nullptr;
    int m_defaultSourceIndex = 0;
    std::unique_ptr<CGridSelection> m_selection;

    CPen m_gridLinePen;
    int m_areaToolTips = 0;
    int m_vScrollHints = 0;
    int m_hScrollHints = 0;
    int m_vScrollMode = 1;
    int m_hScrollMode = 1;
    int m_mouseSizing = 1;
    int m_bestFitOnDoubleClick = 1;
    int m_cancelEditOnFocusChange = 0;
    int m_editGrowth = 1;
    int m_selectMode = 0;
    int m_selectKeyFlags = 0;
    // Auto-scroll of a drag selection, and its acceleration exponent.
    int m_autoScroll = 1;
    int m_autoScrollExponent = 0;
    int m_keyAccelDivisor = 0;
    // The wait of each held key's first repeats while they step by one.
    int m_keyPauseMs = 200;

    CGridEditWindow* m_editWindow = nullptr;
    CGridEditWindow* m_maskedEditWindow = nullptr;
};
