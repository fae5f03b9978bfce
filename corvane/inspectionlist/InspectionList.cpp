/*
 * Drives the inspection list without a window. It turns the chosen catalogue columns and the
 * shared query into a counted SQL statement, then opens the data source and sizes the paging grid
 * for it. It also handles report files, record opening, soft delete and restore, date filters, and
 * CSV and Excel exports. The data source holds the selected columns and the open rows, and the
 * grid reads from it, so the grid must never outlive it. Column widths pass through m_widths:
 * stored from the grid before a requery, put back after it, and filled from settings or report
 * files.
 */
#include "inspectionlist/InspectionList.h"

#include "base/MessageBox.h"
#include "base/WaitCursor.h"
#include "database/core/DatabaseConnection.h"
#include "database/core/GetSingleLongValueFromDatabase.h"
#include "inspectionlist/InspectionListDataSource.h"
#include "inspectionlist/InspectionListExport.h"
#include "inspectionlist/InspectionRecordQuery.h"
#include "inspectionlist/ReportFile.h"
#include "odbc/DBException.h"
#include "registry/WinApp.h"

#include <cstdlib>

namespace
{
// Numbers joined by ",": runs of commas count as one.
void ParseNumbers(const CString& text, CDWordArray& values)
{
    int start = 0;
    for (;;)
    {
        CString token = text.Tokenize(",", start);
        // Once the text is used up, the token comes back empty and start goes negative, which ends
        // the loop. A token atoi cannot read adds 0, so "3,x,5" gives 3, 0, 5.
        if (token.IsEmpty() || start < 0)
            break;
        values.Add(static_cast<DWORD>(std::atoi(token)));
    }
}

// Inverse of ParseNumbers: {0, 2, 3} becomes "0,2,3", and an empty array becomes an empty string.
CString JoinNumbers(const CDWordArray& values)
{
    CString text;
    for (INT_PTR i = 0; i < values.GetSize(); ++i)
        text.AppendFormat(i == 0 ? "%d" : ",%d", static_cast<int>(values[i]));
    return text;
}
} // namespace

// m_grid is built on *m_source, which only works because m_source is declared before m_grid and
// members are initialised in declaration order.
CInspectionList::CInspectionList(const InspectionListContext& context)
    : m_context(context), m_source(std::make_unique<CInspectionListDataSource>()),
      m_grid(std::make_unique<CInspectionListGrid>(*m_source))
{
    m_source->m_bProvincePostal = context.provincePostal;
    m_grid->m_nPrintScale = context.printScale;
    // A column resize is written to the settings at once, without waiting for SaveColumnSettings.
    // The lambda holds this, which is another reason the grid is destroyed before the list.
    m_grid->m_columnWidthsChanged = [this](const CString& widths)
    {
        if (m_context.settings)
            m_context.settings->WriteProfileString(kSection, kWidthsEntry, widths);
    };
}

CInspectionList::~CInspectionList()
{
    // The grid goes first: it still points at the source.
    m_grid.reset();
    m_source.reset();
}

CDWordArray& CInspectionList::SelectedColumns()
{
    return m_source->m_selected;
}

bool CInspectionList::IsDatabaseOpen() const
{
    return m_context.database && m_context.database->IsOpen();
}

// In hydro mode the columns come only from the fixed report file in the application folder, never
// from the settings. If that file cannot be read, the message is shown and the previous selection
// stays.
void CInspectionList::LoadInitialColumns()
{
    if (IsHydroMode())
        LoadReportFile(m_context.applicationPath + kHydroReportName);
    else
        LoadColumnSettings();
}

void CInspectionList::Start()
{
    // The source is registered with the grid only once, and m_nSourceIndex stays -1 until then.
    // Widths are applied even without a database, which does nothing while the grid has no
    // columns.
    if (IsDatabaseOpen())
    {
        if (m_nSourceIndex < 0)
            m_nSourceIndex = m_grid->AddDataSource(m_source.get());
        RunQuery();
    }
    ApplyColumnWidths();
}

