#pragma once
// CGridArrowType: a small filled triangle in the text colour, the marker of
// the current row in a row heading. Style bits 0x10 (or none), 0x20, 0x40
// and 0x80 choose right, left, down and up.

#include "grid/GridCellType.h"

class CGridArrowType : public CGridCellType
{
public:
    CGridArrowType();
    const char* GetName() const override { return "Side Arrows"; }
    const BYTE* GetId() const override;
    void OnDraw(CDC* dc, RECT* rect, int column, long row, CGridCell* cell, int selected,
                int current) override;
    void OnPrintDraw(CDC* dc, RECT* rect, int column, long row, CGridCell* cell, int selected,
                     int current) override;
    void GetBestSize(CDC* dc, CSize* size, CGridCell* cell) override;

private:
    void DrawArrow(CDC* dc, const RECT& rect, CGridCell* cell, double scale);
};
