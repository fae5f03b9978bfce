#pragma once
// CInspectionList: what the inspection list dialog does, without its
// window: the chosen columns and their settings, the query with its count
// and the paging grid, report files, opening, deleting and un-deleting a
// record, the date filters, printing and the exports. The dialog
// (ui/InspectionListGridDlg) is a thin window around it, so all of this
// runs in tests without a display.
//
// The header keeps the database layer out (the windows include it): the
// connection and the data source are only named here.

#include "base/DWordArray.h"
#include "base/OleDateTime.h"
#include "base/String.h"
#include "inspectionlist/InspectionListExport.h"
#include "inspectionlist/InspectionListGrid.h"

#include <functional>
#include <memory>

class CDatabaseConnection;
class CInspectionListDataSource;
class CInspectionRecordQuery;
class CWinApp;
struct InspectionListStatement;

// What the list needs of the application.
struct InspectionListContext
{
    // The application's connection (may be closed or missing).
    CDatabaseConnection* database = nullptr;
    // The application's query, kept across lists and report files.
    CInspectionRecordQuery* query = nullptr;
    // Where "Database"/"ReportColumns" and "ReportColumnsWidth" live.
    CWinApp* settings = nullptr;
    // Preferences "Inspection List Print Scale" and
    // "PrintProvincePostalInsteadOfStateZip", and the current shop.
    int printScale = 75;
    bool provincePostal = false;
    int shopID = 0;
    // The application's writable folder (ends in '/').
    CString applicationPath;
    // Where the user's files go (the preferences' data folder, ends in
    // '/'): exports start there; empty for the application's folder.
    CString dataFolder;
};

class CInspectionList
{
public:
    static constexpr const char* kSection = "Database";
    static constexpr const char* kColumnsEntry = "ReportColumns";
    static constexpr const char* kWidthsEntry = "ReportColumnsWidth";
    static constexpr const char* kDefaultColumns = "0,2,3,7,5,1,8,4";
    static constexpr const char* kHydroReportName = "Hydro Test Report.crr";
    static constexpr int kMaxFittedWidth = 300;
    // The column heading's height for two lines, before it is fitted to
    // the captions.
    static constexpr int kHeadingHeight = 40;

    // The date filter commands.
    static constexpr int ID_SHOW_TODAY = 32957;
    static constexpr int ID_SHOW_YESTERDAY = 32958;
    static constexpr int ID_SHOW_LAST_WEEK = 32959;
    static constexpr int ID_SHOW_LAST_MONTH = 32960;
    static constexpr int ID_SHOW_LAST_YEAR = 32961;
    static constexpr int ID_SHOW_ALL = 32962;

    static constexpr const char* kDeleteQuestion =
        "Are you sure you would like to delete this record? This action can be undone by "
        "selecting Show Deleted Records on the query screen and clicking this button again when "
        "a deleted record is selected.";
    static constexpr const char* kNotCountedMessage =
        "The inspections could not be counted in the database.";
    static constexpr const char* kDeleteFailedMessage =
        "The record could not be deleted or restored in the database.";
    static constexpr const char* kUndeleteQuestion =
        "Are you sure you would like to un-delete this record?";
    static constexpr const char* kLoadedFromInspectionList =
        "The loaded report file has been saved from Inspection List. Please check the Hydro By, "
        "Hydro Dates, and Hydro Disposition fields. Those fields will be incorrect. This file "
        "should be loaded through Open option in Inspection List(Open From Database).";
    static constexpr const char* kLoadedFromHydroReport =
        "The loaded report file has been saved from Hydro Test Report module. Please check the "
        "Inspected By, Inspection Dates, and Inspection Results fields. Those fields will be "
        "incorrect. This file should be loaded through Open option in Hydro Test Report.";

    explicit CInspectionList(const InspectionListContext& context);
    ~CInspectionList();
    CInspectionList(const CInspectionList&) = delete;
    CInspectionList& operator=(const CInspectionList&) = delete;

    CInspectionListGrid& Grid() { return *m_grid; }
    CInspectionListDataSource& Source() { return *m_source; }
    // The chosen catalogue indexes, in display order.
    CDWordArray& SelectedColumns();
    const InspectionListContext& Context() const { return m_context; }
    bool IsHydroMode() const { return m_grid->m_bHydroMode; }
    bool IsDatabaseOpen() const;

    // Before the grid is attached: the columns of the hydro report file or
    // of the settings. After it is attached: Start registers the source and
    // runs the query.
    void LoadInitialColumns();
    void Start();

    void RunQuery();
    void StoreColumnWidths();
    void ApplyColumnWidths();
    // Requery keeping the user's widths (after a query or column change).
    void Requery();
    void LoadColumnSettings();
    void SaveColumnSettings();
    // False when the file could not be read (the message has been shown).
    bool LoadReportFile(const CString& path);
    bool SaveReportFile(const CString& path);

    // Open Record: true when a record was chosen (the dialog closes with
    // OK); m_nRecordID and m_nDataFileID then name it.
    bool OpenRecord();
    // Delete Record: asks, and soft-deletes or restores the record. The
    // delete can be undone from the list itself, so it needs no password.
    void DeleteRecord();
    void DateFilter(int id, const COleDateTime& now = COleDateTime::GetCurrentTime());
    // Copies the hydro flag into the query before a change of the filter.
    void PrepareQueryChange();

    // Every row of the query into the grid (the exports), keeping the
    // current row where it was.
    void LoadAllRows();
    // The same without going back: the current row is left on the last row
    // when rows had to be read (printing goes back once it has printed).
    void PageInAllRows();
    bool ExportCsv(const CString& path, CString& error);
    bool ExportExcel(const CString& path, CString& error);
    // One cell of the Excel export: typed where the list shows a number or
    // a date.
    InspectionListExport::Cell ExportCell(int column, long row);
    // The text of a cell as shown; row -1 the headings.
    CString CellText(int column, long row);

    // How many live inspections the database holds of a serial number (the
    // earlier inspections Start Recording lists); 0 without a database.
    static long CountInspectionsOfSerial(CDatabaseConnection* database, const CString& serial);

    // The current row's record ID and deleted flag (false without a row).
    bool CurrentRecord(int& id, int& dataFileID, bool& deleted);

    int m_nRecordID = 0;
    int m_nDataFileID = 0;
    bool m_bSerialMode = false;
    CString m_strSerialNumber;
    CString m_strFilterText;
    CString m_strSQL;
    long m_nRecordCount = 0;
    int m_nIdColumn = -1;
    int m_nDataFileIdColumn = -1;
    int m_nSourceIndex = -1;
    CDWordArray m_widths;

    // Refreshes the filter line in the window after a query.
    std::function<void()> m_filterChanged;

private:
    // The number of rows the statement gives; -1 after a database error,
    // which has been shown.
    long CountRecords(const InspectionListStatement& statement);

    InspectionListContext m_context;
    std::unique_ptr<CInspectionListDataSource> m_source;
    std::unique_ptr<CInspectionListGrid> m_grid;
};
