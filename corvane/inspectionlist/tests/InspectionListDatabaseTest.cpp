#include "base/CommandOutput.h"
#include "database/testing/DatabaseTestSupport.h"

#include "base/MessageBox.h"
#include "base/WaitCursor.h"
#include "database/DeleteButtonPassword.h"
#include "gdi/Font.h"
#include "gdi/ImageDC.h"
#include "grid/GridCell.h"
#include "grid/GridRecordset.h"
#include "grid/GridSheet.h"
#include "inspectionlist/InspectionList.h"
#include "inspectionlist/InspectionListDataSource.h"
#include "inspectionlist/InspectionListPrintJob.h"
#include "inspectionlist/InspectionRecordQuery.h"
#include "inspectionlist/ReportFile.h"
#include "print/PrintInfo.h"
#include "print/PrintJob.h"
#include "registry/WinApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The settings live in a registry file of this test program's own.
class SettingsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "corvane-inlist-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        ::setenv("XDG_CONFIG_HOME", m_folder.c_str(), 1);
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }
    fs::path m_folder;
};
const auto* const g_settings = ::testing::AddGlobalTestEnvironment(new SettingsEnvironment);

class DB_SUITE(InspectionList) : public ::testing::Test
{
protected:
    void SetUp() override
    {
        {
            // The upgrade's notices about the rows it repairs are not ours.
            ScriptedMessageBoxes upgrade;
            ASSERT_TRUE(m_db.Open(m_connection));
        }
        m_boxes = std::make_unique<ScriptedMessageBoxes>();
        m_app.SetRegistryKey("ZEM");
        m_app.WriteProfileString(CInspectionList::kSection, nullptr, nullptr);
        m_context.database = &m_connection;
        m_context.query = &m_query;
        m_context.settings = &m_app;
        m_context.shopID = m_connection.m_nShopID;
        m_context.applicationPath = Folder(m_db.m_folder);

        m_connection.ExecuteSQL("INSERT INTO Customers (Name, IsDeleted) VALUES (?, 0)",
                                {CDBValue::Text("Acme \"Dive\"")});
        m_customer = Last("Customers");
        m_connection.ExecuteSQL("INSERT INTO Inspectors (Name, IsDeleted) VALUES (?, 0)",
                                {CDBValue::Text("Kim")});
        m_inspector = Last("Inspectors");
        m_connection.ExecuteSQL(
            "INSERT INTO HydroRecords (TestDate, TestedByID, DispositionCode, ActualPressure, REE, "
            "CodePlus, CodeStar) VALUES (?, ?, ?, ?, ?, ?, ?)",
            {CDBValue::DateTime(COleDateTime(2024, 3, 9, 10, 0, 0)), CDBValue::Long(m_inspector),
             CDBValue::Text("PA"), CDBValue::Double(5012.6), CDBValue::Double(0.0),
             CDBValue::Long(1), CDBValue::Long(0)});
        m_hydro = Last("HydroRecords");
    }

    int Last(const char* table)
    {
        long value = 0;
        m_connection.QuerySingleLong(CString("SELECT MAX(ID) FROM ") + table, value);
        return static_cast<int>(value);
    }

    int AddInspection(const char* serial, const COleDateTime& date, int result, int deleted,
                      int customer, int inspector, const char* comments = "")
    {
        m_connection.ExecuteSQL(
            "INSERT INTO InspectionRecords (CustomerID, InspectedByID, CalibrationRecordID, "
            "SerialNumber, Manufacturer, InspectionResult, InspectionDate, IsDeleted, DataFileID, "
            "ShopID, HydroRecordID, VisualInspectionResult, Comments) VALUES "
            "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {CDBValue::Long(customer), CDBValue::Long(inspector),
             CDBValue::Long(m_connection.m_nBlankCalibrationRecordID), CDBValue::Text(serial),
             CDBValue::Text("Luxe"), CDBValue::Long(result), CDBValue::DateTime(date),
             CDBValue::Long(deleted), CDBValue::Long(40), CDBValue::Long(m_connection.m_nShopID),
             CDBValue::Long(m_hydro), CDBValue::Long(4), CDBValue::Text(comments)});
        return Last("InspectionRecords");
    }

    // Three inspections of interest and `bulk` older ones.
    void Fill(int bulk)
    {
        m_first = AddInspection("sn-001", COleDateTime(2024, 3, 10, 9, 0, 0), 1, 0, m_customer,
                                m_inspector, "said \"ok\"");
        // References that are 0 or point nowhere.
        m_orphan = AddInspection("O'Brien-7", COleDateTime(2024, 3, 12, 9, 0, 0), 2, 0, 0, 999);
        m_deleted = AddInspection("SN-003", COleDateTime(2024, 3, 11, 9, 0, 0), 0, 1, m_customer,
                                  m_inspector);
        m_connection.BeginTrans();
        for (int i = 0; i < bulk; ++i)
        {
            CString serial;
            serial.Format("BULK%04d", i);
            AddInspection(serial, COleDateTime(2020, 1, 1, 0, 0, 0) + COleDateTimeSpan(i, 0, 0, 0),
                          1, 0, m_customer, m_inspector);
        }
        m_connection.CommitTrans();
    }

    CString Text(CInspectionList& list, int column, long row) { return list.CellText(column, row); }

    // The list started with the stored columns as the window starts it, and
    // painted once.
    static void StartShown(CInspectionList& list)
    {
        list.LoadInitialColumns();
        Attach(list);
        list.Start();
        Paint(list);
    }

    // The list started as the window starts it, showing the catalogue's
    // first `count` columns.
    void StartWithFirstColumns(CInspectionList& list, int count)
    {
        CString columns;
        for (int i = 0; i < count; ++i)
            columns.AppendFormat(i ? ",%d" : "%d", i);
        m_app.WriteProfileString("Database", "ReportColumns", columns);
        list.LoadInitialColumns();
        Attach(list);
        list.Start();
    }

    // What the window does before the list starts: set-up and a size that
    // shows about twenty rows.
    static void Attach(CInspectionList& list)
    {
        list.Grid().OnAttached(nullptr);
        list.Grid().SetClientSize(900, 400);
    }
    // A paint of the cell area, which reads the rows in view.
    static void Paint(CInspectionList& list)
    {
        CGridSheet& sheet = *list.Grid().GetSheet();
        CImageDC area(std::max(1, sheet.m_areaWidth), std::max(1, sheet.m_areaHeight));
        list.Grid().PaintArea(&area, CRect(0, 0, 2000, 2000));
    }

    TestDatabase m_db;
    CDatabaseConnection m_connection;
    CWinApp m_app{"Corvane"};
    CInspectionRecordQuery m_query{COleDateTime(2024, 3, 15, 12, 0, 0)};
    InspectionListContext m_context;
    std::unique_ptr<ScriptedMessageBoxes> m_boxes;
    int m_customer = 0;
    int m_inspector = 0;
    int m_hydro = 0;
    int m_first = 0;
    int m_orphan = 0;
    int m_deleted = 0;
};
} // namespace

