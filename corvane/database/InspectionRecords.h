#pragma once
// The inspection rows, every column. The document writes a row through
// UpdateFromDocument; serial numbers are stored and compared in upper case.

#include "database/DatabaseConnection.h"
#include "database/InspectionRecordValues.h"
#include "odbc/Recordset.h"

class CInspectionRecords : public CRecordset
{
public:
    explicit CInspectionRecords(CDatabaseConnection* database);

    CString GetDefaultSQL() override;
    void DoFieldExchange(CFieldExchange* pFX) override;

    // The live inspections of that serial number with their hydro rows, by
    // test date.
    BOOL OpenBySerialNumberWithHydro(CString serialNumber);
    // Adds the row (values.m_nRowID 0) or updates the row of values.m_nRowID
    // when it still belongs to the same data file. Returns the row's key, 0
    // when the row could not be selected.
    int UpdateFromDocument(const CInspectionRecordValues& values);

    int m_ID = 0;
    int m_CustomerID = 0;
    int m_InspectedByID = 0;
    int m_CalibrationRecordID = 0;
    CString m_strSerialNumber;
    CString m_strManufacturer;
    COleDateTime m_LastHydroDate;
    COleDateTime m_LastCRDate;
    COleDateTime m_MfgDate;
    int m_InspectionResult = 0;
    COleDateTime m_InspectionDate;
    CString m_strComments;
    CString m_strFilePathName;
    int m_IsDeleted = 0;
    int m_CracksFound = 0;
    int m_UnitOnTimeSec = 0;
    int m_DataFileID = 0;
    int m_ShopID = 0;
    CString m_strDOTSpecExempt;
    CString m_strVolume;
    CString m_strMarket;
    CString m_strColor;
    CString m_strWorkingPressure;
    CString m_strMaterial;
    CString m_strValve;
    CString m_strGas;
    BOOL m_bBoot = FALSE;
    BOOL m_bBackpack = FALSE;
    BOOL m_bValveCover = FALSE;
    int m_HydroRecordID = 0;
    int m_VisualInspectionResult = 0;
    CString m_strAgency;
    CString m_strSize;
    int m_WorkflowFlags = 0;
    int m_DataEntryByID = 0;
    int m_VisualInspectionByID = 0;
    int m_HydroTestingSupervisorID = 0;
    CString m_strCustomerTrackingNo;
    CString m_strValveTrackingNo;

    CDatabaseConnection* m_pConnection;
};