void CInspectionList::LoadColumnSettings()
{
    CDWordArray columns;
    CString text =
        m_context.settings
            ? m_context.settings->GetProfileString(kSection, kColumnsEntry, kDefaultColumns)
            : CString(kDefaultColumns);
    ParseNumbers(text, columns);
    // An index no column has (a hand-edited or damaged setting) is left out.
    m_source->m_selected.RemoveAll();
    for (INT_PTR i = 0; i < columns.GetSize(); ++i)
        if (ReportCatalogue::IsValid(columns[i]))
            m_source->m_selected.Add(columns[i]);
    const CString widths = m_context.settings
                               ? m_context.settings->GetProfileString(kSection, kWidthsEntry, "")
                               : CString();
    // A missing or empty widths entry keeps whatever m_widths already held instead of clearing it.
    if (!widths.IsEmpty())
    {
        m_widths.RemoveAll();
        ParseNumbers(widths, m_widths);
    }
}

void CInspectionList::SaveColumnSettings()
{
    if (!m_context.settings)
        return;
    m_context.settings->WriteProfileString(kSection, kColumnsEntry,
                                           JoinNumbers(m_source->m_selected));
    // The widths saved are the grid's current ones, not m_widths.
    m_context.settings->WriteProfileString(kSection, kWidthsEntry, m_grid->ColumnWidthsText());
}

long CInspectionList::CountRecords(const InspectionListStatement& statement)
{
    // The count needs an open database; a closed one counts nothing.
    if (!IsDatabaseOpen())
        return 0;
    try
    {
        CGetSingleLongValueFromDatabase count(m_context.database);
        count.m_strSQL = statement.count;
        count.m_params = statement.params;
        count.Open(CRecordset::forwardOnly);
        // A count that returns no row counts as 0.
        const long value = count.IsEOF() ? 0 : count.m_RequestedValue;
        count.Close();
        return value;
    }
    catch (const CDBException& e)
    {
        ShowErrorWithDetail(kNotCountedMessage, e);
        // -1 rather than 0 lets RunQuery tell a failed count from an empty result and skip opening
        // the rows.
        return -1;
    }
}

long CInspectionList::CountInspectionsOfSerial(CDatabaseConnection* database, const CString& serial)
{
    // Unlike CountRecords, a database error here also gives 0, so the caller cannot tell a failure
    // from a serial with no live inspections. The message has been shown either way.
    if (!database || !database->IsOpen())
        return 0;
    try
    {
        CGetSingleLongValueFromDatabase count(database);
        count.m_strSQL = "SELECT COUNT(*) FROM InspectionRecords WHERE "
                         "InspectionRecords.SerialNumber = ? AND IsDeleted = 0";
        count.m_params = {CDBValue::Text(serial)};
        count.Open(CRecordset::forwardOnly);
        return count.IsEOF() ? 0 : count.m_RequestedValue;
    }
    catch (const CDBException& e)
    {
        ShowErrorWithDetail(kNotCountedMessage, e);
        return 0;
    }
}

