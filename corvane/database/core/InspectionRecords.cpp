/*
 * Binds every inspection column to the members inherited from CInspectionRecordValues and writes a
 * document's values as one row. UpdateFromDocument selects an existing row by key, decides whether
 * the write may go ahead, then copies all values over the bound members. Next it puts back the
 * columns an existing row keeps and calls Update. New rows get their key from CGetIdentityValue
 * right after the insert; existing rows return the key they were selected by.
 */
#include "database/core/InspectionRecords.h"
#include "database/core/GetIdentityValue.h"

CInspectionRecords::CInspectionRecords(CDatabaseConnection* database)
    : CRecordset(database), m_pConnection(database)
{
    m_nDefaultType = dynaset;
}

CString CInspectionRecords::GetDefaultSQL()
{
    return "[InspectionRecords]";
}

void CInspectionRecords::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "ID", m_ID);
    RFX_Long(pFX, "CustomerID", m_CustomerID);
    RFX_Long(pFX, "InspectedByID", m_InspectedByID);
    RFX_Long(pFX, "CalibrationRecordID", m_CalibrationRecordID);
    RFX_Text(pFX, "SerialNumber", m_strSerialNumber);
    RFX_Text(pFX, "Manufacturer", m_strManufacturer);
    RFX_Date(pFX, "LastHydroDate", m_LastHydroDate);
    RFX_Date(pFX, "LastCRDate", m_LastCRDate);
    RFX_Date(pFX, "MfgDate", m_MfgDate);
    RFX_Long(pFX, "InspectionResult", m_InspectionResult);
    RFX_Date(pFX, "InspectionDate", m_InspectionDate);
    // Comments and the file path pass 10240 as their length argument; the other text columns use
    // the default.
    RFX_Text(pFX, "Comments", m_strComments, 10240);
    RFX_Text(pFX, "FilePathName", m_strFilePathName, 10240);
    RFX_Long(pFX, "IsDeleted", m_IsDeleted);
    RFX_Long(pFX, "CracksFound", m_CracksFound);
    RFX_Long(pFX, "UnitOnTimeSec", m_UnitOnTimeSec);
    RFX_Long(pFX, "DataFileID", m_DataFileID);
    RFX_Long(pFX, "ShopID", m_ShopID);
    RFX_Text(pFX, "DOTSpecExempt", m_strDOTSpecExempt);
    RFX_Text(pFX, "Volume", m_strVolume);
    RFX_Text(pFX, "Market", m_strMarket);
    RFX_Text(pFX, "Color", m_strColor);
    RFX_Text(pFX, "WorkingPressure", m_strWorkingPressure);
    RFX_Text(pFX, "Material", m_strMaterial);
    RFX_Text(pFX, "Valve", m_strValve);
    RFX_Text(pFX, "Gas", m_strGas);
    RFX_Bool(pFX, "Boot", m_bBoot);
    RFX_Bool(pFX, "Backpack", m_bBackpack);
    RFX_Bool(pFX, "ValveCover", m_bValveCover);
    RFX_Long(pFX, "HydroRecordID", m_HydroRecordID);
    RFX_Long(pFX, "VisualInspectionResult", m_VisualInspectionResult);
    RFX_Text(pFX, "Agency", m_strAgency);
    RFX_Text(pFX, "Size", m_strSize);
    RFX_Long(pFX, "WorkflowFlags", m_WorkflowFlags);
    RFX_Long(pFX, "DataEntryByID", m_DataEntryByID);
    RFX_Long(pFX, "VisualInspectionByID", m_VisualInspectionByID);
    RFX_Long(pFX, "HydroTestingSupervisorID", m_HydroTestingSupervisorID);
    RFX_Text(pFX, "CustomerTrackingNo", m_strCustomerTrackingNo);
    RFX_Text(pFX, "ValveTrackingNo", m_strValveTrackingNo);
}

