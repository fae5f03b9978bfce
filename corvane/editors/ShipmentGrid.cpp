/*
 * Lays out the shipment list's three columns and keeps its rows. Each added row is checked against
 * the record IDs already listed, given a number in its heading cell, and filled with the serial,
 * test date and record ID. Deleting a row first shifts the heading numbers so that each row keeps
 * its own.
 */
#include "editors/ShipmentGrid.h"

#include "base/MessageBox.h"
#include "base/OleDateTime.h"

#include <cstdlib>

void CShipmentGrid::OnGridSetup()
{
    SetNumberCols(3, 1);
    SetNumberRows(0, 1);
    QuickSetText(-1, -1, "No");
    QuickSetText(0, -1, "Serial# ");
    QuickSetText(1, -1, "Test Date ");
    QuickSetText(2, -1, "ID    ");
    // The columns take the width of their headings.
    BestFitColumns(0, 2, 0, 1);
}

// Reads the key column of every row on each call; nothing is cached.
std::vector<int> CShipmentGrid::RecordIDs()
{
    std::vector<int> ids;
    for (long row = 0; row < GetNumberRows(); ++row)
    {
        CString text;
        QuickGetText(kKeyColumn, row, &text);
        ids.push_back(std::atoi(text));
    }
    return ids;
}

int CShipmentGrid::DeleteShipmentRow(long row)
{
    const long count = GetNumberRows();
    // An out-of-range row returns 1 and leaves the grid untouched.
    if (row < 0 || row >= count)
        return 1;
    // Example: with rows numbered 1, 2 and 3, deleting row 0 sets headings 0 and 1 to "2" and "3"
    // before DeleteRow, so the rows moving up into those positions keep their numbers.
    for (long below = row; below + 1 < count; ++below)
    {
        CString number;
        QuickGetText(-1, below + 1, &number);
        QuickSetText(-1, below, number);
    }
    return DeleteRow(row);
}

bool CShipmentGrid::AddShipmentRow(const CString& serial, const COleDateTime& testDate,
                                   int recordID)
{
    // The duplicate check compares record IDs, so two serial numbers that lead to the same
    // inspection are refused as well.
    for (int listed : RecordIDs())
    {
        if (listed == recordID)
        {
            AfxMessageBox("Record for serial number '" + serial +
                          "' has been added already. Please make sure you don't have duplicate "
                          "numbers.");
            return false;
        }
    }
    if (AppendRow() != 0)
        return false;
    // The count is taken after the append, so the new row's number is the row count, which counts
    // only the rows still listed.
    const long count = GetNumberRows();
    const long row = count - 1;
    CString text;
    // Numbered when added: a later deletion leaves the numbers as they are.
    text.Format("%ld", count);
    QuickSetText(-1, row, text);
    QuickSetText(0, row, serial);
    QuickSetText(1, row, testDate.Format(VAR_DATEVALUEONLY));
    text.Format("%d", recordID);
    QuickSetText(2, row, text);
    MoveCurrentRow(1);
    RedrawAll();
    return true;
}