void CInspectionList::RunQuery()
{
    // The old rows are released before the statement is rebuilt, whatever the outcome of this
    // query.
    m_source->Close();
    InspectionListSql::Request request;
    // Indexes are checked again here because LoadReportFile copies the file's columns into
    // m_selected without checking them.
    for (INT_PTR i = 0; i < m_source->m_selected.GetSize(); ++i)
        if (ReportCatalogue::IsValid(m_source->m_selected[i]))
            request.columns.push_back(static_cast<int>(m_source->m_selected[i]));
    request.hydroMode = IsHydroMode();
    request.serialMode = m_bSerialMode;
    request.serialNumber = m_strSerialNumber;
    if (m_context.database)
    {
        request.dialect = m_context.database->m_nDialect;
        request.blankCalibrationRecordID = m_context.database->m_nBlankCalibrationRecordID;
    }
    CInspectionRecordQuery fallback;
    // Without the application's query, a local default query stands in, so the statement can still
    // be built.
    CInspectionRecordQuery& query = m_context.query ? *m_context.query : fallback;
    const InspectionListStatement statement = InspectionListSql::Build(request, query);
    m_strSQL = statement.select;

    m_nRecordCount = CountRecords(statement);
    // A database that just failed the count is not asked for the rows as
    // well: a server that stopped answering would keep the window waiting
    // a second time for the same click, and say so twice.
    const bool counted = m_nRecordCount >= 0;
    if (!counted)
        m_nRecordCount = 0;
    m_strFilterText.Format("Total Records: %ld, %s", m_nRecordCount,
                           statement.filterDescription.GetString());
    CInspectionListGrid& grid = *m_grid;
    // The grid is first reset to source 0 with no headings, so if no rows open it shows nothing of
    // this source.
    grid.SetDefaultDataSource(0);
    grid.SetTopHeadingHeight(0);
    grid.SetSideHeadingWidth(0);
    if (IsDatabaseOpen())
    {
        if (m_nSourceIndex < 0)
            m_nSourceIndex = grid.AddDataSource(m_source.get());
        // The grid's highlight row is reset to -2 and handed to the source by address, together
        // with the last opened record ID. Whatever the open writes through that pointer lands in
        // the grid.
        m_source->m_nRememberedID = m_nRecordID;
        m_source->m_pRememberedRow = &grid.m_nHighlightRow;
        grid.m_nHighlightRow = -2;
        // Open returns 0 on success. Starting at 1 sends a failed count straight to the branch
        // that clears the rows.
        int opened = 1;
        if (counted)
        {
            CWaitCursor wait;
            opened = m_source->Open(m_context.database, statement);
        }
        if (opened != 0)
        {
            // No rows of an earlier query stay on show as if they were this
            // one's.
            grid.SetNumberRows(0, 1);
        }
        else
        {
            grid.EnableUpdate(0);
            grid.SetTopHeadingHeight(kHeadingHeight);
            grid.SetSideHeadingWidth(30);
            grid.SetDefaultDataSource(m_nSourceIndex);
            grid.SizeToDataSource(m_nSourceIndex);
            grid.SetNumberCols(m_source->ColumnCount(), 1);
            // These positions come from the statement, so they follow the column order it built,
            // not m_selected.
            m_nIdColumn = statement.IdPosition();
            m_nDataFileIdColumn = statement.DataFileIdPosition();
            // Every shown column is fitted to the grid as it stands: the
            // captions and the first row.
            if (grid.GetNumberCols() > 0)
                grid.BestFitColumns(0, grid.GetNumberCols() - 1, 0, 1);
            // Best-fit widths are capped, so a column fitted to 450 pixels is cut to 300.
            for (int i = 0; i < grid.GetNumberCols(); ++i)
                if (grid.GetColWidth(i) > kMaxFittedWidth)
                    grid.SetColWidth(i, kMaxFittedWidth);
            // Captions wrapped in their columns keep every line.
            grid.FitTopHeadingHeight(kHeadingHeight);
            grid.SetSideHeadingWidth(31);
            grid.GotoRow(0);
            grid.EnableUpdate(1);
            grid.RedrawAll();
        }
    }
    // The callback runs after every query, failed ones included, so the filter line then reads
    // "Total Records: 0".
    if (m_filterChanged)
        m_filterChanged();
}

void CInspectionList::StoreColumnWidths()
{
    const int count = m_grid->GetNumberCols();
    // The array takes the grid's current column count, so widths stored beyond it are dropped.
    m_widths.SetSize(count);
    for (int i = 0; i < count; ++i)
        m_widths[i] = static_cast<DWORD>(m_grid->GetColWidth(i));
}

void CInspectionList::ApplyColumnWidths()
{
    const int count = m_grid->GetNumberCols();
    if (count <= 0 || m_widths.GetSize() == 0)
        return;
    // Only the shorter of the two lengths is applied: with 8 stored widths and 5 columns, the
    // first 5 are set, and with 3 stored, columns from index 3 on keep their fitted widths.
    const int n = std::min(count, static_cast<int>(m_widths.GetSize()));
    for (int i = 0; i < n; ++i)
        m_grid->SetColWidth(i, static_cast<int>(m_widths[i]));
    m_grid->FitTopHeadingHeight(kHeadingHeight);
}

void CInspectionList::Requery()
{
    // Order matters here: RunQuery refits every column, so the user's widths must be read before
    // it and put back after it.
    StoreColumnWidths();
    RunQuery();
    ApplyColumnWidths();
}

