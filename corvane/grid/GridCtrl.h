#pragma once
// CGridCtrl: the self-drawn grid every list and table of the program stands
// on. Cell contents live in data sources; the grid keeps the sheets' layout,
// the current cell, the editing state, the registries of fonts and cell
// types, and calls its overridable hooks. An application grid derives from
// it and overrides the hooks. The grid has no windows of its own: the window
// layer (grid/ui) attaches through CGridWindows and paints with the Paint*
// operations, which draw through a CDC; without windows (tests, printing)
// every operation works the same.

#include "base/Point.h"
#include "base/Rect.h"
#include "base/String.h"
#include "gdi/Pen.h"
#include "grid/GridArrowType.h"
#include "grid/GridCell.h"
#include "grid/GridCellType.h"
#include "grid/GridCheckBoxType.h"
#include "grid/GridDataSource.h"
#include "grid/GridDrawHints.h"
#include "grid/GridDropListType.h"
#include "grid/GridKeys.h"
#include "grid/GridPrint.h"
#include "grid/GridPtrList.h"
#include "grid/GridSheet.h"
#include "grid/GridWindows.h"

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class CDC;
class CFont;

class CGridCtrl
{
public:
    CGridCtrl();
    virtual ~CGridCtrl();
    CGridCtrl(const CGridCtrl&) = delete;
    CGridCtrl& operator=(const CGridCtrl&) = delete;

    // The window layer attaches here (null detaches); the client size comes
    // with every size change. Attach runs the set-up hooks once.
    void SetWindows(CGridWindows* windows) { m_windows = windows; }
    // The built-in in-cell edit and masked edit of every sheet, those made
    // later too (null when the windows go). A sheet whose edit an
    // application replaced keeps its own.
    void SetEditWindows(CGridEditWindow* edit, CGridEditWindow* masked);
    CGridWindows* GetWindows() const { return m_windows; }
    // What AttachGrid does once the windows exist: the default font (and a
    // bolder one for the headings), OnGridSetup, OnSheetSetup(0), painting
    // on, layout. Returns 1.
    int OnAttached(CFont* dialogFont);
    void SetClientSize(int width, int height);
    CSize GetClientSize() const { return CSize(m_clientWidth, m_clientHeight); }
    // Whether a key is held now (the window layer answers; none without it).
    std::function<bool(int)> m_keyState;
    bool IsKeyDown(int key) const { return m_keyState && m_keyState(key); }
    // Waits a number of milliseconds on the grid's thread (the key pause).
    std::function<void(int)> m_pause = [](int ms)
    { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };

    int EnableUpdate(int flag);
    // The cell area's double buffering: 1 draws the cells into a picture of
    // the area's size first (the default), any other value straight onto
    // the window. 1 when a picture was asked for and cannot be made (the
    // area then draws straight), else 0.
    int SetCellAreaMode(int mode);
    void RedrawAll();
    int SetRightToLeft(int flag);
    bool IsRightToLeft() const { return m_rightToLeft; }
    // Right to left, the columns of the area and the column heading stand
    // in mirrored order, each cell drawn as it is: the blocks of the
    // grid's own picture (from) and where they stand in a window of
    // `width` (to).
    struct MirrorBlock
    {
        int from;
        int to;
        int width;
    };
    std::vector<MirrorBlock> MirrorBlocks(int width) const;
    // A window's x as the grid's own x (outside the window the plain
    // mirror), and the grid's x as the window's.
    int MirrorX(int x, int width) const;
    int WindowX(int x, int width) const;

