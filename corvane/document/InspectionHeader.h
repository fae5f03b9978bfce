#pragma once
// The cylinder header the inspector types into the inspection-info pane.
// The document holds these fields as its own (it derives from this struct),
// so IInspectionInfoPane::SaveHeader hands them over in one assignment and a
// field added here reaches the document without a copy to keep in step.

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
    // The DOT specification or exemption.
    CString m_strSpecification;
    // The selected manufacturer's text, or the typed text when none is
    // selected.
    CString m_strManufacturer;
};
