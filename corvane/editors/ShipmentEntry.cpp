/*
 * Connects the shipment grid to the database. AddSerialNumber finds the newest inspection that
 * names a serial number and hands it to CShipmentGrid::AddShipmentRow. SetShipmentInfo writes the
 * ship date and comment to each listed inspection inside one ScopedTransaction. Both methods check
 * the connection first and run their database work through ReportingDBErrors, which shows an error
 * and gives false. The grid's key column, holding the record ID, is the only link between a listed
 * row and its record.
 */
#include "editors/ShipmentEntry.h"

#include "base/MessageBox.h"
#include "base/OleDateTime.h"
#include "database/core/IsRecordsetEmpty.h"
#include "database/core/ShipmentRecordRecordset.h"
#include "database/core/ShipmentRecordRecordsetUpdate.h"
#include "editors/ScopedTransaction.h"
#include "editors/ShipmentGrid.h"
#include "odbc/DBException.h"

ShipmentEntry::ShipmentEntry(CDatabaseConnection* connection, CShipmentGrid& grid)
    : m_pConnection(connection), m_grid(grid)
{
}

bool ShipmentEntry::IsConnectionOpen() const
{
    return m_pConnection != nullptr && m_pConnection->IsOpen();
}

CString ShipmentEntry::CountText() const
{
    CString text;
    text.Format("Records Currently Selected: %ld", m_grid.GetNumberRows());
    return text;
}

bool ShipmentEntry::AddSerialNumber(const CString& serial, int kind)
{
    // Checked before ReportingDBErrors, so a closed database gets its own message rather than a
    // database error.
    if (!IsConnectionOpen())
    {
        AfxMessageBox(kClosedForAddMessage);
        return false;
    }
    return ReportingDBErrors("The shipment could not be added to the database.", false,
                             [&]
                             {
                                 CShipmentRecordRecordset records(m_pConnection);
                                 if (!records.OpenByEquipmentSerial(serial, kind))
                                 {
                                     AfxMessageBox(kOpenFailedMessage);
                                     return false;
                                 }
                                 if (IsRecordsetEmpty(records))
                                 {
                                     AfxMessageBox(kNotFoundMessage);
                                     return false;
                                 }
                                 // Newest first: the first row is the last test.
                                 return m_grid.AddShipmentRow(serial, records.m_InspectionDate,
                                                              records.m_ID);
                             });
}

bool ShipmentEntry::SetShipmentInfo(const COleDateTime& shipDate, const CString& comment)
{
    // An empty list is refused before the connection is checked, so it gets its message even when
    // the database is closed.
    if (m_grid.GetNumberRows() == 0)
    {
        AfxMessageBox(kNothingListedMessage);
        return false;
    }
    if (!IsConnectionOpen())
    {
        AfxMessageBox(kClosedForUpdateMessage);
        return false;
    }
    if (!ReportingDBErrors("The shipment could not be stored in the database.", false,
                           [&] { return WriteShipmentInfo(shipDate, comment); }))
        return false;
    // This is reached only after WriteShipmentInfo wrote every row, so the grid's row count is the
    // number of records updated.
    CString done;
    done.Format("Successfully updated %ld records.", m_grid.GetNumberRows());
    AfxMessageBox(done);
    return true;
}

bool ShipmentEntry::WriteShipmentInfo(const COleDateTime& shipDate, const CString& comment)
{
    // Created first, so that an exception from any later step, or a return before Commit (open or
    // update failure), leaves the transaction uncommitted and the destructor rolls it back.
    ScopedTransaction transaction(*m_pConnection);
    CShipmentRecordRecordsetUpdate records(m_pConnection);
    // The recordset is opened once with a placeholder ID of 0 to learn whether it can be updated;
    // each row then reopens it for its own ID through OpenByID.
    records.m_strFilter = "ID = ?";
    records.m_params = {CDBValue::Long(0)};
    if (!records.Open(CRecordset::dynaset))
    {
        AfxMessageBox(kOpenFailedMessage);
        return false;
    }
    if (!records.CanUpdate())
    {
        AfxMessageBox(kNotUpdatableMessage);
        return false;
    }
    for (long row = 0; row < m_grid.GetNumberRows(); ++row)
    {
        CString idText;
        m_grid.QuickGetText(CShipmentGrid::kKeyColumn, row, &idText);
        // A key cell that is not a number gives atoi's 0 as the ID to look up.
        if (!records.OpenByID(std::atoi(idText)) || IsRecordsetEmpty(records))
        {
            // The records marked before this one stay marked; the rest of
            // the list is not written.
            transaction.Commit();
            AfxMessageBox("Unable to find record #" + idText);
            return false;
        }
        records.Edit();
        records.m_LastCRDate = shipDate;
        // The shipment comment replaces what the record's comments held.
        records.m_strComments = comment;
        records.Update();
    }
    records.Close();
    transaction.Commit();
    return true;
}

void ShipmentEntry::RemoveAllRecords()
{
    // Updates stay off while the rows are deleted one at a time from the top; the grid is switched
    // back on and redrawn once at the end.
    m_grid.EnableUpdate(0);
    while (m_grid.GetNumberRows() > 0)
        m_grid.DeleteRow(0);
    m_grid.EnableUpdate(1);
    m_grid.RedrawAll();
}

void ShipmentEntry::DeleteCurrentRecord()
{
    // A negative current row means no row is current, and nothing is deleted.
    const long row = m_grid.GetCurrentRow();
    if (row >= 0)
        m_grid.DeleteShipmentRow(row);
}
