#include "inspectionlist/InspectionRecordQuery.h"

#include "signal/InspectionOutcome.h"

#include "base/Archive.h"
#include "base/ArchiveException.h"

namespace
{
// A date bound as the list compares it: the day at midnight, the next day
// for an upper bound so that the whole "to" day is in.
COleDateTime DayBound(const COleDateTime& date, bool upper)
{
    COleDateTime day(date.GetYear(), date.GetMonth(), date.GetDay(), 0, 0, 0);
    if (upper)
        day += COleDateTimeSpan(1, 0, 0, 0);
    return day;
}

void AddPart(CString& description, const CString& part)
{
    description += part + " and ";
}

// The rows the list shows with the result `result` (1 passed, 2 failed, 0
// not determined), whichever codes a row holds (see InspectionOutcome): the
// hydro station's rejects and condemns are failures, its visual pass and
// any result before the visual inspection are not determined, and none is
// read as the main window's code of the same number. Any other value is
// compared as it stands.
CString ResultCondition(int result, std::vector<CDBValue>& params)
{
    using namespace InspectionOutcome;
    const CString code = "InspectionRecords.InspectionResult";
    const CString mainWindowRow = "COALESCE(InspectionRecords.DataEntryByID, 0) = 0";
    const CString hydroRow = "COALESCE(InspectionRecords.DataEntryByID, 0) <> 0";
    const CString visual = "(COALESCE(InspectionRecords.WorkflowFlags, 0) & ?) <> 0";
    const CString notVisual = "(COALESCE(InspectionRecords.WorkflowFlags, 0) & ?) = 0";
    const auto add = [&params](std::initializer_list<int> values)
    {
        for (int value : values)
            params.push_back(CDBValue::Long(value));
    };
    switch (result)
    {
    case CInspectionRecordQuery::kPassed:
        add({CInspectionRecordQuery::kPassed});
        return "(" + mainWindowRow + " AND " + code + " = ?)";
    case CInspectionRecordQuery::kFailed:
        add({CInspectionRecordQuery::kFailed, kVisuallyInspected, kHydroReject, kHydroCondemn});
        return "((" + mainWindowRow + " AND " + code + " = ?) OR (" + hydroRow + " AND " + visual +
               " AND " + code + " IN (?, ?)))";
    case CInspectionRecordQuery::kNotDetermined:
        add({CInspectionRecordQuery::kPassed, CInspectionRecordQuery::kFailed, kHydroCalibration,
             kVisuallyInspected, kHydroReject, kHydroCondemn});
        return "((" + mainWindowRow + " AND (" + code + " IS NULL OR " + code +
               " NOT IN (?, ?))) OR (" + hydroRow + " AND (" + code + " IS NULL OR " + code +
               " <> ?) AND (" + notVisual + " OR " + code + " IS NULL OR " + code +
               " NOT IN (?, ?))))";
    default:
        add({result});
        return code + " = ?";
    }
}
} // namespace

CInspectionRecordQuery::CInspectionRecordQuery(const COleDateTime& now)
    : m_dtMfgFrom(1970, 1, 1, 0, 0, 0), m_dtMfgTo(now.GetYear(), now.GetMonth(), 1, 0, 0, 0),
      m_dtInspFrom(now.GetYear() - 1, now.GetMonth(), 1, 0, 0, 0),
      m_dtInspTo(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0)
{
}

CString CInspectionRecordQuery::ResultName(int result, bool hydro)
{
    if (hydro)
    {
        switch (result)
        {
        case 'A':
            return "Pass";
        case 'B':
            return "B - Fail, Permanent Expansion Exceeds";
        case 'C':
            return "C - Fail, Excessive Elastic Expansion";
        case 'D':
            return "D - Fail, Visible Defects";
        case 'E':
            return "E - Fail, Equipment Failure";
        default:
            return "Unknown";
        }
    }
    switch (result)
    {
    case 0:
        return "Not Determined";
    case 1:
        return "Passed";
    case 2:
        return "Failed";
    default:
        return "Unknown";
    }
}

