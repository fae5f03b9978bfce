#pragma once
// CGridCellType: draws one kind of cell, reports the size it needs and
// reacts to clicks, keys and notifications in it. The normal type is the
// base of all types; a cell names its type by the index under which the
// grid registered it.

#include "base/Object.h"
#include "base/Point.h"
#include "base/Rect.h"
#include "base/Size.h"
#include "base/WinTypes.h"

class CBitmap;
class CDC;
class CGridCell;
class CGridCtrl;

// Style bits of the normal type (cell property 0x40).
enum
{
    GCT_SINGLELINE = 1,
    GCT_WORDWRAP = 2,
    GCT_ELLIPSIS = 4,
    GCT_LABELTEXT = 8,
    GCT_DISABLED = 0x4000,
};

// Border style bits (cell property 0x800).
enum
{
    GBORDER_LEFT = 1,
    GBORDER_TOP = 2,
    GBORDER_RIGHT = 4,
    GBORDER_BOTTOM = 8,
    GBORDER_SUNKEN = 0x1000,
    GBORDER_RAISED = 0x2000,
};

class CGridCellType : public CObject
{
public:
    CGridCellType() = default;
    ~CGridCellType() override = default;

    virtual int DrawBitmap(CDC* dc, CBitmap* bitmap, RECT* rect, COLORREF backColor);
    virtual void DrawBorder(CDC* dc, RECT* rect, RECT* inner, CGridCell* cell);
    virtual void DrawText(CDC* dc, RECT* rect, int offset, int column, long row, CGridCell* cell,
                          int selected, int current);
    virtual void DrawBackground(CDC* dc, RECT* rect, COLORREF backColor, int column, long row,
                                CGridCell* cell, int selected, int current);
    virtual int GetOverlapOffset(CDC* dc, int column, long row, int* overlapColumn,
                                 CGridCell* cell);
    virtual const char* GetName() const { return "Normal Cell Type (default)"; }
    virtual const BYTE* GetId() const;
    virtual int AdjustEditRect(RECT* rect) { return 0; }
    virtual int Unnamed1(long, long) { return -1; }
    virtual int Unnamed2(long, long) { return -1; }
    virtual int OnClick(int column, long row, int down, RECT* rect, POINT* point) { return 0; }
    virtual int OnRightClick(int column, long row, int down, RECT* rect, POINT* point) { return 0; }
    virtual int OnDoubleClick(int column, long row, RECT* rect, POINT* point) { return 0; }
    virtual int OnKeyDown(int column, long row, int* key) { return 0; }
    virtual int OnKeyUp(int column, long row, int* key) { return 0; }
    virtual int OnCharacter(int column, long row, int* ch) { return 0; }
    virtual int OnMouseMove(int column, long row, POINT* point, UINT flags) { return 0; }
    virtual void OnDraw(CDC* dc, RECT* rect, int column, long row, CGridCell* cell, int selected,
                        int current);
    virtual int DrawFocus(CDC* dc, RECT* rect, int column, long row) { return 0; }
    virtual void OnPrintDraw(CDC* dc, RECT* rect, int column, long row, CGridCell* cell,
                             int selected, int current);
    virtual void DrawScaled(CDC* dc, RECT* rect, int column, long row, CGridCell* cell);
    virtual void OnGainCurrent(int column, long row, CGridCell* cell) {}
    virtual void OnLoseCurrent(int column, long row, CGridCell* cell) {}
    virtual void OnColumnWidth(int column, long row, int* width) {}
    virtual void Unnamed3(long, long, long) {}
    virtual void OnRowHeight(int column, long row, int* height) {}
    virtual void Unnamed4(long, long, long) {}
    virtual void GetBestSize(CDC* dc, CSize* size, CGridCell* cell);
    virtual void OnCellMoved(int column, long row, CGridCell* cell) {}
    virtual int OnSystemColorChange() { return 0; }
    virtual long OnMessage(long value) { return 0; }
    virtual int Notify(int typeIndex, int column, long row, long message, long parameter);

    CGridCtrl* GetGrid() const { return m_grid; }
    int GetIndex() const { return m_index; }
    void SetGrid(CGridCtrl* grid, int index)
    {
        m_grid = grid;
        m_index = index;
    }

    int m_editAllowed = 1;
    int m_labelTextMode = 0;
    int m_textOverlapAllowed = 1;
    double m_printScale = 1.0;
    // Whether the cell may run its text on into empty cells to its right
    // (and so an edit of it may grow over them).
    bool CanOverlap(CGridCell* cell) const;

protected:
    // The text a cell shows (its label in label mode), empty when none.
    const char* CellText(CGridCell* cell);

    CGridCtrl* m_grid = nullptr;
    int m_index = -1;
};
