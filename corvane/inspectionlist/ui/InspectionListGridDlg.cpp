/*
 * Hosts the inspection list or hydro test report in a resizable dialog: two tool bars, a filter
 * line with a Close button, and the list's grid filling the rest. Tool clicks and keys arrive at
 * OnCommand, which hands record, date-filter and report work to the CInspectionList member and
 * runs the file, query, column, print and export dialogs around it. The hooks m_askPath,
 * m_showQuery, m_selectColumns and m_print, when set, stand in for those dialogs, and m_openFile
 * opens finished workbooks. LayoutChildren places every child by hand on each size event, and the
 * grid is attached over a placeholder window in OnInitDialog.
 */
#include "inspectionlist/ui/InspectionListGridDlg.h"

#include "base/File.h"
#include "base/MessageBox.h"
#include "grid/ui/GridWindow.h"
#include "inspectionlist/InspectionListExport.h"
#include "inspectionlist/InspectionListPrintJob.h"
#include "inspectionlist/InspectionQueryChoices.h"
#include "inspectionlist/InspectionRecordQuery.h"
#include "inspectionlist/ReportFile.h"
#include "inspectionlist/ui/InspectionRecordQueryDlg.h"
#include "inspectionlist/ui/SelectReportColumns.h"
#include "print/PrintInfo.h"
#include "print/PrintJob.h"
#include "print/PrinterSettings.h"
#include "print/ui/PrintDialog.h"
#include "ui/DesktopLauncher.h"
#include "ui/ProgramHelp.h"
#include "ui/WxText.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

namespace
{
// Gap in pixels between the bars, the filter line, the Close button, the grid and the window
// edges.
constexpr int kMargin = 6;
// wx takes window ids below 32767 only: the commands use their number less
// this offset, as the main frame's do.
constexpr int kWxIdOffset = 30000;

// Marks where the second bar starts: the record commands on one, the
// views and exports on the other.
constexpr int kNextBar = -1;

// One tool-bar entry; for separators (id 0) and kNextBar, the other fields are not used.
struct Tool
{
    int id;
    const char* label;
    const char* tip;
    wxArtID art;
};

// The order here is the order on the bars: Open, Delete, the report-file commands, Query, Columns
// and Print on the first; the date views, exports and Help on the second.
const Tool kTools[] = {
    {CInspectionListGridDlg::ID_OPEN_RECORD, "Open", "Open Record", wxART_FILE_OPEN},
    {CInspectionListGridDlg::ID_DELETE_RECORD, "Delete", "Delete Record", wxART_DELETE},
    {0, nullptr, nullptr, wxART_MISSING_IMAGE},
    {CInspectionListGridDlg::ID_OPEN_REPORT, "Open Report", "Open Report", wxART_FOLDER_OPEN},
    {CInspectionListGridDlg::ID_SAVE_REPORT, "Save Report", "Save Report", wxART_FILE_SAVE},
    {CInspectionListGridDlg::ID_QUERY, "Query", "Query", wxART_FIND},
    {CInspectionListGridDlg::ID_SELECT_COLUMNS, "Columns", "Select Columns", wxART_LIST_VIEW},
    {0, nullptr, nullptr, wxART_MISSING_IMAGE},
    {CInspectionListGridDlg::ID_PRINT_REPORT, "Print", "Print Report", wxART_PRINT},
    {kNextBar, nullptr, nullptr, wxART_MISSING_IMAGE},
    {CInspectionList::ID_SHOW_TODAY, "Today", "Show inspections from today", wxART_GO_DOWN},
    {CInspectionList::ID_SHOW_YESTERDAY, "Yesterday", "Show inspections from yesterday",
     wxART_GO_BACK},
    {CInspectionList::ID_SHOW_LAST_WEEK, "Week", "Show inspections for last week", wxART_GO_BACK},
    {CInspectionList::ID_SHOW_LAST_MONTH, "Month", "Show inspections for last month",
     wxART_GO_BACK},
    {CInspectionList::ID_SHOW_LAST_YEAR, "Year", "Show inspections for last year", wxART_GO_BACK},
    {CInspectionList::ID_SHOW_ALL, "All", "Show all inspections", wxART_GOTO_LAST},
    {0, nullptr, nullptr, wxART_MISSING_IMAGE},
    {CInspectionListGridDlg::ID_EXPORT_EXCEL, "Excel", "Export inspection list to Excel",
     wxART_REPORT_VIEW},
    {CInspectionListGridDlg::ID_EXPORT_CSV, "CSV", "Export inspection list to CSV text file",
     wxART_NORMAL_FILE},
    {0, nullptr, nullptr, wxART_MISSING_IMAGE},
    {CInspectionListGridDlg::ID_HELP, "Help", "Help", wxART_HELP},
};

// Strips every trailing '|', however many there are, and leaves the inner separators as they are.
wxString WxFilter(const char* filter)
{
    // "Text|*.x|All|*.*||": wx wants no trailing separators.
    wxString text = filter;
    while (text.EndsWith("|"))
        text.RemoveLast();
    return text;
}
} // namespace

