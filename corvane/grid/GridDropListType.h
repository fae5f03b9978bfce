#pragma once
// CGridDropListType: a cell with a button at its right edge that opens a
// list of choices (the cell's label text, one per line). The list window
// itself belongs to the window layer; this type decides when it opens,
// where, and what a choice writes, with the notifications 100 (before it
// opens), 102 (choice taken), 101 (before the text is written) and 103
// (after).

#include "base/String.h"
#include "grid/GridCellType.h"

#include <vector>

class CFont;

class CGridDropListType : public CGridCellType
{
public:
    CGridDropListType();
    const char* GetName() const override { return "DropList"; }
    int OnClick(int column, long row, int down, RECT* rect, POINT* point) override;
    int OnDoubleClick(int column, long row, RECT* rect, POINT* point) override;
    int OnKeyDown(int column, long row, int* key) override;
    int OnCharacter(int column, long row, int* ch) override;
    int OnMouseMove(int column, long row, POINT* point, UINT flags) override;
    void OnLoseCurrent(int column, long row, CGridCell* cell) override;
    void OnDraw(CDC* dc, RECT* rect, int column, long row, CGridCell* cell, int selected,
                int current) override;

    static std::vector<CString> SplitChoices(const char* label);
    // Where the list goes under a cell: 10 pixels right, below it, as high as
    // min(choices, 15) lines, clipped to the area.
    static CRect ListRect(const RECT& cell, int choices, int lineHeight, const RECT& area);
    // The list's line height: the height of the cell's (or the grid's) font
    // in pixels, or without one, the system font's size in points at the
    // screen's pixels per inch.
    static int LineHeight(const CFont* font, int systemPoints, int pixelsPerInch);
    // Opens the list on a cell (unless read-only or notification 100 says no).
    bool OpenList(int column, long row);
    // The window layer reports the end of the list: a chosen index, or -1.
    void ListClosed(int index, const CString& text);
    bool IsListOpen() const { return m_column >= 0; }
    // The button is as wide as the system's vertical scroll bar.
    static int ButtonWidth();

private:
    CRect ButtonRect(const RECT& rect) const;
    int m_column = -1;
    long m_row = -1;
    bool m_pressed = false;
    bool m_holding = false;
    CRect m_pressRect;
};
