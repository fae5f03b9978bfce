#pragma once
// The specification list's cells: the ratios' query on the application's
// connection, headed "Specification/Special\nPermit", "Target Pressure\n
// Numerator" and "Target Pressure\nDenominator" (the two ID columns have no
// heading), each row headed by its number from 1. Numbers that are not
// whole-number columns show without decimals, a date and time its date.
// Every row of the result is a grid row, the last one included, and a cell
// of a type the list does not know is simply empty: nothing is shown while
// the grid paints. A query that does not open, or whose first row the
// database fails to give, is told by the database's own message and leaves
// the source without a recordset: the list stays empty, with no headings.

#include "grid/GridODBCDataSource.h"

class CHydroSpecDataSource : public CGridODBCDataSource
{
public:
    static constexpr const char* kHeadings[3] = {"Specification/Special\nPermit",
                                                 "Target Pressure\nNumerator",
                                                 "Target Pressure\nDenominator"};

    // The list's query on the application's connection: 0 when it opened,
    // 1 (its recordset gone) on a database error.
    int OpenList(CDatabase* database, const char* sql);
    int ColumnName(int column, CString& name) override;
    int ReadCell(int column, long row, CGridCell* cell) override;
};