TEST_F(DB_SUITE(InspectionList), DefaultColumnsPageInAsTheUserScrolls)
{
    Fill(300);
    CInspectionList list(m_context);
    list.m_nRecordID = m_first;
    StartShown(list);
    CInspectionListGrid& grid = list.Grid();
    EXPECT_EQ(list.m_nRecordCount, 302);
    EXPECT_EQ(list.m_strFilterText, "Total Records: 302, Filter: ");
    ASSERT_EQ(grid.GetNumberCols(), 8);
    // Only what is in view has been read.
    EXPECT_LT(grid.GetNumberRows(), 50);
    const char* headings[] = {"Insp. Date", "Serial #", "Manufacturer", "Mfg. Date",
                              "Last Hydro", "Customer", "Insp. Result", "Inspected By"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Text(list, i, -1), headings[i]);
    // Newest first; the inspection whose customer and inspector are gone is
    // listed with the names empty.
    EXPECT_EQ(Text(list, 1, 0), "O'BRIEN-7");
    EXPECT_EQ(Text(list, 5, 0), "");
    EXPECT_EQ(Text(list, 7, 0), "");
    EXPECT_EQ(Text(list, 6, 0), "Failed");
    EXPECT_EQ(Text(list, 1, 1), "SN-001");
    EXPECT_EQ(Text(list, 5, 1), "Acme \"Dive\"");
    EXPECT_EQ(Text(list, 6, 1), "Passed");
    EXPECT_EQ(Text(list, 7, 1), "Kim");
    EXPECT_EQ(Text(list, 0, 1), COleDateTime(2024, 3, 10, 0, 0, 0).Format(VAR_DATEVALUEONLY));
    EXPECT_EQ(Text(list, 3, 1), "");
    // The record the document has open is yellow once it was read.
    EXPECT_EQ(grid.m_nHighlightRow, 1);
    CGridCell cell;
    grid.GetCellIndirect(6, 1, &cell);
    EXPECT_EQ(cell.GetBackColor(), CInspectionListGrid::kHighlightColor);
    EXPECT_EQ(cell.GetTextColor(), CInspectionListGrid::kPassedColor);

    grid.GotoRow(250);
    EXPECT_GE(grid.GetNumberRows(), 251);
    EXPECT_EQ(Text(list, 1, 250), "BULK0051");
    grid.GotoRow(400);
    EXPECT_EQ(grid.GetNumberRows(), 302);
    EXPECT_EQ(Text(list, 1, 301), "BULK0000");
    EXPECT_EQ(m_boxes->Count(), 0u);
}

TEST_F(DB_SUITE(InspectionList), EachResultIsReadAndFilteredInTheCodesItWasStoredIn)
{
    // Inspections of the main window hold 1 passed and 2 failed; cylinders
    // entered at the hydro station (a data-entry operator) the hydro codes.
    // The query's result filter finds the rows the list shows with that
    // result: 'P' passed, 'F' failed (rejects and condemns too), 'N' not
    // determined, '-' none of them. A result of -1 is stored as NULL.
    struct Case
    {
        const char* serial;
        int result;
        int dataEntryBy;
        int workflowFlags;
        const char* text;
        COLORREF colour;
        char filter;
    };
    const Case cases[] = {
        {"EDDY-PASS", 1, 0, 3, "Passed", CInspectionListGrid::kPassedColor, 'P'},
        {"EDDY-FAIL", 2, 0, 4, "Failed", CInspectionListGrid::kFailedColor, 'F'},
        {"EDDY-NONE", 0, 0, 2, "Not Determined", CInspectionListGrid::kNotDeterminedColor, 'N'},
        {"EDDY-NULL", -1, 0, 0, "Not Determined", CInspectionListGrid::kNotDeterminedColor, 'N'},
        {"HYD-ENTERED", 0, m_inspector, 1, "Not Determined",
         CInspectionListGrid::kNotDeterminedColor, 'N'},
        {"HYD-ENTERED-1", 1, m_inspector, 1, "Not Determined",
         CInspectionListGrid::kNotDeterminedColor, 'N'},
        // A visual pass is no verdict: failed at its hydro test (B) or not.
        {"HYD-PASS", 0, m_inspector, 3, "Not Determined", CInspectionListGrid::kNotDeterminedColor,
         'N'},
        {"HYD-FAILED-B", 0, m_inspector, 7, "Not Determined",
         CInspectionListGrid::kNotDeterminedColor, 'N'},
        {"HYD-REJECT", 1, m_inspector, 3, "Rejected", CInspectionListGrid::kRejectedColor, 'F'},
        {"HYD-CONDEMN", 2, m_inspector, 7, "Condemned", CInspectionListGrid::kFailedColor, 'F'},
        {"HYD-NULL", -1, m_inspector, 3, "Not Determined", CInspectionListGrid::kNotDeterminedColor,
         'N'},
        {"HYD-CAL", 4, m_inspector, 7, "N/A", RGB(0, 0, 0), '-'},
    };
    int day = 1;
    for (const Case& c : cases)
    {
        const int id = AddInspection(c.serial, COleDateTime(2024, 3, day++, 9, 0, 0), c.result, 0,
                                     m_customer, m_inspector);
        m_connection.ExecuteSQL(
            "UPDATE InspectionRecords SET DataEntryByID = ?, WorkflowFlags = ? WHERE ID = ?",
            {CDBValue::Long(c.dataEntryBy), CDBValue::Long(c.workflowFlags), CDBValue::Long(id)});
        if (c.result < 0)
            m_connection.ExecuteSQL(
                "UPDATE InspectionRecords SET InspectionResult = NULL WHERE ID = ?",
                {CDBValue::Long(id)});
    }
    CInspectionList list(m_context);
    StartShown(list);
    ASSERT_EQ(list.m_nRecordCount, static_cast<long>(std::size(cases)));
    ASSERT_EQ(Text(list, 6, -1), "Insp. Result");
    for (long row = 0; row < list.m_nRecordCount; ++row)
    {
        // Newest first.
        const Case& c = cases[std::size(cases) - 1 - static_cast<std::size_t>(row)];
        SCOPED_TRACE(c.serial);
        EXPECT_EQ(Text(list, 1, row), c.serial);
        EXPECT_EQ(Text(list, 6, row), c.text);
        CGridCell cell;
        list.Grid().GetCellIndirect(6, row, &cell);
        EXPECT_EQ(cell.GetTextColor(), c.colour);
    }

    const std::pair<int, char> filters[] = {{CInspectionRecordQuery::kPassed, 'P'},
                                            {CInspectionRecordQuery::kFailed, 'F'},
                                            {CInspectionRecordQuery::kNotDetermined, 'N'}};
    for (const auto& [result, filter] : filters)
    {
        SCOPED_TRACE(CInspectionRecordQuery::ResultName(result, false).GetString());
        m_query.m_nResult = result;
        list.Start();
        Paint(list);
        std::set<std::string> shown;
        for (long row = 0; row < list.m_nRecordCount; ++row)
            shown.insert(Text(list, 1, row).GetString());
        std::set<std::string> expected;
        for (const Case& c : cases)
            if (c.filter == filter)
                expected.insert(c.serial);
        EXPECT_EQ(shown, expected);
    }
}