    // Size and shape.
    int SetNumberCols(int count, int redraw = 1);
    int SetNumberRows(long count, int redraw = 1);
    int GetNumberCols() const { return m_sheet->m_numberCols; }
    long GetNumberRows() const { return m_sheet->m_numberRows; }
    int GetCurrentCol() const { return m_sheet->m_currentCol; }
    long GetCurrentRow() const { return m_sheet->m_currentRow; }
    int GetLeftCol() const { return m_sheet->m_leftCol; }
    long GetTopRow() const { return m_sheet->m_topRow; }
    int GetColPastView() const { return m_sheet->m_colPastView; }
    long GetRowPastView() const { return m_sheet->m_rowPastView; }
    int SetColWidth(int column, int width);
    int GetColWidth(int column) const;
    int GetColWidth(int column, int* width) const;
    int SetRowHeight(long row, int height);
    int GetRowHeight(long row) const;
    int GetRowHeight(long row, int* height) const;
    int SetDefColWidth(int width);
    int SetDefRowHeight(int height);
    int SetUniformRowHeight(int flag);
    int SetTopHeadingHeight(int height);
    int SetSideHeadingWidth(int width);
    int GetTopHeadingHeight() const { return m_sheet->m_topHeadingHeight; }
    int GetSideHeadingWidth() const { return m_sheet->m_sideHeadingWidth; }
    int SetTopHeadingRows(int count);
    int SetSideHeadingCols(int count);
    int GetTopHeadingRows() const { return static_cast<int>(m_sheet->m_topHeadingHeights.size()); }
    int GetSideHeadingCols() const { return static_cast<int>(m_sheet->m_sideHeadingWidths.size()); }
    int GetVScrollWidth() const { return m_sheet->m_vScrollWidth; }
    int GetHScrollHeight() const { return m_sheet->m_hScrollHeight; }
    int SetLockCols(int count);
    int SetLockRows(long count);
    int GetLockCols() const { return m_sheet->m_lockCols; }
    long GetLockRows() const { return m_sheet->m_lockRows; }
    virtual int FitColumnsToWidth(int first, int last);
    virtual int BestFitColumns(int first, int last, long rows, int flags);
    // Makes a single top heading row as high as the tallest caption wrapped
    // in its column's width as it is drawn, and at least `minimum`; returns
    // the height set.
    int FitTopHeadingHeight(int minimum);
    int MoveColumn(int from, int to, int insertBefore);
    int SetSheetCount(int count);
    int GetSheetCount() const { return static_cast<int>(m_sheets.size()); }
    int SetSheetNumber(int index, int redraw = 1);
    int GetSheetNumber() const { return m_sheetNumber; }
    CGridSheet* GetSheet() const { return m_sheet; }

    // Cells.
    int GetCell(int column, long row, CGridCell* cell);
    int GetCellIndirect(int column, long row, CGridCell* cell);
    int SetCell(int column, long row, CGridCell* cell);
    int SetGridDefault(const CGridCell* cell);
    int GetGridDefault(CGridCell* cell) const;
    int SetHeadingDefault(const CGridCell* cell);
    int GetHeadingDefault(CGridCell* cell) const;
    int SetColDefault(int column, const CGridCell* cell);
    int GetColDataSourceCol(int column) const;
    int SetColDataSourceCol(int column, int sourceColumn);
    int QuickGetText(int column, long row, CString* text);
    const char* QuickGetTextPtr(int column, long row);
    int QuickSetText(int column, long row, const char* text);
    int QuickSetNumber(int column, long row, double number);
    int QuickSetLabelText(int column, long row, const char* text);
    int QuickSetBackColor(int column, long row, COLORREF color);
    int QuickSetAlignment(int column, long row, int alignment);
    int QuickSetCellType(int column, long row, int index);
    int JoinCells(int startColumn, long startRow, int endColumn, long endRow);
    int GetJoinStartCell(int* column, long* row);
    int GetJoinRange(int* column, long* row, int* endColumn, long* endRow);
    void RedrawCell(int column, long row);
    // A cell and the empty cells right of it that its text may run on into.
    void RedrawWithRunOn(int column, long row);
    void RedrawRow(long row);
    void RedrawRange(int startColumn, long startRow, int endColumn, long endRow);
    int GetCellRect(int column, long row, RECT* rect);
    int GetRangeRect(int startColumn, long startRow, int endColumn, long endRow, RECT* rect);
    int GetCellFromPoint(int x, int y, int* column, long* row, RECT* rect);
    // The cell under a point of a section (that window's coordinates): 0
    // with the cell, 1 off the cells (column and row -1). The corner is cell
    // (-1, -1); a scroll bar answers the current cell.
    int HitSection(int section, const CPoint& point, int* column, long* row, CRect* rect);
    // The help context of a help request at a point of a section; a request
    // from the keyboard in the area asks about the current cell.
    int HelpContextAt(int section, const CPoint& point, bool fromKey);
    // Hit tests in the headings (window coordinates of that heading).
    int GetTopHeadingCellFromPoint(int x, int y, int* column, int* headingRow, RECT* rect);
    int GetSideHeadingCellFromPoint(int x, int y, int* headingColumn, long* row, RECT* rect);

