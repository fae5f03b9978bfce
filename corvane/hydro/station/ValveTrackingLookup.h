#pragma once
// The valve tracking number recorded with a cylinder's latest hydro test,
// found by its serial number. Serial numbers are stored in upper case, so
// the look-up is blind to the letter case the operator typed. The recordset
// is made on the first look-up and kept for the next ones.

#include "base/String.h"

#include <memory>

class CDatabaseConnection;
class CInspectionRecordsLookupValveTrackingNo;

class CValveTrackingLookup
{
public:
    static constexpr const char* kNoResults = "No results found.";

    explicit CValveTrackingLookup(CDatabaseConnection* connection);
    ~CValveTrackingLookup();
    CValveTrackingLookup(const CValveTrackingLookup&) = delete;
    CValveTrackingLookup& operator=(const CValveTrackingLookup&) = delete;

    // The result line for `serialNumber`: "Valve Tracking No: %s\nCylinder
    // Serial No: %s" of the live inspection with the latest hydro test, or
    // kNoResults. A database error is shown and reads as no result.
    CString Lookup(CString serialNumber);

private:
    CDatabaseConnection* m_pConnection;
    std::unique_ptr<CInspectionRecordsLookupValveTrackingNo> m_pRecordset;
};
