#pragma once
// CGridEllipsisType: text with a small "..." button at the cell's right edge;
// releasing a press in the button notifies the grid with message 100.

#include "grid/GridCellType.h"

enum
{
    GELL_CURRENTONLY = 0x200,
};

class CGridEllipsisType : public CGridCellType
{
public:
    CGridEllipsisType();
    const char* GetName() const override { return "Ellipsis Text"; }
    const BYTE* GetId() const override;
    int AdjustEditRect(RECT* rect) override;
    int OnClick(int column, long row, int down, RECT* rect, POINT* point) override;
    int OnMouseMove(int column, long row, POINT* point, UINT flags) override;
    void OnDraw(CDC* dc, RECT* rect, int column, long row, CGridCell* cell, int selected,
                int current) override;
    void GetBestSize(CDC* dc, CSize* size, CGridCell* cell) override;

    // The button is as wide as the system's vertical scroll bar.
    static int ButtonWidth();

private:
    CRect ButtonRect(const RECT& rect) const;
    bool m_pressed = false;
    bool m_armed = false;
    int m_pressColumn = -1;
    long m_pressRow = -1;
    CRect m_pressRect;
};