    // Moving (the move update runs after each).
    int GotoCell(int column, long row);
    int GotoRow(long row);
    int GotoCol(int column);
    int SetTopRow(long row);
    int SetLeftCol(int column);
    int StepCurrentRow(int how);
    int StepCurrentCol(int how);
    int ScrollTopRow(int how);
    int ScrollLeftCol(int how);
    int MoveCurrentRow(long n);
    int MoveCurrentCol(int n);

    // Editing.
    int StartEdit();
    int StartEditWithKey(int key);
    int StartEditAt(int column, long row, int key);
    int EditFinished(const char* text, int cancelled, int continueEdit, int nextColumn,
                     long nextRow);
    bool IsEditing() const { return m_editing; }
    int GetEditColumn() const { return m_editColumn; }
    long GetEditRow() const { return m_editRow; }
    CGridEditWindow* GetEditWindow() const { return m_editWindow; }
    // Whether the open edit may grow over the cells right of and below it
    // as its text needs more room: an area cell that could run its text on.
    bool EditMayGrow();
    // The open edit's rectangle (area coordinates) for text needing
    // `needed` pixels: when it does not fit, past its right edge to the
    // right edge of the cell there and down to the bottom of the cell
    // below, inside the area less a pixel, never smaller than it is.
    CRect GrowEditRect(const CRect& rect, const CSize& needed);
    // The key filter of an open edit: the source's CheckEditKey, then
    // CanAcceptEditKey. False drops the key.
    bool FilterEditKey(CGridEditWindow* edit, int* key);
    int ShowPopupMenu(int column, long row, const CPoint& screenPoint, int section);
    int EnablePopupMenu(int flag);
    // The pop-up menu's items (id and text), filled by the application.
    std::vector<std::pair<int, CString>> m_popupItems;

    // Data sources, cell types, fonts and options.
    int AddDataSource(CGridDataSource* source);
    CGridDataSource* GetDataSource(int index) const;
    int SetDefaultDataSource(int index);
    int GetDefaultDataSourceIndex() const { return m_sheet->m_defaultSourceIndex; }
    int SizeToDataSource(int index);
    int AppendRow();
    int DeleteRow(long row);
    int AddCellType(CGridCellType* type);
    CGridCellType* GetCellType(int index) const;
    int AddFont(int height, int width, int escapement, int orientation, int weight, int italic,
                int underline, int strikeOut, int charSet, int outPrecision, int clipPrecision,
                int quality, int pitchAndFamily, const char* faceName);
    int AddFont(const char* faceName, int height, int weight);
    CFont* GetFont(int index) const;
    int SetDefFont(CFont* font);
    int SetDefFontByIndex(int index);
    CFont* GetDefFont() const { return m_sheet->m_defaultFont; }
    int EnableJoins(int flag);
    int EnableTextOverlap(int flag);
    // A completed click on a cell (not taken by its cell type) starts
    // editing it, as far as CanStartEdit allows.
    int EnableEditOnClick(int flag);
    // After an edit that was finished (not cancelled, not continued with a
    // key), the current cell moves one column to the right, or to the first
    // column of the next row from the last column.
    int EnableMoveRightAfterEdit(int flag);
    int EnableColSwap(int flag);
    int EnableDefaultBorders(int flag);
    int SetHighlightRow(int flag, int value = 1);
    int SetMultiSelectMode(int mode);
    int SetCurrentCellHighlightStyle(int style);
    int SetUserSizingMode(int mode);
    int SetVScrollMode(int mode);
    int SetHScrollMode(int mode);
    int EnableScrollHints(int vertical, int horizontal);
    int EnableToolTips(int flag);
    int SetCancelEditOnFocusChange(int flag);
    int SelectRange(int startColumn, long startRow, int endColumn, long endRow);
    int SelectColumn(int column);
    int ClearSelection();
    CGridSelection* GetSelection() const { return m_sheet->m_selection.get(); }
    int SortBy(int column, int flags);

