#pragma once
// The cylinder header as the inspection-info pane holds it, handed to the
// document by IInspectionInfoPane::SaveHeader.

#include "base/OleDateTime.h"
#include "base/String.h"

struct CInspectionHeader
{
    CString m_strCustomerName;
    // The selected customer's database id (0 when none).
    int m_nCustomerID = 0;
    COleDateTime m_LastHydroDate;
    // The last inspection by this system.
    COleDateTime m_LastCRDate;
    COleDateTime m_MfgDate;
    CString m_strSerialNumber;
    CString m_strSpecification;
    // Goes into the form record.
    CString m_strCustomerTrackingNumber;
    // The selected manufacturer's text, or the typed text when none is
    // selected.
    CString m_strManufacturer;
};
