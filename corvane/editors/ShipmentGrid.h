#pragma once
// CShipmentGrid: the list of shipment entry, one row a piece of equipment:
// its serial number as typed, the date of its last inspection and that
// inspection's record ID (column 2, the key). Rows live in the grid's own
// memory source.

#include "grid/GridCtrl.h"

class COleDateTime;

class CShipmentGrid : public CGridCtrl
{
public:
    static constexpr int kKeyColumn = 2;

    void OnGridSetup() override;
    // Adds a row unless a row already lists the record; true when added.
    bool AddShipmentRow(const CString& serial, const COleDateTime& testDate, int recordID);
    // Deletes a row; the rows below keep the numbers they were given (the
    // grid keeps heading texts by position, so they move up with their
    // rows here). 0 when done, as DeleteRow.
    int DeleteShipmentRow(long row);
    // The record IDs of the rows, top to bottom (a row whose key cell is
    // not a number gives 0).
    std::vector<int> RecordIDs();
};