bool CInspectionList::LoadReportFile(const CString& path)
{
    if (!m_context.query)
        return false;
    ReportFile::Contents contents;
    CString error;
    if (!ReportFile::Read(path, contents, *m_context.query, error))
    {
        AfxMessageBox(error);
        return false;
    }
    m_source->m_selected.RemoveAll();
    m_source->m_selected.Append(contents.columns);
    // A file without widths leaves the current ones in place.
    if (contents.hasWidths)
    {
        m_widths.RemoveAll();
        m_widths.Append(contents.widths);
    }
    // ReportFile::Read has just filled the query from the file, so its m_bHydro reflects the file.
    // A mismatch with the list's mode only warns, and the file still counts as loaded.
    if (IsHydroMode() && m_context.query->m_bHydro == 0)
        AfxMessageBox(kLoadedFromInspectionList);
    else if (!IsHydroMode() && m_context.query->m_bHydro != 0)
        AfxMessageBox(kLoadedFromHydroReport);
    return true;
}

bool CInspectionList::SaveReportFile(const CString& path)
{
    if (!m_context.query)
        return false;
    // The file gets the widths as they are on screen, not the last stored ones.
    StoreColumnWidths();
    CString error;
    if (!ReportFile::Write(path, m_source->m_selected, *m_context.query, m_widths, error))
    {
        AfxMessageBox(error);
        return false;
    }
    return true;
}

bool CInspectionList::CurrentRecord(int& id, int& dataFileID, bool& deleted)
{
    const long row = m_grid->GetCurrentRow();
    // m_nIdColumn stays -1 until a query has opened rows, so this also rejects a grid left empty
    // by a failed query.
    if (row < 0 || row >= m_grid->GetNumberRows() || m_nIdColumn < 0)
        return false;
    const InspectionListStatement& statement = m_source->GetStatement();
    id = std::atoi(m_source->RowText(row, statement.IdPosition()));
    dataFileID = std::atoi(m_source->RowText(row, statement.DataFileIdPosition()));
    // Any text other than "0" counts as deleted.
    deleted = m_source->RowText(row, statement.IsDeletedPosition()) != "0";
    // The outputs are written even when this returns false, for example when an empty ID cell
    // parses to 0.
    return id > 0;
}

bool CInspectionList::OpenRecord()
{
    int id = 0;
    int dataFileID = 0;
    bool deleted = false;
    // Serial mode never opens a record.
    if (m_bSerialMode || !CurrentRecord(id, dataFileID, deleted))
        return false;
    m_nRecordID = id;
    m_nDataFileID = dataFileID;
    return true;
}

void CInspectionList::DeleteRecord()
{
    int id = 0;
    int dataFileID = 0;
    bool deleted = false;
    if (!IsDatabaseOpen() || !CurrentRecord(id, dataFileID, deleted))
        return;
    if (AfxMessageBox(deleted ? kUndeleteQuestion : kDeleteQuestion, MB_YESNO) != IDYES)
        return;
    try
    {
        // The flag is flipped: a deleted record is set back to 0, and a live one to 1.
        m_context.database->ExecuteSQL("UPDATE InspectionRecords SET IsDeleted = ? WHERE ID = ?",
                                       {CDBValue::Long(deleted ? 0 : 1), CDBValue::Long(id)});
    }
    catch (const CDBException& e)
    {
        ShowErrorWithDetail(kDeleteFailedMessage, e);
        return;
    }
    // The list is only requeried after a successful update.
    Requery();
}

void CInspectionList::PrepareQueryChange()
{
    m_source->Close();
    if (m_context.query)
        m_context.query->m_bHydro = IsHydroMode() ? 1 : 0;
}

