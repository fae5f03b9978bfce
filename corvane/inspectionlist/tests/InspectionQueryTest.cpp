/*
 * Tests how inspection-list SQL is assembled. It covers the catalogue of 68 report columns, the
 * WHERE conditions and readable filter description that CInspectionRecordQuery builds from its
 * fields, and the SELECT and COUNT statements that InspectionListSql::Build makes from a column
 * request and a query. Every query is built at the fixed moment kNow, so its default dates are
 * predictable. Each filter value must travel as a bound parameter with a matching '?' in the text,
 * never inside the SQL. The statement tests also pin where the hidden bookkeeping columns land
 * after the chosen ones, since rows are read by those positions.
 */
#include "base/Archive.h"
#include "base/ArchiveException.h"
#include "base/MemFile.h"
#include "database/core/SqlDialect.h"
#include "inspectionlist/InspectionListStatement.h"
#include "inspectionlist/InspectionRecordQuery.h"
#include "inspectionlist/ReportCatalogue.h"

#include <gtest/gtest.h>

namespace
{
// A fixed clock: the query's default date bounds come from it, so 15 March 2024 yields the first
// of March 2024 and the first of March 2023, both checked below.
const COleDateTime kNow(2024, 3, 15, 14, 30, 0);

// What one BuildWhereClause call yields: the condition text, each part ending in " AND ", the
// readable description, and the values bound to the '?' markers.
struct Built
{
    CString conditions;
    CString description;
    std::vector<CDBValue> params;
};

// Runs BuildWhereClause with a calibration record id; the eddy-current cases expect 7 here, so
// "Yes" binds CalibrationRecordID <> 7 and "No" binds = 7.
Built Build(CInspectionRecordQuery& query, int blankCalibration = 7)
{
    Built built;
    built.conditions = query.BuildWhereClause(built.description, built.params, blankCalibration);
    return built;
}
} // namespace

// Spot-checks eight of the 68 entries by index, covering both inspector aliases and hydro columns;
// print captions may be empty or break over two lines with a newline.
TEST(ReportCatalogue, HoldsTheSixtyEightColumnsInTheirStoredOrder)
{
    ASSERT_EQ(ReportCatalogue::kColumnCount, 68);
    struct Row
    {
        int index;
        const char* sql;
        const char* caption;
        const char* print;
    };
    const Row rows[] = {
        {0, "InspectionRecords.InspectionDate", "Insp. Date", ""},
        {4, "InspMain.Name", "Inspected By", ""},
        {29, "Customers.State", "C. State", ""},
        {37, "InspectionRecords.WorkingPressure", "Working Pressure", "Service\nPressure"},
        {46, "InspHydro.Name", "H. Tested By", "Tested\nBy"},
        {52, "HydroRecords.RejectPercPermExp", "H. Reject % Perm. Exp.",
         "Reject % Perm.\nExp.(cc)"},
        {62, "HydroRecords.DispositionCode", "H. Disposition", "Test Result\nCode"},
        {67, "InspectionRecords.CustomerTrackingNo", "C. Tracking No", "Tracking\nNo"},
    };
    for (const Row& row : rows)
    {
        EXPECT_STREQ(ReportCatalogue::SqlExpression(row.index), row.sql) << row.index;
        EXPECT_EQ(ReportCatalogue::ListCaption(row.index, false), row.caption) << row.index;
        EXPECT_STREQ(ReportCatalogue::PrintCaption(row.index), row.print) << row.index;
    }
    // With the flag true, columns 29 and 30 take province and postal-code captions instead of "C.
    // State" and its neighbour.
    EXPECT_EQ(ReportCatalogue::ListCaption(29, true), "C. Province");
    EXPECT_EQ(ReportCatalogue::ListCaption(30, true), "C. Postal Code");
    // Valid indices run from 0 to 67. 0x100000000 would become 0 if cut to 32 bits, so IsValid
    // must reject it rather than accept a wrapped index.
    EXPECT_FALSE(ReportCatalogue::IsValid(-1));
    EXPECT_FALSE(ReportCatalogue::IsValid(68));
    EXPECT_FALSE(ReportCatalogue::IsValid(0x100000000LL));
}

