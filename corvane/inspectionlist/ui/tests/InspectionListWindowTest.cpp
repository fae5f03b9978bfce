/*
 * Drives the inspection list window, its query window and its column window against a fresh
 * embedded database. ListTestData opens the database and inserts known rows. Each test builds a
 * dialog and schedules its steps with CallAfterModal so they run inside DoModal's loop, then
 * checks the return code and the data left behind. Message boxes go through ScriptedMessageBoxes.
 * File choosing, printing, opening files and launching help go through the dialog's replaceable
 * function members or runners, so the tests can see what would have happened. Screenshots are
 * written under CORVANE_SCREENSHOT_DIR.
 */
#include "base/CommandOutput.h"
#include "base/ScriptedMessageBoxes.h"
#include "database/DeleteButtonPassword.h"
#include "database/testing/DatabaseTestSupport.h"
#include "grid/ui/GridTopHeading.h"
#include "grid/ui/GridWindow.h"
#include "inspectionlist/InspectionList.h"
#include "inspectionlist/InspectionListExport.h"
#include "inspectionlist/InspectionRecordQuery.h"
#include "inspectionlist/ui/DayPicker.h"
#include "inspectionlist/ui/InspectionListGridDlg.h"
#include "inspectionlist/ui/InspectionRecordQueryDlg.h"
#include "inspectionlist/ui/MonthPicker.h"
#include "inspectionlist/ui/SelectReportColumns.h"
#include "print/PrintInfo.h"
#include "print/PrintJob.h"
#include "print/ui/PrintDialog.h"
#include "registry/WinApp.h"
#include "ui/DesktopLauncher.h"
#include "ui/ProgramHelp.h"
#include "ui/WxText.h"
#include "ui/testing/ModalScript.h"
#include "ui/testing/WxTestSupport.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/datectrl.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

// A fresh embedded database of a few hundred inspections for the window
// tests, with the settings store and the query the list works on.
class ListTestData
{
public:
    // Points the share directory at the build tree, opens the database and empties the list's
    // saved settings section.
    ListTestData();
    ~ListTestData();

    // Every pointer refers into Impl, so a context is usable only while this object lives.
    InspectionListContext Context();
    CInspectionRecordQuery& Query();
    // `bulk` older inspections after the three of interest: "SN-001"
    // (passed, 10 Mar 2024), "O'Brien-7" (failed, 12 Mar, its customer and
    // inspector gone) and "SN-003" (deleted, 11 Mar).
    void Fill(int bulk);
    // The ID of "SN-001", the record that opening a row returns in the first test.
    int FirstID() const;
    // Counts deleted rows over the whole table, whatever the query shows.
    long CountDeleted();
    void SetDeletePassword(const char* password);
    // The folder the test database was opened in, as a plain path string.
    std::string Folder() const;

private:
    // Every member lives in Impl, defined below, which m_impl owns.
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

struct ListTestData::Impl
{
    TestDatabase db;
    CDatabaseConnection connection;
    CWinApp settings{"Corvane"};
    // Pins the query's reference time, so bounds it derives from "now" do not depend on the clock.
    CInspectionRecordQuery query{COleDateTime(2024, 3, 15, 12, 0, 0)};
    // IDs filled in by Fill: the added customer and inspector, the blank hydro record and the
    // first inspection.
    int customer = 0;
    int inspector = 0;
    int hydro = 0;
    int first = 0;

    // The highest ID in `table`, taken as the ID of the row just inserted.
    int Last(const char* table)
    {
        long value = 0;
        connection.QuerySingleLong(CString("SELECT MAX(ID) FROM ") + table, value);
        return static_cast<int>(value);
    }