// A cylinder taken in at the hydro station has its hydro row from the
// intake on, holding the intake's date and operator: until it has a test
// result the list shows no test date or tester for it, on screen and in
// exports. The "D" of a visual rejection, with its date and inspector, is
// no test either.
TEST_F(DB_SUITE(InspectionList), ACylinderWaitingForItsHydroTestShowsNoTestDateOrTester)
{
    struct Case
    {
        const char* serial;
        int workflowFlags;
        const char* code;
        bool tested;
    };
    const Case cases[] = {
        {"HYD-ENTERED", 1, "", false},     {"HYD-VISUAL", 3, "", false},
        {"HYD-REJECTED", 3, "D", false},   {"HYD-TESTED", 7, "A", true},
        {"EDDY-HYDRO-PAGE", 0, "A", true},
    };
    const COleDateTime intake(2024, 3, 14, 8, 30, 0);
    int day = 1;
    for (const Case& c : cases)
    {
        m_connection.ExecuteSQL(
            "INSERT INTO HydroRecords (TestDate, TestedByID, DispositionCode) VALUES (?, ?, ?)",
            {CDBValue::DateTime(intake), CDBValue::Long(m_inspector), CDBValue::Text(c.code)});
        const int hydro = Last("HydroRecords");
        const int id = AddInspection(c.serial, COleDateTime(2024, 3, day++, 9, 0, 0), 0, 0,
                                     m_customer, m_inspector);
        m_connection.ExecuteSQL(
            "UPDATE InspectionRecords SET WorkflowFlags = ?, HydroRecordID = ? WHERE ID = ?",
            {CDBValue::Long(c.workflowFlags), CDBValue::Long(hydro), CDBValue::Long(id)});
    }
    // The tester before the date, as a report may order them.
    m_app.WriteProfileString("Database", "ReportColumns", "2,46,45");
    CInspectionList list(m_context);
    StartShown(list);
    ASSERT_EQ(list.m_nRecordCount, static_cast<long>(std::size(cases)));
    for (long row = 0; row < list.m_nRecordCount; ++row)
    {
        const Case& c = cases[std::size(cases) - 1 - static_cast<std::size_t>(row)];
        SCOPED_TRACE(c.serial);
        EXPECT_EQ(Text(list, 0, row), c.serial);
        EXPECT_EQ(Text(list, 1, row), c.tested ? "Kim" : "");
        EXPECT_EQ(Text(list, 2, row), c.tested ? intake.Format(VAR_DATEVALUEONLY) : CString());
    }
    const fs::path csv = m_db.m_folder / "hydro.csv";
    CString error;
    ASSERT_TRUE(list.ExportCsv(CString::FromUtf8(csv.string()), error)) << error.GetString();
    const std::string bytes = ReadFile(csv);
    EXPECT_NE(bytes.find("\"HYD-ENTERED\",\"\",\"\"\r\n"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("\"HYD-REJECTED\",\"\",\"\"\r\n"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("\"HYD-TESTED\",\"Kim\",\""), std::string::npos) << bytes;
    EXPECT_EQ(m_boxes->Count(), 0u);
}

TEST_F(DB_SUITE(InspectionList), FiltersTakeQuotesAndWildcardsAsTheUserTypedThem)
{
    Fill(20);
    CInspectionList list(m_context);
    list.LoadInitialColumns();
    Attach(list);
    struct Case
    {
        const char* serial;
        int showDeleted;
        long count;
    };
    const Case cases[] = {
        {"o'%", 0, 1},         // a quote is data, % still a wildcard
        {"SN-00_", 0, 1},      // the deleted SN-003 stays hidden
        {"SN-00_", 1, 2},      // unless asked for
        {"' OR '1'='1", 0, 0}, // no way into the statement
        {"BULK001%", 0, 10},
    };
    for (const Case& c : cases)
    {
        m_query.m_strSerialNumber = c.serial;
        m_query.m_bShowDeleted = c.showDeleted;
        list.Start();
        EXPECT_EQ(list.m_nRecordCount, c.count) << c.serial;
        // The rows start at the first one (none for an empty result) and
        // grow as the list is scrolled.
        EXPECT_EQ(list.Grid().GetNumberRows(), std::min(c.count, 1L)) << c.serial;
    }
    // A deleted record is struck through in every column, its row number
    // included.
    m_query.m_strSerialNumber = "SN-003";
    m_query.m_bShowDeleted = 1;
    list.Start();
    for (int column = -1; column < list.Grid().GetNumberCols(); ++column)
    {
        CGridCell cell;
        list.Grid().GetCellIndirect(column, 0, &cell);
        ASSERT_NE(cell.GetFont(), nullptr) << column;
        EXPECT_EQ(cell.GetFont(), list.Grid().GetFont(list.Grid().m_nStrikeOutFont)) << column;
    }

    // Dates: yesterday is the whole previous day.
    m_query.m_strSerialNumber.Empty();
    m_query.m_bShowDeleted = 0;
    list.DateFilter(CInspectionList::ID_SHOW_YESTERDAY, COleDateTime(2024, 3, 13, 7, 0, 0));
    EXPECT_EQ(list.m_nRecordCount, 1);
    EXPECT_EQ(Text(list, 1, 0), "O'BRIEN-7");
    list.DateFilter(CInspectionList::ID_SHOW_ALL);
    EXPECT_EQ(list.m_nRecordCount, 22);
    EXPECT_EQ(m_boxes->Count(), 0u);
}

// Deleting and un-deleting ask only their question, even where the
// database has a delete password: that password guards shops.
TEST_F(DB_SUITE(InspectionList), DeleteAndUndeleteAskOnlyTheirQuestion)
{
    Fill(0);
    SetDeleteButtonPassword(m_connection, "s3cret");
    CInspectionList list(m_context);
    list.LoadInitialColumns();
    Attach(list);
    list.Start();
    ASSERT_EQ(list.m_nRecordCount, 2);
    list.Grid().GotoRow(1); // SN-001
    m_boxes->Script({IDNO});
    list.DeleteRecord();
    EXPECT_EQ(m_db.CountRows("SELECT COUNT(*) AS N FROM InspectionRecords WHERE IsDeleted = 1"), 1);

    m_boxes->Script({IDYES});
    list.DeleteRecord();
    EXPECT_EQ(m_boxes->Texts(), (std::vector<CString>{CInspectionList::kDeleteQuestion,
                                                      CInspectionList::kDeleteQuestion}));
    EXPECT_EQ(m_db.CountRows("SELECT COUNT(*) AS N FROM InspectionRecords WHERE IsDeleted = 1"), 2);
    EXPECT_EQ(list.m_nRecordCount, 1);
    EXPECT_EQ(list.m_strFilterText.Left(17), "Total Records: 1,");

    // Shown again with the deleted ones, the same button un-deletes.
    m_query.m_bShowDeleted = 1;
    list.Requery();
    list.Grid().GotoRow(2);
    int id = 0, dataFile = 0;
    bool deleted = false;
    ASSERT_TRUE(list.CurrentRecord(id, dataFile, deleted));
    EXPECT_EQ(id, m_first);
    EXPECT_TRUE(deleted);
    m_boxes->Script({IDYES});
    list.DeleteRecord();
    EXPECT_EQ(m_boxes->Texts().size(), 3u);
    EXPECT_EQ(m_boxes->Texts()[2], CInspectionList::kUndeleteQuestion);
    EXPECT_EQ(m_db.CountRows("SELECT COUNT(*) AS N FROM InspectionRecords WHERE IsDeleted = 1"), 1);
}

TEST_F(DB_SUITE(InspectionList), OpenRecordHandsBackTheKeysExceptInSerialMode)
{
    Fill(0);
    CInspectionList list(m_context);
    list.LoadInitialColumns();
    Attach(list);
    list.Start();
    list.Grid().GotoRow(1);
    ASSERT_TRUE(list.OpenRecord());
    EXPECT_EQ(list.m_nRecordID, m_first);
    EXPECT_EQ(list.m_nDataFileID, 40);

    CInspectionList serial(m_context);
    serial.m_bSerialMode = true;
    serial.m_strSerialNumber = "SN-003";
    serial.LoadInitialColumns();
    Attach(serial);
    serial.Start();
    // Serial mode lists the deleted ones too, and opens nothing.
    EXPECT_EQ(serial.m_nRecordCount, 1);
    EXPECT_EQ(serial.m_strFilterText, "Total Records: 1, Filter: Serial# = SN-003");
    EXPECT_FALSE(serial.OpenRecord());

    // Start Recording lists earlier inspections only when live ones exist.
    EXPECT_EQ(CInspectionList::CountInspectionsOfSerial(&m_connection, "SN-003"), 0);
    EXPECT_EQ(CInspectionList::CountInspectionsOfSerial(&m_connection, "O'Brien-7"), 1);
}

TEST_F(DB_SUITE(InspectionList), ExportsHoldEveryRowOfTheQueryAsShown)
{
    Fill(120);
    // Letters beyond ASCII: the program's text holds them in Windows-1252.
    AddInspection("UML-1", COleDateTime(2019, 5, 1, 0, 0, 0), 1, 0, m_customer, m_inspector,
                  "Gr\xFC\xDF"
                  "e 5 \x80");
    m_app.WriteProfileString("Database", "ReportColumns", "2,,8,9,99");
    CInspectionList list(m_context);
    list.LoadInitialColumns();
    // The unknown column 99 is left out.
    ASSERT_EQ(list.Source().m_selected.GetSize(), 3);
    list.Start();
    ASSERT_LT(list.Grid().GetNumberRows(), 122);
    const fs::path csv = m_db.m_folder / "list.csv";
    CString error;
    ASSERT_TRUE(list.ExportCsv(CString::FromUtf8(csv.string()), error)) << error.GetString();
    const std::string bytes = ReadFile(csv);
    EXPECT_EQ(bytes.rfind("\"Serial #\",\"Insp. Result\",\"Comments\"\r\n"
                          "\"O'BRIEN-7\",\"Failed\",\"\"\r\n",
                          0),
              0u);
    EXPECT_NE(bytes.find("\"SN-001\",\"Passed\",\"said \"\"ok\"\"\"\r\n"), std::string::npos);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 124);
    // Written in the program's Windows-1252, byte for byte as it holds them.
    EXPECT_NE(bytes.find("\"UML-1\",\"Passed\",\"Gr\xFC\xDF"
                         "e 5 \x80\"\r\n"),
              std::string::npos);

    // Excel: past column Z, numbers and dates typed, words as text.
    CInspectionList wide(m_context);
    StartWithFirstColumns(wide, 30);
    const fs::path xlsx = m_db.m_folder / "list.xlsx";
    ASSERT_TRUE(wide.ExportExcel(CString::FromUtf8(xlsx.string()), error)) << error.GetString();
    const std::string sheet =
        CommandOutput("unzip -p '" + xlsx.string() + "' xl/worksheets/sheet1.xml");
    EXPECT_NE(sheet.find("<dimension ref=\"A1:AD124\"/>"), std::string::npos)
        << sheet.substr(0, 400);
    EXPECT_NE(sheet.find("r=\"AD1\" t=\"inlineStr\"><is><t>C. State</t>"), std::string::npos);
    EXPECT_NE(sheet.find("<t>SN-001</t>"), std::string::npos);
    // Row 2 is O'Brien-7, inspected 12 March 2024 at 9:00 (OLE day 45363):
    // a date in the reader's own short form, the result the word the list
    // shows.
    const auto cellOf = [&sheet](const std::string& reference)
    {
        const std::string::size_type at = sheet.find("<c r=\"" + reference + "\"");
        return at == std::string::npos ? std::string()
                                       : sheet.substr(at, sheet.find("</c>", at) - at);
    };
    EXPECT_NE(cellOf("A2").find("<v>45363.375</v>"), std::string::npos) << cellOf("A2");
    EXPECT_EQ(cellOf("A2").find("t=\""), std::string::npos) << cellOf("A2");
    EXPECT_NE(cellOf("I2").find("<t>Failed</t>"), std::string::npos) << cellOf("I2");
    // The blank calibration's date (Q) shows month and year; its probe
    // type (V) is a number.
    const std::string styles = CommandOutput("unzip -p '" + xlsx.string() + "' xl/styles.xml");
    EXPECT_NE(styles.find("formatCode=\"mm/yyyy\""), std::string::npos) << styles;
    EXPECT_NE(styles.find("numFmtId=\"14\""), std::string::npos) << styles;
    EXPECT_NE(cellOf("Q2").find("<v>39083</v>"), std::string::npos) << cellOf("Q2");
    EXPECT_NE(cellOf("V2").find("<v>10001</v>"), std::string::npos) << cellOf("V2");
    EXPECT_EQ(cellOf("V2").find("t=\""), std::string::npos) << cellOf("V2");
    EXPECT_EQ(m_boxes->Count(), 0u);
}

TEST_F(DB_SUITE(InspectionList), TheHeadingHoldsEveryLineOfItsWrappedCaptions)
{
    Fill(3);
    // "Cal. Avg. Peak Width (degrees)" in a narrow column wraps into several
    // lines; "Insp. Date" needs two.
    m_app.WriteProfileString("Database", "ReportColumns", "15,0");
    m_app.WriteProfileString("Database", "ReportColumnsWidth", "50,80");
    CInspectionList list(m_context);
    list.LoadInitialColumns();
    Attach(list);
    list.Start();
    CInspectionListGrid& grid = list.Grid();
    ASSERT_EQ(grid.GetColWidth(0), 50);
    CImageDC dc(1, 1);
    CFont* old = dc.SelectObject(grid.GetDefFont());
    const int line = dc.GetTextExtent("X").cy;
    dc.SelectObject(old);
    EXPECT_GE(grid.GetTopHeadingHeight(), 4 * line);

    // At any width the heading holds every line the caption is drawn on,
    // between the heading's border lines and inside its text margins.
    CGridCell heading;
    grid.GetCellIndirect(0, -1, &heading);
    CFont* font = heading.GetFont() != nullptr ? heading.GetFont() : grid.GetDefFont();
    const int margin = grid.GetSheet()->m_textMargin;
    for (int width = 30; width <= 200; ++width)
    {
        grid.SetColWidth(0, width);
        const int height = grid.FitTopHeadingHeight(CInspectionList::kHeadingHeight);
        old = dc.SelectObject(font);
        CRect drawn(0, 0, width - 2 * margin - 2, 0);
        dc.DrawText("Cal. Avg. Peak Width (degrees)", -1, drawn,
                    DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL);
        dc.SelectObject(old);
        // Two border lines and the text's own line above and below.
        EXPECT_GE(height - 4, drawn.Height()) << "column width " << width;
    }

    // Wide columns need no more than the two lines it starts with.
    grid.SetColWidth(0, 300);
    grid.SetColWidth(1, 300);
    EXPECT_EQ(grid.FitTopHeadingHeight(CInspectionList::kHeadingHeight),
              CInspectionList::kHeadingHeight);
}

TEST_F(DB_SUITE(InspectionList), PrintsEveryRowWithTheShopHeaderAndNoScreenColours)
{
    Fill(60);
    CInspectionList list(m_context);
    list.LoadInitialColumns();
    Attach(list);
    list.Start();
    const long current = list.Grid().GetCurrentRow();
    CInspectionListPrintJob job(list);
    CPrintJob print(job, job.Title());
    CPrintInfo info;
    ASSERT_TRUE(print.Prepare(info));
    EXPECT_EQ(info.m_devMode.dmOrientation, DMORIENT_LANDSCAPE);
    const fs::path pdf = m_db.m_folder / "list.pdf";
    CString error;
    ASSERT_TRUE(print.RenderPdf(info, CString::FromUtf8(pdf.string()), error));
    const std::string text = CommandOutput("pdftotext -layout '" + pdf.string() + "' -");
    EXPECT_NE(text.find("Inspection Report, Dive & Test; \"Shop\""), std::string::npos) << text;
    EXPECT_NE(text.find("Page: 1"), std::string::npos);
    EXPECT_NE(text.find("BULK0000"), std::string::npos);
    // The list uses the page's whole printable width: on paper that can be
    // printed to its edges the row numbers start at the left edge.
    const std::string boxes = CommandOutput("pdftotext -bbox '" + pdf.string() + "' -");
    double left = 1e9, right = 0, pageWidth = 0;
    for (std::size_t at = boxes.find("<page width=\""); at != std::string::npos;
         at = boxes.find("<page width=\"", at + 1))
        pageWidth = std::atof(boxes.c_str() + at + 13);
    for (std::size_t at = boxes.find("xMin=\""); at != std::string::npos;
         at = boxes.find("xMin=\"", at + 1))
        left = std::min(left, std::atof(boxes.c_str() + at + 6));
    for (std::size_t at = boxes.find("xMax=\""); at != std::string::npos;
         at = boxes.find("xMax=\"", at + 1))
        right = std::max(right, std::atof(boxes.c_str() + at + 6));
    EXPECT_GE(left, 0.0);
    EXPECT_LT(left, 10.0);
    EXPECT_LE(right, pageWidth);
    EXPECT_NE(text.find("Failed"), std::string::npos);
    EXPECT_EQ(list.Grid().GetNumberRows(), 62);
    EXPECT_EQ(list.Grid().GetCurrentRow(), current);
    EXPECT_FALSE(list.Grid().m_bPrinting);

    // An empty list prints nothing.
    m_query.m_strSerialNumber = "none";
    list.Requery();
    CPrintInfo empty;
    EXPECT_FALSE(print.Prepare(empty));
}

// Pages across repeat the row numbers, and only the page that holds the
// serial number and customer columns shows them. The current row's heading
// keeps its cell type on paper: the grid prints it as that type draws it.
TEST_F(DB_SUITE(InspectionList), PagesAcrossRepeatOnlyTheRowNumbers)
{
    Fill(3);
    // More columns than a landscape page holds: the list prints in pages
    // across.
    CInspectionList list(m_context);
    StartWithFirstColumns(list, 45);
    ASSERT_EQ(list.Grid().GetCurrentRow(), 0);
    CGridCell heading;
    list.Grid().m_bPrinting = true;
    list.Grid().GetCellIndirect(-1, 0, &heading);
    list.Grid().m_bPrinting = false;
    EXPECT_EQ(heading.GetCellType(), 3);
    CInspectionListPrintJob job(list);
    CPrintJob print(job, job.Title());
    CPrintInfo info;
    // A printer that cannot print within a quarter inch of the edges.
    const int margin = CDevMode::kDefaultMargin;
    info.m_devMode.SetMargins(margin, margin, margin, margin);
    ASSERT_TRUE(print.Prepare(info));
    ASSERT_GE(info.GetMaxPage(), 2u);
    const fs::path pdf = m_db.m_folder / "wide.pdf";
    CString error;
    ASSERT_TRUE(print.RenderPdf(info, CString::FromUtf8(pdf.string()), error));
    for (UINT page = 1; page <= info.GetMaxPage(); ++page)
    {
        const std::string text =
            CommandOutput("pdftotext -layout -f " + std::to_string(page) + " -l " +
                          std::to_string(page) + " '" + pdf.string() + "' -");
        const bool first = page == 1;
        EXPECT_EQ(text.find("O'BRIEN-7") != std::string::npos, first) << "page " << page;
        EXPECT_EQ(text.find("SN-001") != std::string::npos, first) << "page " << page;
        EXPECT_EQ(text.find("Acme \"Dive\"") != std::string::npos, first) << "page " << page;
        // Each row heading but the current row's shows its number; paging
        // in every row before printing leaves the last row current.
        std::istringstream lines(text);
        std::vector<std::string> numbers;
        for (std::string line; std::getline(lines, line);)
        {
            std::istringstream words(line);
            std::string word;
            // A row's line begins with its number at the page's left.
            if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0])) &&
                words >> word && word.size() == 1)
                numbers.push_back(word);
        }
        EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "3", "4"}))
            << "page " << page << "\n"
            << text;
    }
    // Headers, footers and cells stay inside the printable area (18
    // points), and the cells start at its left edge.
    const std::string boxes = CommandOutput("pdftotext -bbox '" + pdf.string() + "' -");
    double left = 1e9;
    for (const char* edge : {"yMin=\"", "xMin=\""})
        for (std::size_t at = boxes.find(edge); at != std::string::npos;
             at = boxes.find(edge, at + 1))
        {
            const double value = std::atof(boxes.c_str() + at + 6);
            EXPECT_GE(value, 17.5) << edge;
            if (edge[0] == 'x')
                left = std::min(left, value);
        }
    EXPECT_LT(left, 18.0 + 10.0);
    for (std::size_t at = boxes.find("yMax=\""); at != std::string::npos;
         at = boxes.find("yMax=\"", at + 1))
        EXPECT_LE(std::atof(boxes.c_str() + at + 6), 612 - 17.5);
}