TEST(InspectionRecordQuery, StartsWithTheDatesOfItsDayAndOnlyHidesDeletedRecords)
{
    // Defaults at 14:30 on 15 March 2024: manufacture dates run from 1 Jan 1970 to the first of
    // this month, and inspections from the first of the same month a year back to today with the
    // time dropped.
    CInspectionRecordQuery query(kNow);
    EXPECT_EQ(query.m_dtMfgFrom, COleDateTime(1970, 1, 1, 0, 0, 0));
    EXPECT_EQ(query.m_dtMfgTo, COleDateTime(2024, 3, 1, 0, 0, 0));
    EXPECT_EQ(query.m_dtInspFrom, COleDateTime(2023, 3, 1, 0, 0, 0));
    EXPECT_EQ(query.m_dtInspTo, COleDateTime(2024, 3, 15, 0, 0, 0));
    // With no filter set, the only condition hides deleted rows, and it adds no description and no
    // parameter.
    const Built built = Build(query);
    EXPECT_EQ(built.conditions, "InspectionRecords.IsDeleted = 0 AND ");
    EXPECT_EQ(built.description, "");
    EXPECT_TRUE(built.params.empty());

    // Showing deleted records removes that condition and adds a description but no SQL.
    query.m_bShowDeleted = 1;
    const Built all = Build(query);
    EXPECT_EQ(all.conditions, "");
    EXPECT_EQ(all.description, "Show Deleted Records");
}