    // Parameters are bound, so a serial with a quote such as "O'Brien-7" needs no escaping. The
    // calibration and shop IDs come from the connection, and the row's ID is returned through
    // Last.
    int Add(const CString& serial, const COleDateTime& date, int result, int deleted,
            int customerID, int inspectorID)
    {
        connection.ExecuteSQL(
            "INSERT INTO InspectionRecords (CustomerID, InspectedByID, CalibrationRecordID, "
            "SerialNumber, Manufacturer, InspectionResult, InspectionDate, IsDeleted, DataFileID, "
            "ShopID, HydroRecordID, VisualInspectionResult) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?)",
            {CDBValue::Long(customerID), CDBValue::Long(inspectorID),
             CDBValue::Long(connection.m_nBlankCalibrationRecordID), CDBValue::Text(serial),
             CDBValue::Text("Luxe"), CDBValue::Long(result), CDBValue::DateTime(date),
             CDBValue::Long(deleted), CDBValue::Long(0), CDBValue::Long(connection.m_nShopID),
             CDBValue::Long(hydro), CDBValue::Long(0)});
        return Last("InspectionRecords");
    }
};

ListTestData::ListTestData()
{
    // Set before anything reads them: where the shipped schema-1 database
    // lies (this test program has one environment entry of its own).
    ::setenv("CORVANE_SHARE_DIR", CORVANE_SHARE_BUILD_DIR "/", 1);
    // Impl is built only after setenv, because its members open the database and settings.
    m_impl = std::make_unique<Impl>();
    {
        // Held only around Open, so message boxes raised while opening are taken by this script
        // and not by a test's own.
        ScriptedMessageBoxes upgradeNotices;
        EXPECT_TRUE(m_impl->db.Open(m_impl->connection));
    }
    m_impl->settings.SetRegistryKey("ZEM");
    // A null entry and value follow the MFC convention of removing the whole section, so the list
    // starts with none of its saved settings.
    m_impl->settings.WriteProfileString(CInspectionList::kSection, nullptr, nullptr);
}

ListTestData::~ListTestData() = default;

InspectionListContext ListTestData::Context()
{
    InspectionListContext context;
    context.database = &m_impl->connection;
    context.query = &m_impl->query;
    context.settings = &m_impl->settings;
    context.shopID = m_impl->connection.m_nShopID;
    // The leading :: names the free function Folder; inside a member, plain Folder would find
    // ListTestData::Folder.
    context.applicationPath = ::Folder(m_impl->db.m_folder);
    return context;
}

CInspectionRecordQuery& ListTestData::Query()
{
    return m_impl->query;
}

void ListTestData::Fill(int bulk)
{
    Impl& d = *m_impl;
    // Customer and inspector are inserted first, so their IDs exist for the inspections that
    // follow.
    d.connection.ExecuteSQL("INSERT INTO Customers (Name, IsDeleted) VALUES (?, 0)",
                            {CDBValue::Text("Acme Dive")});
    d.customer = d.Last("Customers");
    d.connection.ExecuteSQL("INSERT INTO Inspectors (Name, IsDeleted) VALUES (?, 0)",
                            {CDBValue::Text("Kim")});
    d.inspector = d.Last("Inspectors");
    d.hydro = d.connection.m_nBlankHydroRecordID;
    d.first = d.Add("SN-001", COleDateTime(2024, 3, 10, 9, 0, 0), 1, 0, d.customer, d.inspector);
    d.Add("O'Brien-7", COleDateTime(2024, 3, 12, 9, 0, 0), 2, 0, 0, 999);
    d.Add("SN-003", COleDateTime(2024, 3, 11, 9, 0, 0), 0, 1, d.customer, d.inspector);
    // One transaction around the bulk loop makes the inserts commit together.
    d.connection.BeginTrans();
    for (int i = 0; i < bulk; ++i)
    {
        CString serial;
        // For example, i = 7 gives "BULK0007".
        serial.Format("BULK%04d", i);
        // Day i after 1 Jan 2020, so BULK0299 is the newest of the bulk and every bulk row is
        // older than the March 2024 three; results cycle as i % 3.
        d.Add(serial, COleDateTime(2020, 1, 1, 0, 0, 0) + COleDateTimeSpan(i, 0, 0, 0), i % 3, 0,
              d.customer, d.inspector);
    }
    d.connection.CommitTrans();
}

int ListTestData::FirstID() const
{
    return m_impl->first;
}

long ListTestData::CountDeleted()
{
    long value = 0;
    m_impl->connection.QuerySingleLong("SELECT COUNT(*) FROM InspectionRecords WHERE IsDeleted = 1",
                                       value);
    return value;
}

void ListTestData::SetDeletePassword(const char* password)
{
    SetDeleteButtonPassword(m_impl->connection, password);
}

std::string ListTestData::Folder() const
{
    return m_impl->db.m_folder.string();
}

namespace
{
namespace fs = std::filesystem;

// The screenshot folder is a build-time macro; the file name is appended after a slash.
std::string Screenshot(const char* name)
{
    return std::string(CORVANE_SCREENSHOT_DIR "/") + name;
}

CString Label(wxStaticText* text)
{
    return FromWx(text->GetLabel());
}

// A click in the middle of a column's heading, as the mouse gives it.
void ClickTopHeading(CInspectionListGridDlg& dialog, CInspectionListGrid& grid, int column)
{
    // ASSERT_NE returns from this void helper on failure, leaving the caller running without the
    // click.
    auto* window = dynamic_cast<CGridWindow*>(dialog.GetGridWindow());
    ASSERT_NE(window, nullptr);
    wxWindow* heading = window->GetTopHeading();
    // The x-coordinate is the sum of the widths of the columns before, plus half this column's
    // width. Widths 80 and 120 give 80 + 60 = 140 for column 1.
    int x = grid.GetColWidth(column) / 2;
    for (int i = 0; i < column; ++i)
        x += grid.GetColWidth(i);
    // A press and then a release, each flushed before the next, as a real click arrives.
    for (const wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP})
    {
        wxMouseEvent event(type);
        event.SetEventObject(heading);
        event.SetPosition(wxPoint(x, 8));
        event.m_leftDown = type == wxEVT_LEFT_DOWN;
        heading->GetEventHandler()->ProcessEvent(event);
        FlushWxEvents();
    }
}
} // namespace