    // Printing (the print object lays out pages and draws them).
    int PrintInit(CDC* dc, int startColumn, long startRow, int endColumn, long endRow);
    int PrintPage(CDC* dc, int page);
    int PrintSetOption(int option, long value);
    int PrintGetOption(int option, long* value);
    CGridPrint& GetPrint() { return m_print; }

    // Painting through a CDC, in each window's own coordinates. The area
    // draws the cells its hints name (and clears them); the rectangle form
    // hints the cells under the rectangle and the current cell.
    void PaintArea(CDC* dc, const CRect& update);
    // `screen` is the window's context when the cells are drawn into a
    // picture of the area (`dc`) first; OnPaintDCReady is given both.
    void PaintArea(CDC* dc, CGridDrawHints& hints, CDC* screen = nullptr);
    // Hints the cells under a rectangle of the area (every cell for an
    // empty one), widened at its far corner by a joined block.
    void HintAreaRect(CGridDrawHints& hints, const CRect& rect);
    // Hints a current cell, or its whole row in highlight-row mode.
    void HintCurrentCell(CGridDrawHints& hints, int column, long row);
    void PaintTopHeading(CDC* dc);
    void PaintSideHeading(CDC* dc);
    void PaintCorner(CDC* dc);
    // Draws a heading; with hints only the heading cells they name.
    void PaintHeading(CDC* dc, bool top, const CGridDrawHints* hints = nullptr);
    void Layout();
    // The pens of 3D borders and the grid lines.
    CPen* GetHighlightPen() { return &m_highlightPen; }
    CPen* GetShadowPen() { return &m_shadowPen; }
    void OnSysColorChange();
    long SendCellTypeMessage(int typeIndex, long value);

    // The rows-past-end probe: asks the source and the hook for more rows
    // beyond the last; true when the row count grew.
    bool ProbeRowsPastEnd(long wanted);
    // The one report of an unknown column type per query (sources call it).
    static int DefaultCompareCells(CGridCell* first, CGridCell* second, int flags);