// The default m_openFile hands the path, converted to the system's form, to the desktop.
void OpenWithDesktop(const CString& path)
{
    CDesktopLauncher::OpenFile(CFile::ToSystemPath(path));
}

CInspectionListGridDlg::CInspectionListGridDlg(wxWindow* parent,
                                               const InspectionListContext& context, bool hydroMode)
    : CDialog(parent, hydroMode ? "Hydro Test Report" : "Inspection List",
              wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMAXIMIZE_BOX),
      m_list(context)
{
    m_list.Grid().m_bHydroMode = hydroMode;
    CreateToolBar();
    m_pFilter = new wxStaticText(this, IDC_FILTER, "Total Records:", wxDefaultPosition,
                                 wxDefaultSize, wxST_NO_AUTORESIZE);
    // Leaving the list is not only for those who know Escape.
    m_pClose = new wxButton(this, wxID_CANCEL, "Close");
    m_pClose->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); });
    // The grid takes this control's place when the window opens.
    new wxWindow(this, IDC_GRID);
    // Both sizes are in DIPs, so they scale with the screen.
    SetSize(FromDIP(wxSize(1360, 700)));
    SetMinSize(FromDIP(wxSize(500, 300)));
    Bind(wxEVT_SIZE,
         [this](wxSizeEvent& event)
         {
             // Skip lets wx handle the size too; the children are then placed by hand.
             event.Skip();
             LayoutChildren();
         });
    // These callbacks capture this and are cleared in the destructor.
    m_list.Grid().m_openRecord = [this] { OnCommand(ID_OPEN_RECORD); };
    m_list.Grid().m_close = [this] { OnCancel(); };
    m_list.m_filterChanged = [this] { RefreshFilterLine(); };
    m_openFile = OpenWithDesktop;
    // A char hook sees keys before the focused grid does, so F1 and plain Escape work wherever the
    // focus is; Escape with a modifier and all other keys pass on.
    Bind(wxEVT_CHAR_HOOK,
         [this](wxKeyEvent& event)
         {
             if (event.GetKeyCode() == WXK_F1)
                 OnCommand(ID_HELP);
             else if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers())
                 OnCancel();
             else
                 event.Skip();
         });
}

CInspectionListGridDlg::~CInspectionListGridDlg()
{
    // The grid's window refers to the grid, which goes with the list before
    // wx would destroy the children: they go first.
    DestroyChildren();
    // Clears the callbacks that capture this, since m_list outlives the destructor body.
    m_list.Grid().m_openRecord = nullptr;
    m_list.Grid().m_close = nullptr;
    m_list.m_filterChanged = nullptr;
}

wxToolBar* CInspectionListGridDlg::NewToolBar()
{
    auto* bar = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxTB_HORIZONTAL | wxTB_FLAT | wxTB_TEXT | wxTB_NOICONS);
    bar->SetToolBitmapSize(FromDIP(wxSize(24, 24)));
    return bar;
}

