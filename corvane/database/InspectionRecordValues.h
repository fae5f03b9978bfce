#pragma once
// The values of one inspection row as the document hands them to
// CInspectionRecords::UpdateFromDocument.

#include "base/OleDateTime.h"
#include "base/String.h"

// The file path of an inspection whose data file is stored in the database.
constexpr const char* kNoFilePath = "-None-";

struct CInspectionRecordValues
{
    int m_nCustomerID = 0;
    int m_nInspectedByID = 0;
    int m_nCalibrationRecordID = 0;
    CString m_strSerialNumber;
    CString m_strManufacturer;
    COleDateTime m_LastHydroDate;
    COleDateTime m_LastCRDate;
    COleDateTime m_MfgDate;
    int m_nInspectionResult = 0;
    COleDateTime m_InspectionDate;
    CString m_strComments;
    CString m_strFilePathName;
    int m_nCracksFound = 0;
    int m_nUnitOnTimeSec = 0;
    int m_nDataFileID = 0;
    // 0 adds a row.
    int m_nRowID = 0;
    int m_nShopID = 0;
    CString m_strDOTSpecExempt;
    int m_nHydroRecordID = 0;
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
    int m_nVisualInspectionResult = 0;
    int m_nVisualInspectionByID = 0;
    CString m_strAgency;
    CString m_strSize;
    int m_nWorkflowFlags = 0;
    int m_nDataEntryByID = 0;
    int m_nHydroTestingSupervisorID = 0;
    CString m_strCustomerTrackingNo;
    CString m_strValveTrackingNo;
};