    // Overridable operations.
    virtual void OnFocusGained(int section) {}
    virtual void OnGridSetup() {}
    virtual void OnGridRefresh() {}
    virtual void OnSheetSetup(int sheet) {}
    virtual int CanMoveCell(int oldColumn, long oldRow, int newColumn, long newRow) { return 1; }
    virtual int CanMoveView(int oldLeft, long oldTop, int newLeft, long newTop) { return 1; }
    virtual int OnRowsPastEnd(long rowCount, long wanted, long found) { return 0; }
    virtual int CanResizeColumn(int column) { return 1; }
    virtual void OnColumnResizing(int column, int* width) {}
    virtual void OnColumnResized(int column, int* width, int byUser) {}
    virtual int CanResizeRow(long row) { return 1; }
    virtual void OnRowResizing(long row, int* height) {}
    virtual void OnRowResized(long row, int* height) {}
    virtual int CanResizeTopHeading() { return 1; }
    virtual int CanResizeSideHeading() { return 1; }
    virtual int OnTopHeadingResizing(int* height) { return 1; }
    virtual int OnSideHeadingResizing(int* width) { return 1; }
    virtual int OnTopHeadingResized(int* height) { return 1; }
    virtual int OnSideHeadingResized(int* width) { return 1; }
    virtual void OnColumnChanged(int oldColumn, int newColumn) {}
    virtual void OnRowChanged(long oldRow, long newRow) {}
    virtual void OnCellChanged(int oldColumn, int newColumn, long oldRow, long newRow) {}
    virtual void OnLeftColumnChanged(int oldColumn, int newColumn) {}
    virtual void OnTopRowChanged(long oldRow, long newRow) {}
    virtual void OnScrollBarMoved(int section, long oldPosition, long newPosition) {}
    virtual void OnSelectionChanged(int column, long row, int otherColumn, long otherRow,
                                    int blocks)
    {
    }
    virtual void OnCellClick(int column, long row, int down, RECT* rect, POINT* point,
                             int processed)
    {
    }
    virtual void OnCellRightClick(int column, long row, int down, RECT* rect, POINT* point,
                                  int processed)
    {
    }
    virtual void OnCellDoubleClick(int column, long row, RECT* rect, POINT* point, int processed) {}
    virtual void OnCellMouseMove(int column, long row, POINT* point, UINT flags, int processed) {}
    virtual void OnTopHeadingClick(int column, int row, int down, RECT* rect, POINT* point,
                                   int processed)
    {
    }
    virtual void OnTopHeadingRightClick(int column, int row, int down, RECT* rect, POINT* point,
                                        int processed)
    {
    }
    virtual void OnTopHeadingDoubleClick(int column, int row, RECT* rect, POINT* point,
                                         int processed)
    {
    }
    virtual void OnSideHeadingClick(int column, long row, int down, RECT* rect, POINT* point,
                                    int processed)
    {
    }
    virtual void OnSideHeadingRightClick(int column, long row, int down, RECT* rect, POINT* point,
                                         int processed)
    {
    }
    virtual void OnSideHeadingDoubleClick(int column, long row, RECT* rect, POINT* point,
                                          int processed)
    {
    }
    virtual void OnCornerClick(int down, RECT* rect, POINT* point, int processed) {}
    virtual void OnCornerRightClick(int down, RECT* rect, POINT* point, int processed) {}
    virtual void OnCornerDoubleClick(RECT* rect, POINT* point, int processed) {}
    virtual void OnGridKeyDown(int* key, int processed) {}
    virtual void OnGridKeyUp(int* key, int processed) {}
    virtual void OnGridChar(int* ch, int processed) {}
    virtual void OnCellFetched(int column, long row, CGridCell* cell) {}
    virtual void OnCellStoring(int column, long row, CGridCell* cell) {}
    virtual int OnCellTypeNotify(int typeIndex, int column, long row, long message, long parameter)
    {
        return 1;
    }
    virtual int CanStartEdit(int column, long row, CGridEditWindow** edit) { return 1; }
    virtual int CanAcceptEditKey(int column, long row, CGridEditWindow* edit, int* key)
    {
        return 1;
    }
    virtual int CanFinishEdit(int column, long row, CGridEditWindow* edit, const char* text,
                              int cancelled)
    {
        return 1;
    }
    virtual int CanContinueEdit(int oldColumn, long oldRow, int* nextColumn, long* nextRow)
    {
        return 1;
    }
    virtual void OnPopupCommand(int column, long row, int section, int commandId) {}
    virtual int CanShowPopupMenu(int column, long row, int section) { return 1; }
    virtual int GetHelpContext(int column, long row, int section) { return 0; }
    virtual int GetCellHint(int column, long row, int section, CString& text);
    virtual int GetVScrollHint(long row, CString& text) { return 1; }
    virtual int GetHScrollHint(int column, CString& text) { return 1; }
    virtual int CompareCells(CGridCell* first, CGridCell* second, int flags);
    virtual void OnPaintDCReady(CDC* dc, CDC* second, int section) {}
    virtual void OnLayout(RECT* area, RECT* topHeading, RECT* sideHeading, RECT* corner,
                          RECT* vScroll, RECT* hScroll)
    {
    }
    virtual COLORREF GetDefaultBackColor(int section);
    virtual void DrawCurrentCellFocus(CDC* dc, RECT* rect);
    virtual void OnFocusLost(int section, void* newFocus) { OnFocusLostSection(section); }
    virtual void OnFocusLostSection(int section) {}
    virtual int CanDragColumn(int column) { return 1; }
    virtual int CanDropColumn(int fromColumn, int toColumn) { return 1; }
    virtual void OnColumnMoved(int fromColumn, int toColumn) {}