// Two bars, side by side where the window is wide enough and one under the
// other where not: a single bar hid its last commands behind the overflow
// arrow on a 1280 pixel screen.
void CInspectionListGridDlg::CreateToolBar()
{
    // Tools go on the first bar until the kNextBar entry realizes it and opens the second.
    m_pToolBar = NewToolBar();
    wxToolBar* bar = m_pToolBar;
    const wxSize size = bar->GetToolBitmapSize();
    for (const Tool& tool : kTools)
    {
        if (tool.id == kNextBar)
        {
            bar->Realize();
            bar = m_pViewBar = NewToolBar();
            continue;
        }
        if (tool.id == 0)
        {
            bar->AddSeparator();
            continue;
        }
        // wx sees each command id less kWxIdOffset; the lambda keeps the command id itself, so
        // OnCommand receives it unchanged.
        const int wxId = tool.id - kWxIdOffset;
        bar->AddTool(wxId, tool.label, wxArtProvider::GetBitmap(tool.art, wxART_TOOLBAR, size),
                     tool.tip);
        Bind(
            wxEVT_TOOL, [this, id = tool.id](wxCommandEvent&) { OnCommand(id); }, wxId);
    }
    // Realizes the last bar, which the loop leaves open.
    bar->Realize();
}

// Finds which bar holds a command by its wx id; returns nullptr when neither bar has it.
wxToolBar* CInspectionListGridDlg::GetToolBarOf(int id) const
{
    for (wxToolBar* bar : {m_pToolBar, m_pViewBar})
        if (bar && bar->FindById(id - kWxIdOffset))
            return bar;
    return nullptr;
}

// Returns the height the bars take. Example: best widths 500 and 600 fit a 1360 client side by
// side at the taller height, with the second bar stretched to 860; in a 1000 client they stack at
// full width and their heights add up.
int CInspectionListGridDlg::LayoutToolBars(int width)
{
    const wxSize first = m_pToolBar->GetBestSize();
    const wxSize second = m_pViewBar->GetBestSize();
    if (first.GetWidth() + second.GetWidth() <= width)
    {
        const int height = std::max(first.GetHeight(), second.GetHeight());
        m_pToolBar->SetSize(0, 0, first.GetWidth(), height);
        m_pViewBar->SetSize(first.GetWidth(), 0, width - first.GetWidth(), height);
        return height;
    }
    m_pToolBar->SetSize(0, 0, width, first.GetHeight());
    m_pViewBar->SetSize(0, first.GetHeight(), width, second.GetHeight());
    return first.GetHeight() + second.GetHeight();
}

wxWindow* CInspectionListGridDlg::GetGridWindow() const
{
    return FindWindow(IDC_GRID);
}

void CInspectionListGridDlg::LayoutChildren()
{
    // Size events can arrive before the bars and filter exist; nothing is placed until they do.
    if (!m_pToolBar || !m_pViewBar || !m_pFilter)
        return;
    const wxSize client = GetClientSize();
    const int toolHeight = LayoutToolBars(client.GetWidth());
    const wxSize close = m_pClose ? m_pClose->GetBestSize() : wxSize();
    // The filter line is as tall as the Close button or a text line plus margin, whichever is
    // more.
    const int lineHeight = std::max(m_pFilter->GetCharHeight() + kMargin, close.GetHeight());
    const int top = toolHeight + kMargin;
    if (m_pClose)
        m_pClose->SetSize(client.GetWidth() - kMargin - close.GetWidth(), top, close.GetWidth(),
                          close.GetHeight());
    // The filter is centred vertically in that line and stops a margin short of the button; widths
    // stay at least 1 however small the window is.
    m_pFilter->SetSize(kMargin, top + (lineHeight - m_pFilter->GetCharHeight()) / 2,
                       std::max(1, client.GetWidth() - 3 * kMargin - close.GetWidth()),
                       m_pFilter->GetCharHeight() + kMargin);
    m_pFilter->Refresh();
    if (wxWindow* grid = GetGridWindow())
    {
        // The grid fills from below the filter line to the bottom edge, a margin in from each
        // side.
        const int gridTop = top + lineHeight + kMargin;
        grid->SetSize(kMargin, gridTop, std::max(1, client.GetWidth() - 2 * kMargin),
                      std::max(1, client.GetHeight() - gridTop));
    }
}

void CInspectionListGridDlg::RefreshFilterLine()
{
    if (m_pFilter)
        m_pFilter->SetLabel(ToWx(m_list.m_strFilterText));
}