void CInspectionList::DateFilter(int id, const COleDateTime& now)
{
    if (!m_context.query)
        return;
    PrepareQueryChange();
    CInspectionRecordQuery& query = *m_context.query;
    auto dayStart = [](const COleDateTime& day)
    { return COleDateTime(day.GetYear(), day.GetMonth(), day.GetDay(), 0, 0, 0); };
    auto dayEnd = [](const COleDateTime& day)
    { return COleDateTime(day.GetYear(), day.GetMonth(), day.GetDay(), 23, 59, 59); };
    const COleDateTimeSpan oneDay(1, 0, 0, 0);
    // By default the filter has a start and no end. Only Today and Yesterday also set an end, at
    // 23:59:59 of that day.
    query.m_bInspFrom = 1;
    query.m_bInspTo = 0;
    switch (id)
    {
    case ID_SHOW_TODAY:
        query.m_dtInspFrom = dayStart(now);
        query.m_dtInspTo = dayEnd(now);
        query.m_bInspTo = 1;
        break;
    case ID_SHOW_YESTERDAY:
        query.m_dtInspFrom = dayStart(now - oneDay);
        query.m_dtInspTo = dayEnd(now - oneDay);
        query.m_bInspTo = 1;
        break;
    case ID_SHOW_LAST_WEEK:
        // The span is counted back from now and then moved to midnight: at 15:00 on a Wednesday,
        // this starts at 00:00 on the Wednesday before.
        query.m_dtInspFrom = dayStart(now - COleDateTimeSpan(7, 0, 0, 0));
        break;
    case ID_SHOW_LAST_MONTH:
        query.m_dtInspFrom = dayStart(now - COleDateTimeSpan(30, 0, 0, 0));
        break;
    case ID_SHOW_LAST_YEAR:
        query.m_dtInspFrom = dayStart(now - COleDateTimeSpan(365, 0, 0, 0));
        break;
    // Show All and any unknown ID turn the start off. The stored dates stay as they were but no
    // longer bound the query.
    default:
        query.m_bInspFrom = 0;
        break;
    }
    Requery();
}

void CInspectionList::PageInAllRows()
{
    CInspectionListGrid& grid = *m_grid;
    // Nothing happens when the grid already holds at least the counted rows.
    if (grid.GetNumberRows() >= m_nRecordCount)
        return;
    grid.GotoRow(m_nRecordCount);
    // The count may be behind a list that grew since: read on to the end.
    long found = 0;
    // Further rows come 1024 at a time, each batch added to the grid's row count, until FetchRows
    // returns nonzero or finds none.
    while (m_source->FetchRows(1024, &found) == 0 && found > 0)
        grid.SetNumberRows(grid.GetNumberRows() + found, 0);
}

void CInspectionList::LoadAllRows()
{
    CInspectionListGrid& grid = *m_grid;
    if (grid.GetNumberRows() >= m_nRecordCount)
        return;
    // The current row is remembered only when rows still have to be read, so a full grid is left
    // untouched.
    const long current = grid.GetCurrentRow();
    PageInAllRows();
    grid.GotoRow(current);
}

CString CInspectionList::CellText(int column, long row)
{
    CString text;
    m_grid->QuickGetText(column, row, &text);
    return text;
}

bool CInspectionList::ExportCsv(const CString& path, CString& error)
{
    // Every row of the query, not only the ones scrolled into view.
    LoadAllRows();
    return InspectionListExport::WriteCsv(
        path, m_grid->GetNumberCols(), m_grid->GetNumberRows(),
        [this](int column, long row) { return CellText(column, row); }, error);
}

InspectionListExport::Cell CInspectionList::ExportCell(int column, long row)
{
    InspectionListExport::Cell cell;
    cell.text = CellText(column, row);
    // A number or date the list shows as the database gives it goes out
    // as a number; one the list words ("Passed", "N/A") stays its word.
    double value = 0;
    // A cell is typed only when it is not a heading (row -1), its column is not text, the raw
    // value reads, and the shown text equals the raw text. A raw value the grid rewords therefore
    // stays text.
    if (row >= 0 &&
        m_source->ColumnKind(column) != CInspectionListDataSource::ValueKind::Text &&
        m_source->RowValue(row, column, value) && cell.text == m_source->RowText(row, column))
    {
        cell.number = true;
        cell.value = value;
        cell.format = m_source->ValueFormat(column);
    }
    return cell;
}

bool CInspectionList::ExportExcel(const CString& path, CString& error)
{
    LoadAllRows();
    return InspectionListExport::WriteExcel(
        path, m_grid->GetNumberCols(), m_grid->GetNumberRows(),
        [this](int column, long row) { return ExportCell(column, row); }, error);
}