    // The cell area's mouse and keys, as the window layer reports them
    // (area coordinates; key flags GRID_MK_*).
    void AreaLButtonDown(const CPoint& point, int keyFlags);
    void AreaLButtonUp(const CPoint& point, int keyFlags);
    void AreaLButtonDblClk(const CPoint& point, int keyFlags);
    void AreaRButtonDown(const CPoint& point, const CPoint& screenPoint, int keyFlags);
    void AreaRButtonUp(const CPoint& point, int keyFlags);
    // The end of a press in the area: the cell dragged to is the current
    // one, and the button and the cell type's hold are let go.
    void EndAreaPress();
    // A move; with the left button held the current cell follows the
    // pointer. Answers the auto-scroll step wanted (0 none), see
    // AreaAutoScroll.
    int AreaMouseMove(const CPoint& point, int keyFlags);
    // One auto-scroll step while a drag selection holds the pointer outside
    // the area; false when there is nothing to scroll.
    bool AreaAutoScroll(const CPoint& point);
    void AreaKeyDown(int key, int keyFlags, int repeat = 0);
    void AreaKeyUp(int key, int keyFlags);
    void AreaChar(int ch, int keyFlags);
    void AreaMouseWheel(int delta);
    // The area gained or lost the focus; `newFocus` is the window that
    // takes it from the area (null when none or not known).
    void AreaFocusChanged(bool gained, void* newFocus = nullptr);
    bool m_areaButtonDown = false;

    // The heading and corner mouse: sizing, column moving and clicks.
    // Answers the cursor to show: 0 arrow, 1 west-east, 2 north-south.
    int TopHeadingMouseMove(const CPoint& point, int keyFlags);
    void TopHeadingLButtonDown(const CPoint& point, int keyFlags);
    void TopHeadingLButtonUp(const CPoint& point, int keyFlags);
    void TopHeadingLButtonDblClk(const CPoint& point, int keyFlags);
    void TopHeadingRButton(const CPoint& point, const CPoint& screenPoint, int down);
    int SideHeadingMouseMove(const CPoint& point, int keyFlags);
    void SideHeadingLButtonDown(const CPoint& point, int keyFlags);
    void SideHeadingLButtonUp(const CPoint& point, int keyFlags);
    void SideHeadingLButtonDblClk(const CPoint& point, int keyFlags);
    void SideHeadingRButton(const CPoint& point, const CPoint& screenPoint, int down);
    int CornerMouseMove(const CPoint& point, int keyFlags);
    void CornerLButtonDown(const CPoint& point);
    void CornerLButtonUp(const CPoint& point);
    void CornerRButton(const CPoint& point, const CPoint& screenPoint, int down);
    // Column drag state of the column heading (-1 none).
    int m_moveColumn = -1;
    int m_moveTarget = -1;
    // The insertion line's x in the area while a column is dragged (-1 none).
    int m_moveLineX = -1;
    // The tracking line of a column border (x) or row border (y) dragged
    // with sizing mode 1, in area coordinates (-1 none): the window layer
    // shows it over the area's pixels.
    int m_sizeLineX = -1;
    int m_sizeLineY = -1;