TEST(InspectionListWindow, ListsFiltersDeletesPrintsExportsAndOpens)
{
    // 300 bulk rows plus the three named ones; SN-003 is deleted, so the list counts 302.
    ListTestData data;
    data.Fill(300);
    data.SetDeletePassword("s3cret");
    ScriptedMessageBoxes boxes;
    CInspectionListGridDlg dialog(nullptr, data.Context());
    const fs::path folder = data.Folder();
    std::vector<CString> opened;
    // The dialog's hooks are replaced: opened files are recorded, each file window answers with
    // nextPath, and printing renders to a PDF whose text is read back with pdftotext.
    dialog.m_openFile = [&opened](const CString& path) { opened.push_back(path); };
    CString nextPath;
    std::vector<std::string> offeredNames;
    dialog.m_askPath = [&](bool, const char*, const char*, const char* name)
    {
        offeredNames.push_back(name != nullptr ? name : "");
        return nextPath;
    };
    std::string printed;
    dialog.m_print = [&](CPrintJob& job, CPrintInfo& info)
    {
        CString error;
        const fs::path pdf = folder / "list.pdf";
        EXPECT_TRUE(job.RenderPdf(info, CString::FromUtf8(pdf.string()), error));
        printed = CommandOutput("pdftotext -layout '" + pdf.string() + "' -");
        return true;
    };

    CInspectionList& list = dialog.List();
    CInspectionListGrid& grid = list.Grid();
    std::function<void()> steps = [&]
    {
        ShowAndSettle(&dialog);
        // Rows are filled as they are read, so the test waits for more than ten before looking.
        EXPECT_TRUE(WaitUntil([&] { return grid.GetNumberRows() > 10; }));
        SaveWindowScreenshot(&dialog, Screenshot("inspection-list.png").c_str());
        EXPECT_EQ(Label(dialog.GetFilterLine()), "Total Records: 302, Filter: ");
        // Only the rows in view and a few more have been read.
        EXPECT_LT(grid.GetNumberRows(), 100);
        // O'Brien-7 (12 Mar) is the newest record, so it is row 0, and the serial column shows it
        // in capitals.
        EXPECT_EQ(list.CellText(1, 0), "O'BRIEN-7");

        // Query: the serial number pattern with a quote in it.
        dialog.m_showQuery = [](CInspectionRecordQuery& query)
        {
            query.m_strSerialNumber = "o'%";
            return true;
        };
        dialog.OnCommand(CInspectionListGridDlg::ID_QUERY);
        EXPECT_EQ(Label(dialog.GetFilterLine()), "Total Records: 1, Filter: Serial# = o'%");
        // The query is changed directly, and Show All reruns it with the new pattern: 300 bulk
        // rows.
        data.Query().m_strSerialNumber = "BULK%";
        dialog.OnCommand(CInspectionList::ID_SHOW_ALL);
        EXPECT_EQ(list.m_nRecordCount, 300);

        // A click on a heading changes nothing: the list stays newest first.
        EXPECT_EQ(list.CellText(1, 0), "BULK0299");
        ClickTopHeading(dialog, grid, 1);
        EXPECT_EQ(list.CellText(1, 0), "BULK0299");
        EXPECT_EQ(list.CellText(1, 1), "BULK0298");

        // Delete, then un-delete: a delete password guards shops only.
        data.Query().m_strSerialNumber = "SN-%";
        // With deleted rows shown, SN-% matches SN-003 (11 Mar, first) and SN-001 (10 Mar, row 1).
        data.Query().m_bShowDeleted = 1;
        dialog.OnCommand(CInspectionList::ID_SHOW_ALL);
        ASSERT_EQ(list.m_nRecordCount, 2);
        grid.GotoRow(1);
        EXPECT_EQ(list.CellText(1, 1), "SN-001");
        boxes.Script({IDYES});
        dialog.OnCommand(CInspectionListGridDlg::ID_DELETE_RECORD);
        // Deleting SN-001 raises the deleted count from 1 to 2.
        EXPECT_EQ(data.CountDeleted(), 2);
        grid.GotoRow(1);
        boxes.Script({IDYES});
        // The same command on the now-deleted row asks the un-delete question and brings the count
        // back to 1. No password prompt appears, as the final count of two boxes confirms.
        dialog.OnCommand(CInspectionListGridDlg::ID_DELETE_RECORD);
        EXPECT_EQ(data.CountDeleted(), 1);
        EXPECT_EQ(boxes.Texts().back(), CInspectionList::kUndeleteQuestion);
        RefreshAndWaitForPaint(&dialog);
        SaveWindowScreenshot(&dialog, Screenshot("inspection-list-deleted.png").c_str());

        // Print and export the whole unfiltered list.
        data.Query().m_strSerialNumber.Empty();
        data.Query().m_bShowDeleted = 0;
        dialog.OnCommand(CInspectionList::ID_SHOW_ALL);
        dialog.OnCommand(CInspectionListGridDlg::ID_PRINT_REPORT);
        EXPECT_NE(printed.find("Inspection Report, "), std::string::npos);
        // BULK0000 is the oldest row, so finding it shows that the whole list was printed.
        EXPECT_NE(printed.find("BULK0000"), std::string::npos);
        EXPECT_NE(printed.find("Not Determined"), std::string::npos);
        // The first file window opens in the data folder; each export
        // offers a real name and says nothing once written.
        EXPECT_EQ(dialog.GetFileFolder(), data.Context().applicationPath);
        nextPath = CString::FromUtf8((folder / "list.csv").string());
        dialog.OnCommand(CInspectionListGridDlg::ID_EXPORT_CSV);
        // The count is taken after the CSV export; the check after the Excel export shows that it
        // raised no box either.
        const std::size_t boxesBeforeExports = boxes.Count();
        EXPECT_EQ(offeredNames.back(), "Inspection List.csv");
        // After a file is chosen, the file window's folder becomes that file's folder with a
        // trailing slash.
        EXPECT_EQ(dialog.GetFileFolder(), CString::FromUtf8(folder.string()) + "/");
        std::ifstream csv(folder / "list.csv", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(csv)), {});
        // 302 rows, since SN-001 is un-deleted and deleted rows are hidden again, plus one heading
        // line.
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 303);
        EXPECT_TRUE(opened.empty());
        nextPath = CString::FromUtf8((folder / "list.xlsx").string());
        dialog.OnCommand(CInspectionListGridDlg::ID_EXPORT_EXCEL);
        EXPECT_EQ(offeredNames.back(), "Inspection List.xlsx");
        // Only the Excel export opens its file, with the path that was chosen.
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], nextPath);
        EXPECT_TRUE(fs::exists(folder / "list.xlsx"));
        EXPECT_EQ(boxes.Count(), boxesBeforeExports);

        // Opening a record closes the list with its keys.
        grid.GotoRow(1);
        dialog.OnCommand(CInspectionListGridDlg::ID_OPEN_RECORD);
    };
    // The steps run from inside DoModal's loop; the last one closes the dialog with IDOK.
    CallAfterModal(steps, 50);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(list.m_nRecordID, data.FirstID());
    // The only boxes were the two questions.
    EXPECT_EQ(boxes.Count(), 2u);
}

