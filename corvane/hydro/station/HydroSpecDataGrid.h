#pragma once
// The grid of the specification list: the ratios' data source, Arial of 10
// points, light grey cell lines and the row number beside each row. The
// grid has no window of its own (see grid/ui). The data source's ODBC
// headers stay out of this header, which window code includes.

#include "gdi/Pen.h"
#include "grid/GridCtrl.h"

#include <memory>

class CDatabaseConnection;
class CHydroSpecDataSource;

class CHydroSpecDataGrid : public CGridCtrl
{
public:
    static constexpr int kColumnWidths[3] = {160, 120, 120};
    static constexpr int kHeadingHeight = 40;

    CHydroSpecDataGrid();
    ~CHydroSpecDataGrid() override;

    // Runs the list's query on `database` and shows its rows; false when
    // the query failed (the grid stays empty).
    bool Fill(CDatabaseConnection* database);

    // The selected row's cell text.
    CString GetSelectedText(int column);

    void OnGridSetup() override;

private:
    std::unique_ptr<CHydroSpecDataSource> m_source;
    int m_nSourceIndex = -1;
    CPen m_linePen;
};