    // The scroll bars' commands (SB_* numbers of the design).
    void VScrollCommand(int command, long position);
    void HScrollCommand(int command, long position);
    // The vertical bar's range, page and position as the design maps them.
    struct ScrollState
    {
        long minimum = 0;
        long maximum = 0;
        long page = 0;
        long position = 0;
        double rowsPerPosition = 1.0;
    };
    ScrollState GetVScrollState() const;
    ScrollState GetHScrollState() const;
    // The bars' update after a layout or a move (nothing while painting is
    // off): a range set anew, OnScrollBarMoved for a moved view, and the
    // windows' bars shown as they now stand.
    void UpdateScrollBars();
    long m_vThumbRow = -1;
    int m_hThumbColumn = -1;

    // Cell being composed by the scratch operations.
    CGridCell m_scratch;

protected:
    CGridSheet* m_sheet = nullptr;

private:
    friend class CGridPrint;
    struct SizingState
    {
        int kind = 0; // 0 none, 1 column, 2 heading row, 3 row, 4 heading column
        int index = 0;
        int startSize = 0;
        int startPos = 0;
        int startTotal = 0;
        bool armed = false;
        bool dragging = false;
        long uniformRows = 0;
    };

    // Which mouse event a cell type is given.
    enum class CellMouse
    {
        Click,
        RightClick,
        DoubleClick
    };
    // Hit-tests a point of a section (the area or a heading, in that
    // window's coordinates) and gives the event to the cell type of the
    // cell under it; answers the type's handled flag (0 off the cells, where
    // column and row are -1).
    int CellTypeMouse(int section, const CPoint& point, CellMouse kind, int down, int* column,
                      long* row, CRect* rect);
    // The same, then the heading's own hook (and the pop-up menu after a
    // right button down).
    void HeadingMouse(int section, const CPoint& point, const CPoint& screenPoint, CellMouse kind,
                      int down);
    // Whether a drag over the locked columns (rows) at `point` steps the
    // current cell back one at a time instead of jumping onto them.
    bool StepsBackIntoLocked(bool columns, const CPoint& point) const;
    // Whether a point of the area lies on the last column (row) it shows.
    bool OnLastVisible(bool columns, const CPoint& point) const;
    void ComputeMaxTopRow();
    void ComputeMaxLeftCol();
    void ComputeLockWidths();
    void MoveUpdate();
    // The width of a text in a font (the default font when null).
    int MeasureText(const char* text, CFont* font) const;
    // A keyboard move starts from the selection's start cell.
    void CurrentFromSelection();
    // After the view moved: the area's pixels move and only what they
    // uncover is drawn, with the old and the new current cell; a move past
    // a screen repaints it whole.
    void UpdateAreaAfterScroll(int oldColumn, long oldRow);
    // The row heading after the rows scrolled: its pixels move and only
    // the rows they uncover, the row left and the row reached are drawn.
    void UpdateSideHeadingAfterScroll(long oldRow);
    // Hints the row heading's cells of the rows between two heights.
    void HintHeadingRows(CGridDrawHints& hints, int top, int bottom) const;
    void MakeTargetVisible();
    void TellScrolledEdges(bool rowsScrolled);
    int LastVisibleCol() const;
    long LastVisibleRow() const;
    std::vector<int> VisibleCols() const;
    std::vector<long> VisibleRows() const;
    int ClampedTopRow(long row) const;
    long RowsThatFit(long from, int height) const;
    int ColsThatFit(int from, int width) const;
    int PageRows(long from, int direction) const;
    int PageCols(int from, int direction) const;
    void JoinOrigin(int* column, long* row);
    void CallOnAllVisibleCellTypes(int column, long row, int* size, bool columnSize);
    void DrawCellAt(CDC* dc, CRect rect, int column, long row, int selected, int current);
    CGridCellType* CellTypeOf(CGridCell* cell) const;
    int CellSelectionState(int column, long row, int* current);
    // The column under an x of the area with its left edge (the row under
    // a y with its top), -1 off them.
    int ColumnAtX(int x, int* left) const;
    long RowAtY(int y, int* top) const;
    // A heading block's rectangle in its heading's own coordinates.
    CRect HeadingRect(bool top, int column, long row, int endColumn, long endRow) const;
    // The heading cell under a point (along the heading, across it): the
    // start cell of a joined block, with the block's rectangle.
    int HeadingCellAt(bool top, int along, int across, int* column, long* row, RECT* rect);
    void ApplyColumnWidth(int column, int width, bool byUser);
    CRect AreaRectOfColumn(int column) const;
    bool HeadingSizeHover(SizingState& state, bool top, const CPoint& point);
    // A dragged row's height as the drag sets it, without the hooks.
    void StoreRowHeight(long row, int height);
    // Shows a sizing step: the tracking line at the dragged border's new
    // place (sizing mode 1), or the whole grid redrawn (other modes).
    void ShowSizing(bool column, int edge);
    void SetHeadingTotal(bool top, int total);
    // Sizes the outermost heading row (column) so that the heading's rows
    // (columns) fill its total, and repaints the heading at once.
    void FitHeadingToTotal(bool top);
    // The end of a column's sizing by the mouse (a drag or a double click).
    void EndColumnSizing(int column);