TEST(InspectionRecordQuery, EveryFieldBecomesABoundCondition)
{
    struct Case
    {
        const char* name;
        std::function<void(CInspectionRecordQuery&)> set;
        const char* condition;
        const char* description;
        // The value that must appear somewhere among the bound parameters.
        CDBValue value;
    };
    const COleDateTime newYear(2024, 1, 1, 0, 0, 0);
    // Each case sets one filter on a query that shows deleted rows, so no IsDeleted part sits
    // beside the expected condition; text fields are trimmed but quotes and wildcards pass through
    // unchanged as parameter text.
    const Case cases[] = {
        {"serial pattern, trimmed, quotes and wildcards kept",
         [&](auto& q) { q.m_strSerialNumber = "  O'Neil%_x' OR '1'='1 "; },
         "InspectionRecords.SerialNumber LIKE ? AND ", "Serial# = O'Neil%_x' OR '1'='1",
         CDBValue::Text("O'Neil%_x' OR '1'='1")},
        {"tracking number", [&](auto& q) { q.m_strTrackingNo = " T-%' "; },
         "InspectionRecords.CustomerTrackingNo LIKE ? AND ", "Cust.Tracking # = T-%'",
         CDBValue::Text("T-%'")},
        {"manufacturer", [&](auto& q) { q.m_strManufacturer = " Luxe'Cyl "; },
         "InspectionRecords.Manufacturer = ? AND ", "Manufacturer = Luxe'Cyl",
         CDBValue::Text("Luxe'Cyl")},
        {"inspected from",
         [&](auto& q)
         {
             q.m_bInspFrom = 1;
             // A lower bound drops the time of day: 18:05 on 31 December binds midnight of that
             // day.
             q.m_dtInspFrom = COleDateTime(2023, 12, 31, 18, 5, 0);
         },
         "InspectionRecords.InspectionDate >= ? AND ", "Inspection Date >= '12/31/2023'",
         CDBValue::DateTime(COleDateTime(2023, 12, 31, 0, 0, 0))},
        {"inspected to 31 December reaches into the new year",
         [&](auto& q)
         {
             // An upper bound moves to the next midnight so the whole last day is kept: 31 Dec
             // 2023 18:05 binds 1 Jan 2024 with <=.
             q.m_bInspTo = 1;
             q.m_dtInspTo = COleDateTime(2023, 12, 31, 18, 5, 0);
         },
         "InspectionRecords.InspectionDate <= ? AND ", "Inspection Date <= '01/01/2024'",
         CDBValue::DateTime(newYear)},
        {"hydro tested from",
         [&](auto& q)
         {
             // With the hydro flag set, the inspection date bounds filter on HydroRecords.TestDate
             // instead, and the description names the hydro test date.
             q.m_bHydro = 1;
             q.m_nResult = 'B';
             q.m_bInspFrom = 1;
             q.m_dtInspFrom = newYear;
         },
         "HydroRecords.TestDate >= ? AND ", "Hydro Test Date >= '01/01/2024'",
         CDBValue::DateTime(newYear)},
        {"manufactured from",
         [&](auto& q)
         {
             q.m_bMfgFrom = 1;
             q.m_dtMfgFrom = COleDateTime(1999, 6, 1, 0, 0, 0);
         },
         "InspectionRecords.MfgDate >= ? AND ", "Mfg. Date >= 06/01/1999",
         CDBValue::DateTime(COleDateTime(1999, 6, 1, 0, 0, 0))},
        {"manufactured to",
         [&](auto& q)
         {
             q.m_bMfgTo = 1;
             // Manufacture bounds follow the same next-day rule, 30 June giving 07/01/1999, but
             // their description carries no quotes.
             q.m_dtMfgTo = COleDateTime(1999, 6, 30, 0, 0, 0);
         },
         "InspectionRecords.MfgDate <= ? AND ", "Mfg. Date <= 07/01/1999",
         CDBValue::DateTime(COleDateTime(1999, 7, 1, 0, 0, 0))},
        {"customer",
         [&](auto& q)
         {
             // The id is what gets bound; the name only feeds the description.
             q.m_nCustomerID = 12;
             q.m_strCustomer = "Acme";
         },
         "InspectionRecords.CustomerID = ? AND ", "Customer = Acme", CDBValue::Long(12)},
        {"eddy current yes", [&](auto& q) { q.m_nEddyCurrent = 1; },
         "InspectionRecords.CalibrationRecordID <> ? AND ", "Eddy Current Test Performed = Yes",
         CDBValue::Long(7)},
        {"eddy current no", [&](auto& q) { q.m_nEddyCurrent = 0; },
         "InspectionRecords.CalibrationRecordID = ? AND ", "Eddy Current Test Performed = No",
         CDBValue::Long(7)},
        // A code no filter offers (a damaged report file) is compared as it
        // stands; the offered ones are tried against rows of both kinds.
        {"result", [&](auto& q) { q.m_nResult = 7; }, "InspectionRecords.InspectionResult = ? AND ",
         "Inspection Result = Unknown", CDBValue::Long(7)},
        {"hydro disposition",
         [&](auto& q)
         {
             // In hydro mode the result letter becomes a text parameter compared with
             // DispositionCode, and the description spells out what the code means.
             q.m_bHydro = 1;
             q.m_nResult = 'D';
         },
         "HydroRecords.DispositionCode = ? AND ", "Hydro Disposition = 'D - Fail, Visible Defects'",
         CDBValue::Text("D")},
        {"inspector",
         [&](auto& q)
         {
             q.m_nInspectorID = 3;
             q.m_strInspector = "Kim";
         },
         "InspectionRecords.InspectedByID = ? AND ", "Inspected By = 'Kim'", CDBValue::Long(3)},
        {"hydro tester",
         [&](auto& q)
         {
             // Once hydro mode is on, the same inspector id is compared with
             // HydroRecords.TestedByID instead.
             q.m_bHydro = 1;
             q.m_nResult = 'A';
             q.m_nInspectorID = 3;
             q.m_strInspector = "Kim";
         },
         "HydroRecords.TestedByID = ? AND ", "Hydro By = 'Kim'", CDBValue::Long(3)},
        {"shop",
         [&](auto& q)
         {
             q.m_nShopID = 4;
             q.m_strShop = "North";
         },
         "InspectionRecords.ShopID = ? AND ", "Shop = North", CDBValue::Long(4)},
    };
    for (const Case& c : cases)
    {
        // A fresh query for each case, showing deleted rows, so only the parts the case sets
        // appear.
        CInspectionRecordQuery query(kNow);
        query.m_bShowDeleted = 1;
        c.set(query);
        const Built built = Build(query);
        // The checks look for substrings, so extra parts a case brings along do not fail it.
        EXPECT_NE(built.conditions.Find(c.condition), -1) << c.name << ": " << built.conditions;
        EXPECT_NE(built.description.Find(c.description), -1) << c.name << ": " << built.description;
        EXPECT_NE(std::find(built.params.begin(), built.params.end(), c.value), built.params.end())
            << c.name;
        // No value ever stands in the text.
        EXPECT_EQ(built.conditions.Find('\''), built.conditions.Find("''")) << c.name;
        // Counts the '?' markers, which must equal the number of bound values.
        int markers = 0;
        for (int i = 0; i < built.conditions.GetLength(); ++i)
            markers += built.conditions[i] == '?';
        EXPECT_EQ(markers, static_cast<int>(built.params.size())) << c.name;
    }
}