TEST(InspectionListWindow, SerialModeOnlyShows)
{
    ListTestData data;
    data.Fill(0);
    CInspectionListGridDlg dialog(nullptr, data.Context());
    // SN-003 is the deleted record, yet serial mode still lists it as the one match.
    dialog.List().m_bSerialMode = true;
    dialog.List().m_strSerialNumber = "SN-003";
    std::function<void()> steps = [&]
    {
        EXPECT_EQ(Label(dialog.GetFilterLine()), "Total Records: 1, Filter: Serial# = SN-003");
        EXPECT_FALSE(
            dialog.GetToolBar()->GetToolEnabled(CInspectionListGridDlg::ID_OPEN_RECORD - 30000));
        // With Open disabled, the command leaves the dialog modal; Escape in the grid (character
        // 27) then closes it with IDCANCEL.
        dialog.OnCommand(CInspectionListGridDlg::ID_OPEN_RECORD);
        EXPECT_TRUE(dialog.IsModal());
        int escape = 27;
        dialog.List().Grid().OnGridChar(&escape, 0);
    };
    CallAfterModal(steps, 50);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

// Help (the toolbar's last button and F1) opens the installed help, or
// says that none is installed.
// The list prints whole: its print dialog offers no page range. Cancel
// prints nothing and leaves the current row where it was.
TEST(InspectionListWindow, ThePrintDialogOffersNoPageRange)
{
    ListTestData data;
    data.Fill(40);
    CInspectionListGridDlg dialog(nullptr, data.Context());
    CInspectionListGrid& grid = dialog.List().Grid();
    bool asked = false;
    long currentBefore = -1;
    std::function<void()> steps = [&]
    {
        ShowAndSettle(&dialog);
        grid.GotoRow(2);
        currentBefore = grid.GetCurrentRow();
        // Queued before the print command, so this runs inside the print dialog's own modal loop,
        // where Find can reach it.
        CallAfterModal(
            [&]
            {
                auto* print = ModalScript::Find<CPrintDialog>();
                ASSERT_NE(print, nullptr);
                asked = true;
                EXPECT_TRUE(print->GetAllPages()->GetValue());
                EXPECT_FALSE(print->GetPageRange()->IsEnabled());
                EXPECT_FALSE(print->GetFromPage()->IsEnabled());
                EXPECT_FALSE(print->GetToPage()->IsEnabled());
                print->EndModal(wxID_CANCEL);
            });
        dialog.OnCommand(CInspectionListGridDlg::ID_PRINT_REPORT);
        // The current row taken before the cancelled print is unchanged.
        EXPECT_EQ(grid.GetCurrentRow(), currentBefore);
        dialog.OnCancel();
    };
    CallAfterModal(steps, 50);
    dialog.DoModal();
    EXPECT_TRUE(asked);
}

TEST(InspectionListWindow, HelpOpensTheInstalledHelpOrSaysThereIsNone)
{
    ListTestData data;
    data.Fill(0);
    ScriptedMessageBoxes boxes;
    std::vector<std::vector<std::string>> runs;
    // The runner records launches so that none is started; it and the help file are reset at the
    // end so later tests see neither.
    CDesktopLauncher::SetRunner(
        [&runs](const std::vector<std::string>& argv)
        {
            runs.push_back(argv);
            return true;
        });
    const fs::path help = fs::path(data.Folder()) / "help" / "index.html";
    CProgramHelp::SetHelpFile(CString::FromUtf8(help.string()));
    CInspectionListGridDlg dialog(nullptr, data.Context());
    std::function<void()> steps = [&]
    {
        EXPECT_TRUE(dialog.GetToolBarOf(CInspectionListGridDlg::ID_HELP)
                        ->GetToolEnabled(CInspectionListGridDlg::ID_HELP - 30000));
        wxKeyEvent f1(wxEVT_CHAR_HOOK);
        f1.m_keyCode = WXK_F1;
        f1.SetEventObject(&dialog);
        dialog.ProcessWindowEvent(f1);
        // No file exists yet, so F1 gives the no-help message and launches nothing.
        EXPECT_EQ(boxes.Texts(), std::vector<CString>{CProgramHelp::kNoHelpMessage});
        EXPECT_TRUE(runs.empty());

        fs::create_directories(help.parent_path());
        std::ofstream(help) << "<html><body>Inspection List</body></html>";
        dialog.OnCommand(CInspectionListGridDlg::ID_HELP);
        ASSERT_EQ(runs.size(), 1u);
        // Once the file exists, the command opens it with xdg-open and raises no further box.
        EXPECT_EQ(runs[0], (std::vector<std::string>{"xdg-open", help.string()}));
        EXPECT_EQ(boxes.Count(), 1u);
        dialog.EndDialog(IDCANCEL);
    };
    CallAfterModal(steps, 50);
    dialog.DoModal();
    CDesktopLauncher::SetRunner(nullptr);
    CProgramHelp::SetHelpFile(CString());
}

// Every command of the list shows on its bar, without the bar's overflow
// arrow, from a 1024 pixel screen up.
TEST(InspectionListWindow, EveryCommandFitsOnItsBar)
{
    ListTestData data;
    data.Fill(0);
    const int commands[] = {CInspectionListGridDlg::ID_OPEN_RECORD,
                            CInspectionListGridDlg::ID_DELETE_RECORD,
                            CInspectionListGridDlg::ID_OPEN_REPORT,
                            CInspectionListGridDlg::ID_SAVE_REPORT,
                            CInspectionListGridDlg::ID_QUERY,
                            CInspectionListGridDlg::ID_SELECT_COLUMNS,
                            CInspectionListGridDlg::ID_PRINT_REPORT,
                            CInspectionList::ID_SHOW_TODAY,
                            CInspectionList::ID_SHOW_YESTERDAY,
                            CInspectionList::ID_SHOW_LAST_WEEK,
                            CInspectionList::ID_SHOW_LAST_MONTH,
                            CInspectionList::ID_SHOW_LAST_YEAR,
                            CInspectionList::ID_SHOW_ALL,
                            CInspectionListGridDlg::ID_EXPORT_EXCEL,
                            CInspectionListGridDlg::ID_EXPORT_CSV,
                            CInspectionListGridDlg::ID_HELP};
    // Each width gets a fresh dialog, since each DoModal ends the dialog it runs.
    for (const int width : {1024, 1280, 1600})
    {
        SCOPED_TRACE(width);
        CInspectionListGridDlg dialog(nullptr, data.Context());
        std::function<void()> steps = [&]
        {
            dialog.SetSize(width, 700);
            ShowAndSettle(&dialog);
            const wxRect filter = dialog.GetFilterLine()->GetRect();
            for (const int id : commands)
            {
                wxToolBar* bar = dialog.GetToolBarOf(id);
                ASSERT_NE(bar, nullptr) << id;
                EXPECT_TRUE(bar->IsShownOnScreen()) << id;
                const wxRect place = bar->GetRect();
                // A bar narrower than its best size would hide tools behind its overflow arrow.
                EXPECT_LE(bar->GetBestSize().GetWidth(), place.GetWidth()) << id;
                EXPECT_GE(place.GetLeft(), 0) << id;
                EXPECT_LE(place.GetRight(), dialog.GetClientSize().GetWidth()) << id;
                // Every bar stays above the filter line.
                EXPECT_LT(place.GetBottom(), filter.GetTop()) << id;
            }
            // The grid reaches the bottom of the client area, with the same
            // margin on its right as on its left.
            const wxRect grid = dialog.GetGridWindow()->GetRect();
            EXPECT_EQ(grid.GetBottom() + 1, dialog.GetClientSize().GetHeight());
            EXPECT_EQ(dialog.GetClientSize().GetWidth() - grid.GetRight() - 1, grid.GetLeft());
            dialog.EndDialog(IDCANCEL);
        };
        CallAfterModal(steps, 50);
        dialog.DoModal();
    }
}

TEST(InspectionListWindow, FileWindowsStartInTheDataFolder)
{
    ListTestData data;
    data.Fill(0);
    InspectionListContext context = data.Context();
    // With a data folder set, the file windows start there and not in applicationPath as in the
    // first test.
    context.dataFolder = context.applicationPath + "Data/";
    CInspectionListGridDlg dialog(nullptr, context);
    EXPECT_EQ(dialog.GetFileFolder(), context.dataFolder);
}

TEST(InspectionListWindow, CloseAndEscapeLeaveTheList)
{
    ListTestData data;
    data.Fill(0);
    for (const bool escape : {false, true})
    {
        CInspectionListGridDlg dialog(nullptr, data.Context());
        std::function<void()> steps = [&]
        {
            ShowAndSettle(&dialog);
            wxButton* close = dialog.GetCloseButton();
            ASSERT_NE(close, nullptr);
            EXPECT_TRUE(close->IsShownOnScreen());
            EXPECT_LE(close->GetRect().GetRight(), dialog.GetClientSize().x);
            if (escape)
            {
                // Wherever the keyboard is, here the toolbar's.
                dialog.GetToolBar()->SetFocus();
                wxKeyEvent key(wxEVT_CHAR_HOOK);
                key.m_keyCode = WXK_ESCAPE;
                dialog.GetToolBar()->ProcessWindowEvent(key);
            }
            else
            {
                // A button event sent as a click would send it; both paths must end with IDCANCEL.
                wxCommandEvent click(wxEVT_BUTTON, close->GetId());
                click.SetEventObject(close);
                close->ProcessWindowEvent(click);
            }
        };
        CallAfterModal(steps, 50);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL) << escape;
    }
}