    std::vector<std::unique_ptr<CGridSheet>> m_sheets;
    int m_sheetNumber = 0;
    CGridWindows* m_windows = nullptr;
    CGridEditWindow* m_builtInEdit = nullptr;
    CGridEditWindow* m_builtInMaskedEdit = nullptr;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    bool m_repaint = true;
    bool m_rightToLeft = false;

    // What the bars' ranges were last set from (nothing at first).
    int m_hBarHighest = -1;
    int m_hBarLocked = -1;
    long m_vBarHighest = -2;
    int m_vBarMode = -2;
    long m_vBarLocked = -2;

    CGridCellType m_normalType;
    CGridDropListType m_dropListType;
    CGridCheckBoxType m_checkBoxType;
    CGridArrowType m_arrowType;
    CGridPtrList m_fonts;
    std::vector<std::unique_ptr<CFont>> m_ownedFonts;
    struct FontKey
    {
        int values[13];
        CString face;
    };
    std::vector<FontKey> m_fontKeys;
    CGridPtrList m_cellTypes;
    std::vector<CGridDataSource*> m_sources;
    int m_highestSource = 0;

    bool m_editing = false;
    int m_editColumn = -1;
    long m_editRow = -1;
    CGridEditWindow* m_editWindow = nullptr;
    int m_editSection = 1;
    CGridCell m_editCell;

    int m_popupColumn = -1;
    long m_popupRow = -1;
    int m_popupSection = 0;
    int m_popupEnabled = 0;

    CPen m_highlightPen;
    CPen m_shadowPen;
    CGridPrint m_print;

    // Mouse state of the area and the headings.
    bool m_typeTookClick = false;
    int m_keyRepeat = 0;
    SizingState m_topSizing;
    SizingState m_sideSizing;
    SizingState m_cornerSizing;
    CRect m_focusRect;
    CGridDrawHints* m_paintHints = nullptr;
    // The view the area was last painted with (-1 before its first paint):
    // where a scroll moves its pixels from.
    int m_paintedLeft = -1;
    long m_paintedTop = -1;
    // The top row the row heading was last drawn with (-1 never).
    long m_paintedSideTop = -1;
    bool m_probing = false;
    bool m_laying = false;
};