TEST(InspectionRecordQuery, HydroWithAnyResultStillAsksForTestedRecordsAndPartsJoinWithAnd)
{
    CInspectionRecordQuery query(kNow);
    query.m_bHydro = 1;
    query.m_strSerialNumber = "AB%";
    query.m_strManufacturer = "Any";
    // Hydro mode with the default result still adds a DispositionCode <> '' condition with no
    // parameter, keeping only tested records; the manufacturer "Any" adds nothing.
    const Built built = Build(query);
    EXPECT_EQ(built.conditions,
              "InspectionRecords.SerialNumber LIKE ? AND HydroRecords.DispositionCode "
              "<> '' AND InspectionRecords.IsDeleted = 0 AND ");
    // Description parts join with " and " in the same order as the conditions: serial, hydro, then
    // IsDeleted.
    EXPECT_EQ(built.description, "Serial# = AB% and Hydro Testing Completed");
    // Building leaves the stored serial pattern as it was.
    EXPECT_EQ(query.m_strSerialNumber, "AB%");
    // Codes with no name in either mode read as "Unknown".
    EXPECT_EQ(CInspectionRecordQuery::ResultName('Z', true), "Unknown");
    EXPECT_EQ(CInspectionRecordQuery::ResultName(9, false), "Unknown");
}

TEST(InspectionListStatement, DefaultColumnsWithOuterJoinsNewestFirst)
{
    CInspectionRecordQuery query(kNow);
    InspectionListSql::Request request;
    // Eight chosen columns in display order take positions 0 to 7; the hidden ID, DataFileID,
    // IsDeleted, DataEntryByID and WorkflowFlags follow at 8 to 12.
    request.columns = {0, 2, 3, 7, 5, 1, 8, 4};
    request.dialect = SqlDialect::kSQLite;
    const InspectionListStatement s = InspectionListSql::Build(request, query);
    // The WHERE drops the trailing " AND " that BuildWhereClause leaves. Every join is LEFT, so
    // inspections without a customer, hydro record, shop or calibration are still listed, and the
    // default order is newest inspection first.
    EXPECT_EQ(
        s.select,
        "SELECT InspectionRecords.InspectionDate, InspectionRecords.SerialNumber, "
        "InspectionRecords.Manufacturer, InspectionRecords.MfgDate, "
        "InspectionRecords.LastHydroDate, Customers.Name, InspectionRecords.InspectionResult, "
        "InspMain.Name, InspectionRecords.ID, InspectionRecords.DataFileID, "
        "InspectionRecords.IsDeleted  , InspectionRecords.DataEntryByID, "
        "InspectionRecords.WorkflowFlags FROM InspectionRecords LEFT JOIN Customers ON "
        "InspectionRecords.CustomerID = Customers.ID LEFT JOIN Inspectors AS InspMain ON "
        "InspectionRecords.InspectedByID = InspMain.ID LEFT JOIN HydroRecords ON "
        "InspectionRecords.HydroRecordID = HydroRecords.ID LEFT JOIN Inspectors AS "
        "InspHydro ON HydroRecords.TestedByID = InspHydro.ID LEFT JOIN ShopInfo ON "
        "InspectionRecords.ShopID = ShopInfo.ID LEFT JOIN CalibrationRecords ON "
        "InspectionRecords.CalibrationRecordID = CalibrationRecords.ID WHERE "
        "InspectionRecords.IsDeleted = 0 ORDER BY InspectionRecords.InspectionDate DESC");
    // The count statement shares the FROM and WHERE but ends without an ORDER BY.
    EXPECT_EQ(s.count.Left(16), "SELECT COUNT(*) ");
    EXPECT_EQ(s.count.Right(37), "WHERE InspectionRecords.IsDeleted = 0");
    // With the inspection result come the columns that tell its codes.
    EXPECT_EQ(s.hiddenCount, 5);
    EXPECT_EQ(s.IdPosition(), 8);
    EXPECT_EQ(s.IsDeletedPosition(), 10);
    EXPECT_EQ(s.dataEntryByIdPosition, 11);
    EXPECT_EQ(s.workflowFlagsPosition, 12);
    // Position gives where a catalogue column sits in the row: the result is the seventh chosen
    // column, and an unchosen column such as the hydro test date answers -2.
    EXPECT_EQ(s.Position(ReportCatalogue::kInspectionResult), 6);
    EXPECT_EQ(s.Position(ReportCatalogue::kHydroTestDate), -2);
    // An empty description still gets the "Filter: " prefix.
    EXPECT_EQ(s.filterDescription, "Filter: ");
}