TEST(InspectionListWindow, QueryWindowEditsTheFilterAndCancelKeepsIt)
{
    // The query's reference date is 15 Mar 2024; its unused inspection "from" below is 1 Mar 2023.
    CInspectionRecordQuery query(COleDateTime(2024, 3, 15, 0, 0, 0));
    InspectionQueryChoices choices;
    choices.customers = {{"Zed", 4}, {"Acme", 9}, {" Bay Gas", 6}};
    choices.manufacturers = {"Luxe"};
    {
        CInspectionRecordQueryDlg dialog(nullptr, query, choices);
        std::function<void()> steps = [&]
        {
            SaveWindowScreenshot(&dialog, Screenshot("inspection-query.png").c_str());
            dialog.GetSerialNumber()->ChangeValue(" AB'% ");
            dialog.GetShowDeleted()->SetValue(true);
            auto* customers =
                static_cast<wxChoice*>(dialog.FindWindow(CInspectionRecordQueryDlg::IDC_CUSTOMER));
            // A sorted list, "Any" sorted among the names; the untrimmed
            // name is shown as stored.
            ASSERT_EQ(customers->GetCount(), 4u);
            const int acme = customers->FindString("Acme", true);
            EXPECT_LT(acme, customers->FindString("Any", true));
            EXPECT_LT(customers->FindString("Any", true), customers->FindString("Zed", true));
            EXPECT_NE(customers->FindString(" Bay Gas", true), wxNOT_FOUND);
            EXPECT_EQ(customers->GetStringSelection(), "Any");
            customers->SetSelection(acme);
            dialog.GetResult()->SetSelection(2); // Failed
            EXPECT_EQ(dialog.GetManufacturer()->GetValue(), "Any");
            // Every list shows its longest entry, every date a whole date,
            // beside its drop-down button.
            const auto fits = [](wxWindow* control, const wxString& text)
            {
                // Each control must leave at least 30 pixels beyond its longest text for the
                // drop-down button.
                const int room = control->GetSize().x - control->GetTextExtent(text).x;
                EXPECT_GE(room, 30) << text << " in " << control->GetSize().x;
            };
            fits(dialog.FindWindow(CInspectionRecordQueryDlg::IDC_EDDY_CURRENT), "Does not matter");
            fits(dialog.GetResult(), "Not Determined");
            for (int id :
                 {CInspectionRecordQueryDlg::IDC_INSP_FROM, CInspectionRecordQueryDlg::IDC_INSP_TO})
            {
                wxDatePickerCtrl* date = dialog.GetDatePicker(id)->GetDateCtrl();
                const wxDateTime held = date->GetValue();
                // A two-digit day and December make a wide date; the held value is restored after
                // measuring.
                date->SetValue(wxDateTime(28, wxDateTime::Dec, 2026));
                fits(date, wxDateTime(28, wxDateTime::Dec, 2026).FormatDate());
                date->SetValue(held);
            }
            // An inspection date not in use shows its date greyed and keeps
            // it: the query's "from" (the first of March a year before).
            DayPicker* inspFrom = dialog.GetDatePicker(CInspectionRecordQueryDlg::IDC_INSP_FROM);
            EXPECT_FALSE(inspFrom->IsInUse());
            EXPECT_FALSE(inspFrom->GetDateCtrl()->IsEnabled());
            EXPECT_EQ(inspFrom->GetDate(), wxDateTime(1, wxDateTime::Mar, 2023));
            DayPicker* inspTo = dialog.GetDatePicker(CInspectionRecordQueryDlg::IDC_INSP_TO);
            EXPECT_EQ(inspTo->GetDate(), wxDateTime(15, wxDateTime::Mar, 2024));
            inspTo->GetCheck()->SetValue(true);
            // The manufacturing bounds are a month and a year; one not in
            // use shows its date greyed until its box is ticked.
            MonthPicker* from = dialog.GetMonthPicker(CInspectionRecordQueryDlg::IDC_MFG_FROM);
            MonthPicker* to = dialog.GetMonthPicker(CInspectionRecordQueryDlg::IDC_MFG_TO);
            EXPECT_FALSE(from->IsInUse());
            EXPECT_FALSE(from->GetMonth()->IsEnabled());
            EXPECT_EQ(from->GetMonth()->GetStringSelection(), "01");
            EXPECT_EQ(from->GetYear()->GetValue(), 1970);
            EXPECT_EQ(to->GetMonth()->GetStringSelection(), "03");
            EXPECT_EQ(to->GetYear()->GetValue(), 2024);
            // The year field must be wide enough to show four digits.
            EXPECT_GE(to->GetYear()->GetClientSize().x, to->GetYear()->GetTextExtent("2024").x);
            wxCommandEvent tick(wxEVT_CHECKBOX, to->GetCheck()->GetId());
            tick.SetEventObject(to->GetCheck());
            to->GetCheck()->SetValue(true);
            to->GetCheck()->ProcessWindowEvent(tick);
            EXPECT_TRUE(to->GetMonth()->IsEnabled() && to->GetYear()->IsEnabled());
            // Selection 4 is the fifth month, May: 1 May 2011 in the query below.
            to->GetMonth()->SetSelection(4);
            to->GetYear()->SetValue(2011);
            // A bound on the 31st (from a report file) moved to February
            // keeps to the month's last day.
            from->SetValue(wxDateTime(31, wxDateTime::Jan, 2012), true);
            // Selection 1 is February. Day 31 becomes 29, since 2012 is a leap year, which gives
            // 29 Feb 2012 below.
            from->GetMonth()->SetSelection(1);
            // The ticked bound's fields repaint enabled before the picture.
            RefreshAndWaitForPaint(&dialog);
            // A condition that never holds turns this into a fixed wait before the screenshot.
            WaitUntil([] { return false; }, 300);
            SaveWindowScreenshot(&dialog, Screenshot("inspection-query-months.png").c_str());
            dialog.OnOK();
        };
        CallAfterModal(steps, 50);
        EXPECT_EQ(dialog.DoModal(), IDOK);
    }
    // The serial is kept untrimmed, spaces and quote included.
    EXPECT_EQ(query.m_strSerialNumber, " AB'% ");
    EXPECT_EQ(query.m_nCustomerID, 9);
    EXPECT_EQ(query.m_strCustomer, "Acme");
    EXPECT_EQ(query.m_nResult, 2);
    EXPECT_EQ(query.m_bShowDeleted, 1);
    // The selected entries' texts, "Any" included.
    EXPECT_EQ(query.m_strManufacturer, "Any");
    EXPECT_EQ(query.m_strInspector, "Any");
    EXPECT_EQ(query.m_nInspectorID, 0);
    EXPECT_EQ(query.m_bMfgFrom, 1);
    EXPECT_TRUE(query.m_dtMfgFrom == COleDateTime(2012, 2, 29, 0, 0, 0));
    EXPECT_EQ(query.m_bMfgTo, 1);
    EXPECT_TRUE(query.m_dtMfgTo == COleDateTime(2011, 5, 1, 0, 0, 0));
    EXPECT_EQ(query.m_bInspFrom, 0);
    EXPECT_TRUE(query.m_dtInspFrom == COleDateTime(2023, 3, 1, 0, 0, 0));
    EXPECT_EQ(query.m_bInspTo, 1);
    EXPECT_TRUE(query.m_dtInspTo == COleDateTime(2024, 3, 15, 0, 0, 0));
    {
        CInspectionRecordQueryDlg dialog(nullptr, query, choices);
        std::function<void()> steps = [&]
        {
            dialog.GetSerialNumber()->ChangeValue("changed");
            // Cancel leaves the query as the first dialog wrote it.
            dialog.OnCancel();
        };
        CallAfterModal(steps, 50);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
    EXPECT_EQ(query.m_strSerialNumber, " AB'% ");
}

TEST(InspectionListWindow, ColumnWindowMovesAndOrdersColumns)
{
    CDWordArray selected;
    // Column 0 is "Insp. Date" and column 4 "Inspected By"; 8 chosen leave 60 of 68 available.
    for (DWORD c : {0, 2, 3, 7, 5, 1, 8, 4})
        selected.Add(c);
    CSelectReportColumns dialog(nullptr, selected, false);
    std::function<void()> steps = [&]
    {
        wxListBox* chosen = dialog.GetSelected();
        wxListBox* available = dialog.GetAvailable();
        ASSERT_EQ(chosen->GetCount(), 8u);
        EXPECT_EQ(chosen->GetString(0), "Insp. Date");
        EXPECT_EQ(chosen->GetString(7), "Inspected By");
        ASSERT_EQ(available->GetCount(), 60u);
        for (unsigned i = 1; i < available->GetCount(); ++i)
            EXPECT_LE(available->GetString(i - 1).CmpNoCase(available->GetString(i)), 0);
        SaveWindowScreenshot(&dialog, Screenshot("select-columns.png").c_str());
        // Up on the first and down on the last do nothing.
        chosen->SetSelection(0);
        dialog.OnButton(CSelectReportColumns::IDC_MOVE_UP);
        EXPECT_EQ(chosen->GetString(0), "Insp. Date");
        chosen->SetSelection(7);
        dialog.OnButton(CSelectReportColumns::IDC_MOVE_DOWN);
        EXPECT_EQ(chosen->GetString(7), "Inspected By");
        // Up on the last item moves column 4 to position 6, giving 0 2 3 7 5 1 4 8.
        dialog.OnButton(CSelectReportColumns::IDC_MOVE_UP);
        EXPECT_EQ(chosen->GetString(6), "Inspected By");
        const int comments = available->FindString("Comments");
        available->SetSelection(comments);
        // Comments is appended at position 8; the result shows its index as 9.
        dialog.OnButton(CSelectReportColumns::IDC_ADD);
        EXPECT_EQ(chosen->GetString(8), "Comments");
        chosen->SetSelection(0);
        // Removing column 0 leaves 2 3 7 5 1 4 8 9, the order the caller receives on OK.
        dialog.OnButton(CSelectReportColumns::IDC_REMOVE);
        EXPECT_NE(available->FindString("Insp. Date"), wxNOT_FOUND);
        dialog.OnOK();
    };
    CallAfterModal(steps, 50);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(selected.GetSize(), 8);
    EXPECT_EQ(selected[0], 2u);
    EXPECT_EQ(selected[5], 4u);
    EXPECT_EQ(selected[6], 8u);
    EXPECT_EQ(selected[7], 9u);
}
