#pragma once
// CInspectionListGrid: the grid of the inspection list. It shows the
// results in words and colours (passed green, failed red), strikes deleted
// records through, marks the record the document has open in yellow, rules
// every cell of the hydro test report, and hands double clicks, Escape and
// column sizing to the dialog around it.

#include "gdi/Pen.h"
#include "grid/GridCtrl.h"

#include <functional>

class CInspectionListDataSource;

class CInspectionListGrid : public CGridCtrl
{
public:
    static constexpr COLORREF kPassedColor = RGB(0, 192, 0);
    static constexpr COLORREF kFailedColor = RGB(192, 0, 0);
    static constexpr COLORREF kRejectedColor = RGB(192, 192, 0);
    // Readable on white and on the yellow of the open record.
    static constexpr COLORREF kNotDeterminedColor = RGB(96, 96, 96);
    static constexpr COLORREF kHighlightColor = RGB(255, 255, 0);

    explicit CInspectionListGrid(CInspectionListDataSource& source);

    // The inspection result column's text and colour. A cylinder entered at
    // the hydro station (its data-entry operator is set) holds the hydro
    // codes: 0 passed, 1 rejected, 2 condemned, 4 a calibration cylinder,
    // and no result before its visual inspection (workflow bit 2); any other
    // inspection holds 1 passed and 2 failed.
    static CString InspectionResultText(const CString& result, const CString& dataEntryByID,
                                        const CString& workflowFlags, COLORREF& colour);

    void OnGridSetup() override;
    int OnRowsPastEnd(long rowCount, long wanted, long found) override;
    void OnColumnResized(int column, int* width, int byUser) override;
    void OnCellDoubleClick(int column, long row, RECT* rect, POINT* point, int processed) override;
    void OnSideHeadingClick(int column, long row, int down, RECT* rect, POINT* point,
                            int processed) override;
    void OnSideHeadingDoubleClick(int column, long row, RECT* rect, POINT* point,
                                  int processed) override;
    void OnGridChar(int* ch, int processed) override;
    void OnCellFetched(int column, long row, CGridCell* cell) override;
    int CompareCells(CGridCell* first, CGridCell* second, int flags) override;
    COLORREF GetDefaultBackColor(int section) override;
    void DrawCurrentCellFocus(CDC* dc, RECT* rect) override;

    // The widths of every column, joined by ",".
    CString ColumnWidthsText() const;

    bool m_bHydroMode = false;
    bool m_bPrinting = false;
    long m_nHighlightRow = -2;
    int m_nPrintScale = 75;
    int m_nStrikeOutFont = -1;

    // What the dialog does for a double click (Open Record), Escape (close)
    // and a column the user sized (the widths are kept in the settings).
    std::function<void()> m_openRecord;
    std::function<void()> m_close;
    std::function<void(const CString& widths)> m_columnWidthsChanged;

private:
    CInspectionListDataSource& m_source;
    CPen m_greyPen;
};
