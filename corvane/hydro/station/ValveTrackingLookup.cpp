/*
 * Finds the valve tracking number of a cylinder's latest live inspection. Lookup trims and
 * upper-cases the serial number, then filters the inspection and hydro tables with the serial
 * number bound as a parameter. Results are sorted newest test first, and only the first row is
 * read. The recordset is created on the first look-up and requeried after that. A database
 * exception shows a message and discards the recordset, so the next look-up builds a new one.
 */
#include "hydro/station/ValveTrackingLookup.h"

#include "base/ErrorMessage.h"
#include "base/MessageBox.h"
#include "database/core/InspectionRecordsLookupValveTrackingNo.h"

CValveTrackingLookup::CValveTrackingLookup(CDatabaseConnection* connection)
    : m_pConnection(connection)
{
}

CValveTrackingLookup::~CValveTrackingLookup()
{
    // The recordset exists only after a look-up, and it may already be closed.
    if (m_pRecordset && m_pRecordset->IsOpen())
        m_pRecordset->Close();
}

CString CValveTrackingLookup::Lookup(CString serialNumber)
{
    // " de-1 " becomes "DE-1" before the query, matching the upper-case stored form.
    serialNumber.Trim();
    serialNumber.MakeUpper();
    // A missing or closed connection answers kNoResults and shows no message.
    if (m_pConnection == nullptr || !m_pConnection->IsOpen())
        return kNoResults;
    try
    {
        if (!m_pRecordset)
            m_pRecordset = std::make_unique<CInspectionRecordsLookupValveTrackingNo>(m_pConnection);
        CInspectionRecordsLookupValveTrackingNo& rs = *m_pRecordset;
        // The serial number is bound, so a quote in it needs no doubling.
        rs.m_strFilter = "InspectionRecords.SerialNumber = ? AND "
                         "InspectionRecords.HydroRecordID = HydroRecords.ID AND IsDeleted = 0";
        // Descending test dates put the latest test first, and that first row is the only one
        // read.
        rs.m_strSort = "HydroRecords.TestDate DESC";
        rs.m_params = {CDBValue::Text(serialNumber)};
        // The first look-up opens a snapshot; later ones requery it with the new parameter.
        const BOOL opened = rs.IsOpen() ? rs.Requery() : rs.Open(CRecordset::snapshot);
        if (!opened || rs.IsEOF())
            return kNoResults;
        CString text;
        text.Format("Valve Tracking No: %s\nCylinder Serial No: %s",
                    static_cast<const char*>(rs.m_strValveTrackingNo),
                    static_cast<const char*>(rs.m_strSerialNumber));
        return text;
    }
    catch (const CException& e)
    {
        ShowErrorWithDetail("The valve tracking number could not be looked up in the database.", e);
        // A recordset left by a failed query is not reused; the next call creates a fresh one.
        m_pRecordset.reset();
        return kNoResults;
    }
}
