#pragma once
// The SQL of the inspection list: the SELECT of the chosen report columns
// followed by the key columns (ID, DataFileID, IsDeleted and, when the
// inspection date is not among the chosen ones, the inspection date; with
// the inspection result, the data-entry operator and the workflow flags
// that tell how to read it; with the hydro date or tester, the workflow
// flags and the disposition code that tell whether the cylinder was
// tested), and
// the COUNT of the same selection. The inspection's customer, inspectors,
// shop, calibration and hydro records are outer joins, so an inspection
// whose reference is 0 or points nowhere still appears, with the missing
// names empty. Every value of the filter is a bound parameter.

#include "base/String.h"
#include "inspectionlist/ReportCatalogue.h"
#include "odbc/DBValue.h"

#include <array>
#include <vector>

class CInspectionRecordQuery;

struct InspectionListStatement
{
    CString select;
    CString count;
    // The values of the "?" markers, the same for both statements.
    std::vector<CDBValue> params;
    // "Filter: ..." for the filter line.
    CString filterDescription;
    // Trailing key columns (3, one more with the added inspection date, two
    // more with the inspection result's, one or two more with the hydro
    // date's or tester's).
    int hiddenCount = 3;
    int selectedCount = 0;
    // Result-column position of each catalogue index (-2 when not chosen;
    // the last occurrence of an index chosen twice).
    std::array<int, ReportCatalogue::kColumnCount> positions{};
    int inspectionDatePosition = -2;
    // Present with the inspection result column (-2 otherwise); the
    // workflow flags also with the hydro date or tester.
    int dataEntryByIdPosition = -2;
    int workflowFlagsPosition = -2;
    // Present with the hydro date or tester column (-2 otherwise).
    int dispositionCodePosition = -2;

    int Position(int catalogueIndex) const { return positions[catalogueIndex]; }
    int IdPosition() const { return selectedCount; }
    int DataFileIdPosition() const { return selectedCount + 1; }
    int IsDeletedPosition() const { return selectedCount + 2; }
};

namespace InspectionListSql
{
struct Request
{
    // Valid catalogue indexes, in display order.
    std::vector<int> columns;
    bool hydroMode = false;
    // One serial number only (its earlier inspections), deleted ones too.
    bool serialMode = false;
    CString serialNumber;
    // Dialect of the database (SqlDialect numbers): Access and SQL Server
    // get their bracketed table names and nested joins.
    int dialect = 0;
    int blankCalibrationRecordID = 0;
};

// Builds both statements; the query's patterns are stored trimmed.
InspectionListStatement Build(const Request& request, CInspectionRecordQuery& query);
// The FROM clause with its outer joins.
CString FromClause(int dialect);
} // namespace InspectionListSql