namespace
{
// The words of a PDF with their boxes, in reading order.
struct PdfWord
{
    std::string text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

std::vector<PdfWord> PdfWords(const fs::path& pdf, double& pageWidth)
{
    const std::string boxes = CommandOutput("pdftotext -f 1 -l 1 -bbox '" + pdf.string() + "' -");
    pageWidth = std::atof(boxes.c_str() + boxes.find("<page width=\"") + 13);
    std::vector<PdfWord> words;
    for (std::size_t at = boxes.find("<word "); at != std::string::npos;
         at = boxes.find("<word ", at + 1))
    {
        PdfWord word;
        const auto number = [&](const char* name)
        { return std::atof(boxes.c_str() + boxes.find(name, at) + std::strlen(name)); };
        word.xMin = number("xMin=\"");
        word.yMin = number("yMin=\"");
        word.xMax = number("xMax=\"");
        word.yMax = number("yMax=\"");
        const std::size_t begin = boxes.find('>', at) + 1;
        word.text = boxes.substr(begin, boxes.find("</word>", begin) - begin);
        words.push_back(word);
    }
    return words;
}

// The first word of the first run of `texts` in `words`.
const PdfWord* FindRun(const std::vector<PdfWord>& words, std::vector<std::string> texts)
{
    for (std::size_t i = 0; i + texts.size() <= words.size(); ++i)
    {
        std::size_t n = 0;
        while (n < texts.size() && words[i + n].text == texts[n])
            ++n;
        if (n == texts.size())
            return &words[i];
    }
    return nullptr;
}
} // namespace

// The hydro test log's page texts: the left ones at the printable area's
// left edge, the right ones 20 device units short of its right edge, the
// legend from the middle of the page's width.
TEST_F(DB_SUITE(InspectionList), TheHydroLogsTextsStandAtThePagesEdgesAndMiddle)
{
    Fill(3);
    CInspectionList list(m_context);
    list.Grid().m_bHydroMode = true;
    StartWithFirstColumns(list, 6);
    CInspectionListPrintJob job(list);
    CPrintJob print(job, job.Title());
    CPrintInfo info;
    ASSERT_TRUE(print.Prepare(info));
    const fs::path pdf = m_db.m_folder / "hydro.pdf";
    CString error;
    ASSERT_TRUE(print.RenderPdf(info, CString::FromUtf8(pdf.string()), error));
    double width = 0;
    const std::vector<PdfWord> words = PdfWords(pdf, width);
    const PdfWord* left = FindRun(words, {"D.O.T.", "OR", "T.C."});
    const PdfWord* right = FindRun(words, {"and", "P-22"});
    const PdfWord* legend = FindRun(words, {"Test", "Result", "Codes:"});
    const PdfWord* signature = FindRun(words, {"By:"});
    ASSERT_TRUE(left && right && legend && signature) << words.size();
    EXPECT_LT(left->xMin, 2.0);
    right = right + 1; // "P-22" ends the line
    EXPECT_LT(right->xMax, width);
    EXPECT_GT(right->xMax, width - 12.0);
    EXPECT_NEAR(legend->xMin, width / 2, 2.0);
    EXPECT_GT(signature->xMin, width / 2);
}

// Without the shop's row the list's header items print the window's title.
TEST_F(DB_SUITE(InspectionList), WithoutTheShopsRowTheHeaderNamesTheWindow)
{
    Fill(0);
    m_context.shopID = 99999;
    CInspectionList list(m_context);
    list.LoadInitialColumns();
    Attach(list);
    list.Start();
    CInspectionListPrintJob job(list);
    CPrintJob print(job, job.Title());
    CPrintInfo info;
    ASSERT_TRUE(print.Prepare(info));
    const fs::path pdf = m_db.m_folder / "noshop.pdf";
    CString error;
    ASSERT_TRUE(print.RenderPdf(info, CString::FromUtf8(pdf.string()), error));
    const std::string text = CommandOutput("pdftotext -layout '" + pdf.string() + "' -");
    EXPECT_EQ(text.find("Inspection Report"), std::string::npos) << text;
    EXPECT_NE(text.find("Inspection List"), std::string::npos) << text;
    EXPECT_NE(text.find("Page: 1"), std::string::npos);
}

// The title is built from the shop's name and RIN as they stand, a blank
// name included; without the shop's row the header texts are empty.
TEST(InspectionListPrintTexts, TheTitleIsBuiltFromTheShopsNameAndRin)
{
    const auto title = [](std::optional<ShopHeaderFields> shop, bool hydro, int line = 0)
    {
        for (const auto& item : CInspectionListPrintJob::PageTexts(shop, hydro))
            if (item.position == 0 && item.line == line && item.alignment == (hydro ? 0 : 1))
                return item.text;
        return CString("(none)");
    };
    const auto shop = [](const char* name, const char* rin)
    {
        ShopHeaderFields fields;
        fields.name = name;
        fields.rin = rin;
        return std::optional<ShopHeaderFields>(fields);
    };
    EXPECT_EQ(title(shop("Reef Divers", "R-1"), false), "Inspection Report, Reef Divers, RIN# R-1");
    EXPECT_EQ(title(shop("Reef Divers", ""), false), "Inspection Report, Reef Divers");
    EXPECT_EQ(title(shop("", ""), false), "Inspection Report, ");
    EXPECT_EQ(title(shop("", "R-1"), false), "Inspection Report, , RIN# R-1");
    EXPECT_EQ(title(shop("", ""), true, 1), "COMPANY: ");
    // No shop row: the header items print the window's title instead.
    EXPECT_EQ(title(std::nullopt, false), "");
    EXPECT_EQ(title(std::nullopt, false, 2), "");
    for (int line : {0, 1, 2})
        EXPECT_EQ(title(std::nullopt, true, line), "") << line;
}

TEST_F(DB_SUITE(InspectionList), HydroReportLoadsItsLayoutAndWarnsOfAListFile)
{
    Fill(0);
    CDWordArray columns;
    for (DWORD c : {2, 45, 46, 49, 51, 62, 65, 66})
        columns.Add(c);
    CInspectionRecordQuery saved(COleDateTime(2024, 3, 15, 0, 0, 0));
    CString error;
    const CString path = m_context.applicationPath + CInspectionList::kHydroReportName;
    ASSERT_TRUE(ReportFile::Write(path, columns, saved, CDWordArray(), error));

    CInspectionList list(m_context);
    list.Grid().m_bHydroMode = true;
    list.LoadInitialColumns();
    EXPECT_EQ(m_boxes->Last(), CInspectionList::kLoadedFromInspectionList);
    // Set up as the window does it: the hydro grid shows the print captions.
    Attach(list);
    list.Start();
    // The loaded report keeps its own filter: the list's one, not the hydro
    // report's, however often it is queried.
    list.Requery();
    EXPECT_EQ(m_context.query->m_bHydro, 0);
    ASSERT_EQ(list.m_nRecordCount, 2);
    EXPECT_EQ(Text(list, 1, -1), "Hydro\nDate");
    EXPECT_EQ(Text(list, 3, 0), "5013");
    EXPECT_EQ(Text(list, 4, 0), "N/A");
    EXPECT_EQ(Text(list, 5, 0), "A");
    EXPECT_EQ(Text(list, 6, 0), "Yes");
    EXPECT_EQ(Text(list, 7, 0), "No");
    EXPECT_EQ(Text(list, 2, 0), "Kim");

    // A file that is not a report changes nothing.
    std::ofstream(CFile::ToSystemPath(path)) << "garbage";
    const INT_PTR before = list.Source().m_selected.GetSize();
    EXPECT_FALSE(list.LoadReportFile(path));
    EXPECT_EQ(list.Source().m_selected.GetSize(), before);
}

TEST_F(DB_SUITE(InspectionList), AClosedDatabaseRunsNoQueryAndShowsAnEmptyList)
{
    CInspectionList list(m_context);
    list.LoadInitialColumns();
    m_connection.Close();
    list.RunQuery();
    EXPECT_EQ(list.m_nRecordCount, 0);
    EXPECT_EQ(list.m_strFilterText, "Total Records: 0, Filter: ");
    EXPECT_EQ(m_boxes->Count(), 0u);
}

TEST_F(DB_SUITE(InspectionList), AQueryTheDatabaseFailsIsSaidOnceAndLeavesNoStaleRows)
{
    Fill(30);
    CInspectionList list(m_context);
    StartShown(list);
    const long rows = list.Grid().GetNumberRows();
    ASSERT_GT(rows, 0);

    // The table cannot be read: the count fails, and the rows are not asked
    // for after it (a server that stopped answering would be waited for
    // twice for one click).
    m_connection.ExecuteSQL("ALTER TABLE InspectionRecords RENAME TO InspectionRecordsGone");
    m_boxes->Clear();
    list.Requery();
    Paint(list);
    ASSERT_EQ(m_boxes->Count(), 1u);
    EXPECT_EQ(m_boxes->Last().Find(CInspectionList::kNotCountedMessage), 0)
        << m_boxes->Last().GetString();
    EXPECT_EQ(list.Grid().GetNumberRows(), 0);
    EXPECT_EQ(list.m_strFilterText.Left(17), "Total Records: 0,");

    // Readable again, the list comes back with the next query.
    m_connection.ExecuteSQL("ALTER TABLE InspectionRecordsGone RENAME TO InspectionRecords");
    m_boxes->Clear();
    list.Requery();
    Paint(list);
    EXPECT_EQ(m_boxes->Count(), 0u) << m_boxes->Last().GetString();
    EXPECT_EQ(list.Grid().GetNumberRows(), rows);
}

#ifndef CORVANE_POSTGRES_TESTS
TEST_F(InspectionList, ARowTheDatabaseFailsToGiveWhilePagingStopsItSilently)
{
    // The embedded database gives its rows one at a time: the fifth fails.
    InspectionListStatement statement;
    statement.select =
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 9) "
        "SELECT i, CASE WHEN i = 5 THEN abs(-9223372036854775807 - 1) ELSE i END "
        "FROM n";
    statement.hiddenCount = 0;
    CInspectionListDataSource source;
    ASSERT_EQ(source.Open(&m_connection, statement), 0) << m_boxes->Last().GetString();
    ASSERT_EQ(source.RowCount(), 1);
    long found = 0;
    EXPECT_NE(source.FetchRows(20, &found), 0);
    EXPECT_EQ(found, 4);
    EXPECT_EQ(source.RowText(3, 0), "4");
    // Asked again (the next paint), it reads nothing more; nothing is said.
    EXPECT_EQ(source.FetchRows(20, &found), 0);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(m_boxes->Count(), 0u) << m_boxes->Last().GetString();
}
#endif

