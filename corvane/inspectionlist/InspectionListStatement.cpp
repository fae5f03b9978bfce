#include "inspectionlist/InspectionListStatement.h"

#include "database/core/SqlDialect.h"
#include "inspectionlist/InspectionRecordQuery.h"

namespace InspectionListSql
{
namespace
{
struct Join
{
    const char* table;
    const char* condition;
};

// Hydro records come before the hydro tester, whose key they hold.
constexpr Join kJoins[] = {
    {"Customers", "InspectionRecords.CustomerID = Customers.ID"},
    {"Inspectors AS InspMain", "InspectionRecords.InspectedByID = InspMain.ID"},
    {"HydroRecords", "InspectionRecords.HydroRecordID = HydroRecords.ID"},
    {"Inspectors AS InspHydro", "HydroRecords.TestedByID = InspHydro.ID"},
    {"ShopInfo", "InspectionRecords.ShopID = ShopInfo.ID"},
    {"CalibrationRecords", "InspectionRecords.CalibrationRecordID = CalibrationRecords.ID"},
};

bool NeedsBrackets(int dialect)
{
    return dialect == SqlDialect::kAccess || dialect == SqlDialect::kSqlServer;
}

CString TableName(const char* table, int dialect)
{
    if (!NeedsBrackets(dialect))
        return table;
    // "[Inspectors] AS InspMain": only the table's own name is bracketed.
    CString text = table;
    const int alias = text.Find(' ');
    if (alias < 0)
        return "[" + text + "]";
    return "[" + text.Left(alias) + "]" + text.Mid(alias);
}
} // namespace

CString FromClause(int dialect)
{
    // Access needs every join but the last in parentheses; the others take
    // the plain chain.
    const bool nested = NeedsBrackets(dialect);
    CString from = "FROM ";
    if (nested)
        from += CString('(', static_cast<int>(std::size(kJoins)) - 1);
    from += TableName("InspectionRecords", dialect);
    for (std::size_t i = 0; i < std::size(kJoins); ++i)
    {
        from += " LEFT JOIN " + TableName(kJoins[i].table, dialect) + " ON " + kJoins[i].condition;
        if (nested && i + 1 < std::size(kJoins))
            from += ")";
    }
    return from + " ";
}

InspectionListStatement Build(const Request& request, CInspectionRecordQuery& query)
{
    InspectionListStatement statement;
    statement.positions.fill(-2);
    CString select = "SELECT ";
    int position = 0;
    for (int index : request.columns)
    {
        select += ReportCatalogue::SqlExpression(index);
        select += ", ";
        statement.positions[static_cast<std::size_t>(index)] = position++;
    }
    statement.selectedCount = position;
    select += "InspectionRecords.ID, InspectionRecords.DataFileID, InspectionRecords.IsDeleted ";
    statement.inspectionDatePosition = statement.positions[ReportCatalogue::kInspectionDate];
    if (statement.inspectionDatePosition == -2)
    {
        select += " , InspectionRecords.InspectionDate ";
        statement.inspectionDatePosition = position + 3;
        statement.hiddenCount = 4;
    }
    // A cylinder entered at the hydro station keeps its result in the hydro
    // codes; the row's data-entry operator and workflow flags tell the grid
    // which codes a result is in.
    if (statement.positions[ReportCatalogue::kInspectionResult] != -2)
    {
        select += " , InspectionRecords.DataEntryByID, InspectionRecords.WorkflowFlags ";
        statement.dataEntryByIdPosition = position + statement.hiddenCount;
        statement.workflowFlagsPosition = position + statement.hiddenCount + 1;
        statement.hiddenCount += 2;
    }
    // A cylinder taken in at the hydro station has a hydro row with the
    // intake's date and operator before it is tested; the workflow flags
    // and the disposition code tell the grid that they are no test's.
    if (statement.positions[ReportCatalogue::kHydroTestDate] != -2 ||
        statement.positions[ReportCatalogue::kHydroTestedBy] != -2)
    {
        if (statement.workflowFlagsPosition == -2)
        {
            select += " , InspectionRecords.WorkflowFlags ";
            statement.workflowFlagsPosition = position + statement.hiddenCount;
            statement.hiddenCount += 1;
        }
        select += " , HydroRecords.DispositionCode ";
        statement.dispositionCodePosition = position + statement.hiddenCount;
        statement.hiddenCount += 1;
    }

    CString conditions;
    if (request.serialMode)
    {
        conditions = "InspectionRecords.SerialNumber = ? AND ";
        statement.params.push_back(CDBValue::Text(request.serialNumber));
        statement.filterDescription = "Filter: Serial# = " + request.serialNumber;
    }
    else
    {
        // The query's own hydro flag says which dates it filters: a report
        // file loaded in the other list keeps the flag it was saved with.
        CString description;
        conditions =
            query.BuildWhereClause(description, statement.params, request.blankCalibrationRecordID);
        statement.filterDescription = "Filter: " + description;
    }
    CString where;
    if (!conditions.IsEmpty())
        where = "WHERE " + conditions.Left(conditions.GetLength() - 5) + " ";

    const CString from = FromClause(request.dialect);
    statement.select = select + from + where +
                       (request.hydroMode ? "ORDER BY HydroRecords.TestDate ASC"
                                          : "ORDER BY InspectionRecords.InspectionDate DESC");
    statement.count = "SELECT COUNT(*) " + from + where;
    statement.count.TrimRight();
    return statement;
}
} // namespace InspectionListSql