BOOL CInspectionRecords::OpenBySerialNumberWithHydro(CString serialNumber)
{
    // Upper-cased because UpdateFromDocument stores serial numbers that way, and the SQL
    // comparison is exact.
    serialNumber.MakeUpper();
    m_params = {CDBValue::Text(serialNumber)};
    // The join leaves out rows whose HydroRecordID matches no hydro row. IsDeleted = 0 leaves out
    // deleted ones.
    return Open(forwardOnly,
                "SELECT InspectionRecords.* FROM InspectionRecords, HydroRecords WHERE "
                "InspectionRecords.SerialNumber = ? AND "
                "InspectionRecords.HydroRecordID = HydroRecords.ID AND IsDeleted = 0 "
                "ORDER BY HydroRecords.TestDate");
}

int CInspectionRecords::UpdateFromDocument(const CInspectionRecordValues& v)
{
    const bool isNew = v.m_ID == 0;
    if (!isNew)
    {
        // Requery applies this filter and parameter to the default table. Both stay set on the
        // recordset after this call.
        m_strFilter = "ID = ?";
        m_params = {CDBValue::Long(v.m_ID)};
        // A key that no longer matches any row returns 0, and nothing is written.
        if (!Requery() || IsEOF())
            return 0;
        const bool sameFile =
            m_strFilePathName == v.m_strFilePathName && m_DataFileID == v.m_DataFileID;
        // The row is rewritten only when it still points at the same data file, or when the
        // document's file is now stored in the database (path kNoFilePath with a nonzero
        // DataFileID). Example: stored path A.dat with DataFileID 0, document path B.dat with
        // DataFileID 0. Neither test holds, so the key returns and the row stays as stored.
        const bool storedInDatabase = v.m_strFilePathName == kNoFilePath && v.m_DataFileID != 0;
        if (!sameFile && !storedInDatabase)
            return m_ID;
        Edit();
    }
    else
        AddNew();
    // An existing row keeps the unit's on-time and the shop it was first
    // written with, and a visual inspection result when none is given.
    const int storedOnTime = m_UnitOnTimeSec;
    const int storedShopID = m_ShopID;
    const int storedVisualResult = m_VisualInspectionResult;
    const int storedDataEntryByID = m_DataEntryByID;
    const int storedVisualInspectionByID = m_VisualInspectionByID;
    const int storedSupervisorID = m_HydroTestingSupervisorID;
    const CString storedValveTrackingNo = m_strValveTrackingNo;
    // This slice assignment overwrites every bound member, which is why the values an existing row
    // keeps were saved just above, before it.
    static_cast<CInspectionRecordValues&>(*this) = v;
    // Stored upper-case so that the exact comparison in OpenBySerialNumberWithHydro finds the row.
    m_strSerialNumber.MakeUpper();
    // Every write makes the row live, even one that was marked deleted, since the selection by key
    // does not filter on IsDeleted.
    m_IsDeleted = 0;
    if (!isNew)
    {
        m_UnitOnTimeSec = storedOnTime;
        m_ShopID = storedShopID;
        // A document value of kNoVisualInspectionResult means no visual inspection took place, so
        // the stored result stands. Example: stored 1, document 3, column stays 1.
        if (v.m_VisualInspectionResult == kNoVisualInspectionResult)
            m_VisualInspectionResult = storedVisualResult;
        // A save that names none of the hydro station's people (the main
        // window's) keeps those the station stored: without its data-entry
        // operator the row's result would read in the main window's codes,
        // and a cylinder rejected at its visual inspection as passed.
        if (v.m_DataEntryByID == 0)
            m_DataEntryByID = storedDataEntryByID;
        if (v.m_VisualInspectionByID == 0)
            m_VisualInspectionByID = storedVisualInspectionByID;
        if (v.m_HydroTestingSupervisorID == 0)
            m_HydroTestingSupervisorID = storedSupervisorID;
        // Only when the document could not read the number. Otherwise its value, even an empty
        // one, replaces the stored one.
        if (v.m_bKeepValveTrackingNo)
            m_strValveTrackingNo = storedValveTrackingNo;
    }
    Update();
    // For a new row the key is the connection's last insert, so no other insert may run on this
    // connection between Update and this read.
    return isNew ? CGetIdentityValue::Read(m_pConnection) : v.m_ID;
}