BOOL CInspectionListGridDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // A list opened for one serial number cannot open records or change the query.
    if (m_list.m_bSerialMode)
    {
        m_pToolBar->EnableTool(ID_OPEN_RECORD - kWxIdOffset, false);
        m_pToolBar->EnableTool(ID_QUERY - kWxIdOffset, false);
    }
    m_list.LoadInitialColumns();
    // Layout runs before AttachGrid so the placeholder has its place, and again after the row
    // height is set; only then does the list start and fill the filter line.
    LayoutChildren();
    AttachGrid(m_list.Grid(), this, IDC_GRID);
    m_list.Grid().SetUniformRowHeight(1);
    LayoutChildren();
    m_list.Start();
    RefreshFilterLine();
    return TRUE;
}

// The folder last used in a file dialog, else the data folder, else the application path.
CString CInspectionListGridDlg::GetFileFolder() const
{
    if (!m_strFileFolder.IsEmpty())
        return m_strFileFolder;
    const InspectionListContext& context = m_list.Context();
    return context.dataFolder.IsEmpty() ? context.applicationPath : context.dataFolder;
}

CString CInspectionListGridDlg::AskPath(bool save, const char* extension, const char* filter,
                                        const char* defaultName)
{
    CString path;
    // The hook replaces the dialog and gets no default extension; either way, the folder of the
    // chosen path is remembered.
    if (m_askPath)
    {
        path = m_askPath(save, extension, filter, defaultName);
    }
    else
    {
        wxFileDialog dialog(this, save ? "Save As" : "Open", ToWx(GetFileFolder()),
                            defaultName ? defaultName : "", WxFilter(filter),
                            save ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT
                                 : wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        // Cancel returns an empty path and leaves the remembered folder alone.
        if (dialog.ShowModal() != wxID_OK)
            return CString();
        // Example: /data/list gets .crr added, and so does /data/v1.0/list, since its last dot
        // comes before its last slash.
        path = CString::FromUtf8(dialog.GetPath().utf8_string());
        // The default extension, as the file dialogs of the design add it.
        if (save && path.ReverseFind('.') <= path.ReverseFind('/'))
            path += CString(".") + extension;
    }
    // The remembered folder keeps its trailing slash: /data/list.crr gives /data/.
    if (const int slash = path.ReverseFind('/'); slash >= 0)
        m_strFileFolder = path.Left(slash + 1);
    return path;
}

void CInspectionListGridDlg::OnCommand(int id)
{
    switch (id)
    {
    case ID_OPEN_RECORD:
        // A record that opens ends the dialog with IDOK.
        if (m_list.OpenRecord())
            EndDialog(IDOK);
        break;
    case ID_DELETE_RECORD:
        m_list.DeleteRecord();
        break;
    case ID_QUERY:
        // The command is ignored in serial mode even if it arrives while the tool is disabled.
        if (!m_list.m_bSerialMode)
            OnQuery();
        break;
    case ID_SELECT_COLUMNS:
        OnSelectColumns();
        break;
    case ID_OPEN_REPORT:
        OnOpenReport();
        break;
    case ID_SAVE_REPORT:
        OnSaveReport();
        break;
    case ID_PRINT_REPORT:
        OnPrintReport();
        break;
    case ID_EXPORT_EXCEL:
        OnExport(true);
        break;
    case ID_EXPORT_CSV:
        OnExport(false);
        break;
    case ID_HELP:
        // The help of this window's topic (the help id of dialog 198).
        CProgramHelp::ShowHelp(kHelpContext);
        break;
    case CInspectionList::ID_SHOW_TODAY:
    case CInspectionList::ID_SHOW_YESTERDAY:
    case CInspectionList::ID_SHOW_LAST_WEEK:
    case CInspectionList::ID_SHOW_LAST_MONTH:
    case CInspectionList::ID_SHOW_LAST_YEAR:
    case CInspectionList::ID_SHOW_ALL:
        // All six views go to DateFilter with their own command id.
        m_list.DateFilter(id);
        break;
    default:
        break;
    }
}

void CInspectionListGridDlg::OnQuery()
{
    CInspectionRecordQuery* query = m_list.Context().query;
    // With no query in the context, there is nothing to edit.
    if (!query)
        return;
    // PrepareQueryChange runs before the dialog and Requery after it, whatever the dialog
    // returned.
    m_list.PrepareQueryChange();
    if (m_showQuery)
    {
        m_showQuery(*query);
    }
    else
    {
        CInspectionRecordQueryDlg dialog(this, *query,
                                         InspectionQueryChoices::Load(m_list.Context().database));
        dialog.DoModal();
    }
    m_list.Requery();
}

void CInspectionListGridDlg::OnSelectColumns()
{
    CDWordArray& selected = m_list.SelectedColumns();
    bool chosen = false;
    if (m_selectColumns)
    {
        chosen = m_selectColumns(selected);
    }
    else
    {
        CSelectReportColumns dialog(this, selected, m_list.Context().provincePostal);
        chosen = dialog.DoModal() == IDOK;
    }
    // A cancelled selection leaves the list as it was; column settings are saved only outside
    // hydro mode.
    if (!chosen)
        return;
    m_list.Requery();
    if (!m_list.IsHydroMode())
        m_list.SaveColumnSettings();
}

void CInspectionListGridDlg::OnOpenReport()
{
    const CString path = AskPath(false, ReportFile::kExtension, ReportFile::kFilter, nullptr);
    if (path.IsEmpty())
        return;
    // A file that did not load changes nothing further; otherwise its query runs first and its
    // saved widths are applied after.
    if (!m_list.LoadReportFile(path))
        return;
    m_list.RunQuery();
    m_list.ApplyColumnWidths();
}

void CInspectionListGridDlg::OnSaveReport()
{
    const CString path = AskPath(true, ReportFile::kExtension, ReportFile::kFilter, nullptr);
    if (!path.IsEmpty())
        m_list.SaveReportFile(path);
}

void CInspectionListGridDlg::OnPrintReport()
{
    CInspectionListPrintJob job(m_list);
    CPrintJob printJob(job, job.Title());
    CPrintInfo info;
    CPrinterSettings fallback;
    // Without shared settings, a local fallback serves this one print.
    CPrinterSettings& settings = m_pPrinterSettings ? *m_pPrinterSettings : fallback;
    info.m_devMode = settings.GetPrinterDeviceDefaults();
    // An empty list shows no print dialog and prints nothing.
    if (!printJob.Prepare(info))
        return;
    // The hook takes the prepared job in place of the print dialog and the printing.
    if (m_print)
    {
        m_print(printJob, info);
        return;
    }
    // The list prints whole: no page range is offered.
    CPrintDialog dialog(this, info, CPrinterSettings::GetPrinters(), PD_NOPAGENUMS);
    if (dialog.ShowModal() != wxID_OK)
        return;
    CString error;
    // A failed print shows its error and no saved-file message.
    if (!settings.Print(printJob, info, error))
    {
        AfxMessageBox(error);
        return;
    }
    // "Save as PDF" wrote a file: say where.
    if (!settings.GetWrittenFiles().empty())
    {
        CString message = "The inspection list was saved as";
        for (const CString& file : settings.GetWrittenFiles())
            message += "\n" + file;
        AfxMessageBox(message, MB_ICONINFORMATION);
    }
}

void CInspectionListGridDlg::OnExport(bool excel)
{
    // Excel saves as .xlsx and CSV as .csv, each with its own filter and default name.
    const CString path =
        excel ? AskPath(true, "xlsx", InspectionListExport::kExcelFilter, kExcelDefaultName)
              : AskPath(true, "csv", InspectionListExport::kCsvFilter, kCsvDefaultName);
    if (path.IsEmpty())
        return;
    CString error;
    // Either kind of failure shows the error the export reported.
    const bool written = excel ? m_list.ExportExcel(path, error) : m_list.ExportCsv(path, error);
    if (!written)
    {
        AfxMessageBox(error);
        return;
    }
    // A written export says nothing; the workbook shows itself in the
    // desktop's spreadsheet program.
    if (excel && m_openFile)
        m_openFile(path);
}