CString CInspectionRecordQuery::BuildWhereClause(CString& description,
                                                 std::vector<CDBValue>& params,
                                                 int blankCalibrationRecordID)
{
    CString conditions;
    description.Empty();
    m_strSerialNumber.Trim();
    m_strTrackingNo.Trim();
    const bool hydro = m_bHydro != 0;
    auto add = [&](const char* condition, CDBValue value)
    {
        conditions += condition;
        conditions += " AND ";
        params.push_back(std::move(value));
    };

    if (!m_strSerialNumber.IsEmpty())
    {
        add("InspectionRecords.SerialNumber LIKE ?", CDBValue::Text(m_strSerialNumber));
        AddPart(description, "Serial# = " + m_strSerialNumber);
    }
    if (!m_strTrackingNo.IsEmpty())
    {
        add("InspectionRecords.CustomerTrackingNo LIKE ?", CDBValue::Text(m_strTrackingNo));
        AddPart(description, "Cust.Tracking # = " + m_strTrackingNo);
    }
    CString manufacturer = m_strManufacturer;
    manufacturer.Trim();
    if (!manufacturer.IsEmpty() && manufacturer != kAnyText)
    {
        add("InspectionRecords.Manufacturer = ?", CDBValue::Text(manufacturer));
        AddPart(description, "Manufacturer = " + manufacturer);
    }
    const char* dateColumn = hydro ? "HydroRecords.TestDate" : "InspectionRecords.InspectionDate";
    const CString dateName = hydro ? "Hydro Test Date" : "Inspection Date";
    if (m_bInspFrom)
    {
        const COleDateTime bound = DayBound(m_dtInspFrom, false);
        add(CString(dateColumn) + " >= ?", CDBValue::DateTime(bound));
        AddPart(description, dateName + " >= '" + bound.Format("%m/%d/%Y") + "'");
    }
    if (m_bInspTo)
    {
        const COleDateTime bound = DayBound(m_dtInspTo, true);
        add(CString(dateColumn) + " <= ?", CDBValue::DateTime(bound));
        AddPart(description, dateName + " <= '" + bound.Format("%m/%d/%Y") + "'");
    }
    if (m_bMfgFrom)
    {
        const COleDateTime bound = DayBound(m_dtMfgFrom, false);
        add("InspectionRecords.MfgDate >= ?", CDBValue::DateTime(bound));
        AddPart(description, "Mfg. Date >= " + bound.Format("%m/%d/%Y"));
    }
    if (m_bMfgTo)
    {
        const COleDateTime bound = DayBound(m_dtMfgTo, true);
        add("InspectionRecords.MfgDate <= ?", CDBValue::DateTime(bound));
        AddPart(description, "Mfg. Date <= " + bound.Format("%m/%d/%Y"));
    }
    if (m_nCustomerID != 0)
    {
        add("InspectionRecords.CustomerID = ?", CDBValue::Long(m_nCustomerID));
        AddPart(description, "Customer = " + m_strCustomer);
    }
    if (m_nEddyCurrent == 1)
    {
        add("InspectionRecords.CalibrationRecordID <> ?", CDBValue::Long(blankCalibrationRecordID));
        AddPart(description, "Eddy Current Test Performed = Yes");
    }
    else if (m_nEddyCurrent == 0)
    {
        add("InspectionRecords.CalibrationRecordID = ?", CDBValue::Long(blankCalibrationRecordID));
        AddPart(description, "Eddy Current Test Performed = No");
    }
    if (m_nResult >= 0 && hydro)
    {
        add("HydroRecords.DispositionCode = ?",
            CDBValue::Text(CString(static_cast<char>(m_nResult))));
        AddPart(description, "Hydro Disposition = '" + ResultName(m_nResult, true) + "'");
    }
    else if (m_nResult >= 0)
    {
        conditions += ResultCondition(m_nResult, params) + " AND ";
        AddPart(description, "Inspection Result = " + ResultName(m_nResult, false));
    }
    else if (hydro)
    {
        conditions += "HydroRecords.DispositionCode <> '' AND ";
        AddPart(description, "Hydro Testing Completed");
    }
    if (m_nInspectorID != 0)
    {
        add(hydro ? "HydroRecords.TestedByID = ?" : "InspectionRecords.InspectedByID = ?",
            CDBValue::Long(m_nInspectorID));
        AddPart(description,
                CString(hydro ? "Hydro By = '" : "Inspected By = '") + m_strInspector + "'");
    }
    if (m_nShopID != 0)
    {
        add("InspectionRecords.ShopID = ?", CDBValue::Long(m_nShopID));
        AddPart(description, "Shop = " + m_strShop);
    }
    if (m_bShowDeleted)
        AddPart(description, "Show Deleted Records");
    else
        conditions += "InspectionRecords.IsDeleted = 0 AND ";

    if (description.GetLength() >= 5 && description.Right(5) == " and ")
        description = description.Left(description.GetLength() - 5);
    return conditions;
}

void CInspectionRecordQuery::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << static_cast<int>(kRecordVersion) << m_strSerialNumber << m_bMfgFrom << m_bMfgTo
           << m_bInspFrom << m_bInspTo << m_dtMfgFrom << m_dtMfgTo << m_dtInspFrom << m_dtInspTo
           << m_strInspector << m_nInspectorID << m_strCustomer << m_nCustomerID
           << m_strManufacturer << m_strShop << m_nShopID << m_nResult << m_bHydro
           << m_strTrackingNo << m_nEddyCurrent << m_bShowDeleted;
        return;
    }
    // Read into a copy: a record that ends early changes nothing.
    CInspectionRecordQuery read(*this);
    int version = 0;
    ar >> version;
    if (version < 1)
        AfxThrowArchiveException(CArchiveException::badSchema);
    ar >> read.m_strSerialNumber >> read.m_bMfgFrom >> read.m_bMfgTo >> read.m_bInspFrom >>
        read.m_bInspTo >> read.m_dtMfgFrom >> read.m_dtMfgTo >> read.m_dtInspFrom >>
        read.m_dtInspTo >> read.m_strInspector >> read.m_nInspectorID >> read.m_strCustomer >>
        read.m_nCustomerID >> read.m_strManufacturer >> read.m_strShop >> read.m_nShopID >>
        read.m_nResult;
    if (version > 1)
        ar >> read.m_bHydro;
    if (version > 2)
        ar >> read.m_strTrackingNo;
    if (version > 3)
        ar >> read.m_nEddyCurrent;
    if (version > 4)
        ar >> read.m_bShowDeleted;
    *this = read;
}
