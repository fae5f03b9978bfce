#pragma once
// The filter of the inspection list and of the hydro test report: patterns
// for serial and tracking numbers, manufacturer, date ranges, customer,
// inspector (or hydro tester), shop, result (or hydro disposition), whether
// an eddy-current test was performed and whether deleted records show. The
// application keeps one for its whole life; the query dialog edits it, the
// list's date filters set its dates and report files store it.
//
// BuildWhereClause turns it into conditions whose every value is a bound
// parameter: what a user typed or a report file held never becomes SQL text
// (a pattern keeps its wildcards, a quote in it is data).

#include "base/OleDateTime.h"
#include "base/String.h"
#include "odbc/DBValue.h"

#include <vector>

class CArchive;

class CInspectionRecordQuery
{
public:
    static constexpr int kRecordVersion = 5;
    static constexpr int kAny = -1;
    static constexpr const char* kAnyText = "Any";
    // The results the filter offers outside hydro mode.
    static constexpr int kNotDetermined = 0;
    static constexpr int kPassed = 1;
    static constexpr int kFailed = 2;

    // The initial dates come from `now`.
    explicit CInspectionRecordQuery(const COleDateTime& now = COleDateTime::GetCurrentTime());

    // The conditions, each ending in " AND " (empty when there are none),
    // with their values appended to `params` in marker order, and the
    // readable filter description. The two patterns are stored trimmed.
    CString BuildWhereClause(CString& description, std::vector<CDBValue>& params,
                             int blankCalibrationRecordID);

    // The query record of a report file; reading throws CArchiveException
    // for a record that ends early or is not of this layout, and then
    // leaves every field as it was.
    void Serialize(CArchive& ar);

    // The name of a result (or, in hydro mode, of a disposition letter).
    static CString ResultName(int result, bool hydro);

    CString m_strSerialNumber;
    int m_bMfgFrom = 0;
    int m_bMfgTo = 0;
    int m_bInspFrom = 0;
    int m_bInspTo = 0;
    COleDateTime m_dtMfgFrom;
    COleDateTime m_dtMfgTo;
    COleDateTime m_dtInspFrom;
    COleDateTime m_dtInspTo;
    CString m_strInspector;
    int m_nInspectorID = 0;
    CString m_strCustomer;
    int m_nCustomerID = 0;
    CString m_strManufacturer;
    CString m_strShop;
    int m_nShopID = 0;
    int m_nResult = kAny;
    BYTE m_bHydro = 0;
    CString m_strTrackingNo;
    int m_nEddyCurrent = kAny;
    int m_bShowDeleted = 0;
};
