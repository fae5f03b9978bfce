#pragma once
// CGridCheckBoxType: a check box whose value is the cell's number (0 clear,
// 1 set, 2 indeterminate), toggled by a press in the box, a double click in
// it or the space key.

#include "grid/GridCellType.h"

class CBrush;

enum
{
    GCB_SUNKEN = 0x100,
    GCB_FLAT = 0x200,
    GCB_ROUND = 0x400,
    GCB_ALIGNED = 0x800,
    GCB_THREESTATE = 0x2000,
    GCB_DISABLED = 0x4000,
};

class CGridCheckBoxType : public CGridCellType
{
public:
    CGridCheckBoxType();
    const char* GetName() const override { return "CheckBox"; }
    const BYTE* GetId() const override;
    int OnClick(int column, long row, int down, RECT* rect, POINT* point) override;
    int OnDoubleClick(int column, long row, RECT* rect, POINT* point) override;
    int OnCharacter(int column, long row, int* ch) override;
    void OnDraw(CDC* dc, RECT* rect, int column, long row, CGridCell* cell, int selected,
                int current) override;
    void OnPrintDraw(CDC* dc, RECT* rect, int column, long row, CGridCell* cell, int selected,
                     int current) override;
    void GetBestSize(CDC* dc, CSize* size, CGridCell* cell) override;

    // The box of a cell rectangle (empty when the cell is too low for one),
    // its sizes times `scale` (the print scale on paper).
    static CRect BoxRect(const RECT& rect, int style, int alignment, double scale = 1.0);
    // Toggles the cell's value unless it is read-only or disabled; true when
    // it changed.
    bool Toggle(int column, long row);
    // The half-tone pattern an indeterminate box is filled with.
    static bool HalftoneBrush(CBrush* brush);

private:
    // The cell drawn as a normal cell with its text after the box; answers
    // the box (empty when there is none).
    CRect DrawCellAroundBox(CDC* dc, RECT* rect, int column, long row, CGridCell* cell,
                            int selected, int current, double scale);
};