// The query opens under the wait cursor; a query the database refuses
// shows the recordset's report of it, with no words of the list's own.
TEST_F(DB_SUITE(InspectionList), TheQueryOpensUnderTheWaitCursorAndAFailureIsTheRecordsets)
{
    Fill(2);
    CInspectionList list(m_context);
    list.LoadInitialColumns();
    Attach(list);
    std::vector<bool> waits;
    const WaitCursorHandler before =
        SetWaitCursorHandler([&waits](bool begins) { waits.push_back(begins); });
    list.Start();
    SetWaitCursorHandler(before);
    EXPECT_EQ(waits, (std::vector<bool>{true, false}));
    EXPECT_GT(list.Grid().GetNumberRows(), 0);

    InspectionListStatement statement;
    statement.select = "SELECT NoSuchColumn FROM NoSuchTable";
    CInspectionListDataSource source;
    m_boxes->Clear();
    EXPECT_EQ(source.Open(&m_connection, statement), 1);
    ASSERT_EQ(m_boxes->Count(), 1u);
    const CString shown = m_boxes->Last();
    CGridRecordset recordset(&m_connection);
    CString report;
    ASSERT_FALSE(recordset.Open(statement.select, report));
    EXPECT_EQ(shown, report);
}

TEST_F(DB_SUITE(InspectionList), TheLastRowShowsBeforeItIsCached)
{
    Fill(0);
    CInspectionList list(m_context);
    StartShown(list);
    ASSERT_EQ(list.Grid().GetNumberRows(), 2);
    EXPECT_EQ(Text(list, 1, 1), "SN-001");
    EXPECT_EQ(Text(list, 1, 0), "O'BRIEN-7");

    // The same after a delete and an un-delete from the second row.
    m_query.m_strSerialNumber = "SN-%";
    m_query.m_bShowDeleted = 1;
    list.Requery();
    for (int i = 0; i < 2; ++i)
    {
        list.Grid().GotoRow(1);
        m_boxes->Script({IDYES});
        list.DeleteRecord();
    }
    Paint(list);
    ASSERT_EQ(list.Grid().GetNumberRows(), 2);
    EXPECT_EQ(Text(list, 1, 0), "SN-003");
    EXPECT_EQ(Text(list, 1, 1), "SN-001");
}
