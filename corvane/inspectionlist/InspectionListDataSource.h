#pragma once
// CInspectionListDataSource: the inspection list's rows for the grid, read
// forward from the list's query as the user scrolls. The recordset always
// stands on the first row not yet cached; each row read is formatted to
// text once (hidden key columns included) and kept, so repainting never
// goes back to the database. It also holds the chosen report columns.

#include "base/DWordArray.h"
#include "grid/GridODBCDataSource.h"
#include "inspectionlist/InspectionListStatement.h"

#include <vector>

class CDatabase;

class CInspectionListDataSource : public CGridODBCDataSource
{
public:
    CInspectionListDataSource();
    ~CInspectionListDataSource() override;

    long RowCount() override;
    int ColumnCount() override;
    int ColumnName(int column, CString& name) override;
    int ReadCell(int column, long row, CGridCell* cell) override;
    int RowsPastEnd(long knownRows, long wanted, long* found) override;
    int MoveToRow(long row) override;
    long CountRecords() override { return -1; }
    int Close() override;

    // Runs the list's SELECT on the application's connection (kept by the
    // caller); 0 opened, 1 failed (the reason has been shown).
    int Open(CDatabase* database, const InspectionListStatement& statement);
    // Reads rows on until `wanted` more are cached or the query ends.
    int FetchRows(long wanted, long* found);
    // The text of a result column of the recordset's current row.
    CString FormatValue(int column) const;
    void ClearRows();

    // The text of any result column (hidden ones too) of a grid row: cached,
    // or the recordset's current row for the one row past the cache.
    CString RowText(long row, int resultColumn) const;
    bool IsRowDeleted(long row) const;
    // A cell's value as the database holds it, for a column of numbers or
    // dates (an OLE date): false for a text column, an empty value or a row
    // not read yet.
    enum class ValueKind
    {
        Text,
        Number,
        Date
    };
    ValueKind ColumnKind(int resultColumn) const;
    // The spreadsheet number format that shows a value as the list does:
    // "0", "0.00", "mm/yyyy", "dd mmm yyyy", or "" for the short date of
    // the reader's own locale.
    const char* ValueFormat(int resultColumn) const;
    bool RowValue(long row, int resultColumn, double& value) const;
    long GetCachedRowCount() const { return static_cast<long>(m_rows.size()); }
    const InspectionListStatement& GetStatement() const { return m_statement; }

    // The chosen catalogue indexes, in display order.
    CDWordArray m_selected;
    // Print captions in the headings (the hydro test report).
    bool m_bPrintCaptions = false;
    // Province and postal code captions for columns 29 and 30.
    bool m_bProvincePostal = false;
    // The row with this record ID is written to *m_pRememberedRow when it is
    // read (the record the document has open).
    int m_nRememberedID = 0;
    long* m_pRememberedRow = nullptr;

private:
    bool HasRows() const;

    InspectionListStatement m_statement;
    // The value of a number or date column of the recordset's current row.
    bool CurrentValue(int column, double& value) const;

    std::vector<std::vector<CString>> m_rows;
    // Beside each cached row: its number and date values (NaN for none).
    std::vector<std::vector<double>> m_values;
    std::vector<ValueKind> m_kinds;
    long m_nRequestedRow = 0;
    long m_nNextRow = 0;
};