TEST(InspectionListStatement, WithoutTheDateColumnItIsAddedHiddenAndHydroSortsByTestDate)
{
    CInspectionRecordQuery query(kNow);
    InspectionListSql::Request request;
    // Column 2 is chosen twice, and Position reports the later copy, 2. Without column 0, the
    // inspection date is added hidden after ID, DataFileID and IsDeleted, at 6, with the workflow
    // flags and disposition code at 7 and 8.
    request.columns = {2, 45, 2};
    request.hydroMode = true;
    const InspectionListStatement s = InspectionListSql::Build(request, query);
    // The hydro date brings the workflow flags and the disposition code
    // that tell whether the cylinder was tested.
    EXPECT_EQ(s.hiddenCount, 6);
    EXPECT_EQ(s.inspectionDatePosition, 6);
    EXPECT_EQ(s.workflowFlagsPosition, 7);
    EXPECT_EQ(s.dispositionCodePosition, 8);
    EXPECT_EQ(s.Position(ReportCatalogue::kSerialNumber), 2);
    EXPECT_NE(s.select.Find("InspectionRecords.IsDeleted  , InspectionRecords.InspectionDate  , "
                            "InspectionRecords.WorkflowFlags  , HydroRecords.DispositionCode FROM"),
              -1);
    // hydroMode sorts oldest test date first, unlike the newest-first inspection order.
    EXPECT_EQ(s.select.Right(34), "ORDER BY HydroRecords.TestDate ASC");
    // The Access form nests its joins and brackets its tables.
    EXPECT_EQ(InspectionListSql::FromClause(SqlDialect::kAccess).Left(70),
              "FROM ((((("
              "[InspectionRecords] LEFT JOIN [Customers] ON InspectionRecor");
    EXPECT_NE(InspectionListSql::FromClause(SqlDialect::kAccess)
                  .Find("LEFT JOIN [Inspectors] AS InspHydro ON HydroRecords.TestedByID = "
                        "InspHydro.ID)"),
              -1);
}

// The list's mode sorts; the query's own hydro flag (from the query window,
// a date filter or a loaded report file) chooses the dates it filters on,
// and the list leaves it as it is.
TEST(InspectionListStatement, TheQuerysHydroFlagChoosesItsDatesWhateverTheListsMode)
{
    // Covers all four pairs: the query's flag alone picks which date column is filtered, and the
    // list's mode alone picks the sort.
    for (const bool hydroMode : {false, true})
    {
        for (const BYTE hydroFlag : {0, 1})
        {
            SCOPED_TRACE(std::to_string(hydroMode) + " " + std::to_string(hydroFlag));
            CInspectionRecordQuery query(kNow);
            query.m_bHydro = hydroFlag;
            query.m_bInspFrom = 1;
            InspectionListSql::Request request;
            request.columns = {0, 2};
            request.hydroMode = hydroMode;
            const InspectionListStatement s = InspectionListSql::Build(request, query);
            EXPECT_EQ(query.m_bHydro, hydroFlag);
            EXPECT_NE(s.select.Find(hydroFlag ? "HydroRecords.TestDate >= ?"
                                              : "InspectionRecords.InspectionDate >= ?"),
                      -1)
                << s.select.GetString();
            EXPECT_EQ(s.select.Find(hydroFlag ? "InspectionRecords.InspectionDate >= ?"
                                              : "HydroRecords.TestDate >= ?"),
                      -1);
            // 34 and 46 are the lengths of the two ORDER BY texts.
            EXPECT_EQ(s.select.Right(hydroMode ? 34 : 46),
                      hydroMode ? "ORDER BY HydroRecords.TestDate ASC"
                                : "ORDER BY InspectionRecords.InspectionDate DESC");
        }
    }
}

TEST(InspectionListStatement, SerialModeBindsTheSerialNumberAndShowsDeletedRecords)
{
    CInspectionRecordQuery query(kNow);
    InspectionListSql::Request request;
    request.columns = {0};
    request.serialMode = true;
    // Text shaped like an SQL injection must arrive whole as the single bound parameter.
    request.serialNumber = "X' OR 1=1 --";
    const InspectionListStatement s = InspectionListSql::Build(request, query);
    // Serial mode replaces the whole filter, including the IsDeleted condition, so deleted records
    // with that serial number are listed too.
    EXPECT_NE(s.select.Find("WHERE InspectionRecords.SerialNumber = ? ORDER BY"), -1);
    ASSERT_EQ(s.params.size(), 1u);
    EXPECT_EQ(s.params[0], CDBValue::Text("X' OR 1=1 --"));
    // The description shows the serial number as typed.
    EXPECT_EQ(s.filterDescription, "Filter: Serial# = X' OR 1=1 --");
}
