#pragma once
// The 39 columns of an inspection row, in binding order: the values the
// document hands to CInspectionRecords::UpdateFromDocument, and the members
// CInspectionRecords binds (it derives from this).

#include "base/OleDateTime.h"
#include "base/String.h"

// The file path of an inspection whose data file is stored in the database.
constexpr const char* kNoFilePath = "-None-";
// The visual inspection result of a row nobody inspected visually (the
// database upgrade gives it to rows from before the column).
constexpr int kNoVisualInspectionResult = 3;

struct CInspectionRecordValues
{
    // The row's key; 0 adds a row.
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
    // Not a column: an existing row keeps its valve tracking number (the
    // document did not read it, so it cannot tell it).
    bool m_bKeepValveTrackingNo = false;
};
