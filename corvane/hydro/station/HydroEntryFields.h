#pragma once
// The hydro data-entry dialog's fields, as read from its controls. The
// dialog holds them as its own (it derives from this struct) and the intake
// station's work takes and gives them back as one, so a field added here
// cannot be left out of a copy.

#include "base/OleDateTime.h"
#include "base/String.h"

struct CHydroEntryFields
{
    CString m_strSerialNumber;
    COleDateTime m_MfgDate;
    CString m_strManufacturer;
    CString m_strOwner;
    CString m_strRegulatoryAgency;
    CString m_strREESource;
    CString m_strSpecification;
    CString m_strPressure;
    CString m_strServiceSize;
    CString m_strGasService;
    CString m_strMarket;
    // The visual result: 0 pass, 1 reject, 2 condemn (CHydroDataEntry's
    // Visual).
    int m_nVisualResult = 0;
    CString m_strComments;
    CString m_strCustomerTrackingNumber;
    CString m_strValveTrackingNumber;
    double m_dREE = 0.0;
};
