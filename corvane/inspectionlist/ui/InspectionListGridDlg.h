#pragma once
// The inspection list window ("Inspection List", or "Hydro Test Report" in
// hydro mode): the filter line, a toolbar of list commands and the list's
// grid. Opening a record closes it with OK and hands back the record's keys;
// everything else it does lives in CInspectionList. In serial mode (the
// earlier inspections of one cylinder) it only shows.
//
// The file dialogs, the query and column windows, printing and the opening
// of exported files go through replaceable calls, so tests drive the window
// without a person or a desktop.

#include "inspectionlist/InspectionList.h"
#include "ui/Dialog.h"

#include <functional>

class CDWordArray;
class CInspectionRecordQuery;
class CPrintInfo;
class CPrintJob;
class CPrinterSettings;
class wxButton;
class wxStaticText;
class wxToolBar;

class CInspectionListGridDlg : public CDialog
{
public:
    static constexpr int IDC_GRID = 1173;
    static constexpr int IDC_FILTER = 1174;
    static constexpr int ID_OPEN_RECORD = 32919;
    static constexpr int ID_PRINT_REPORT = 32920;
    static constexpr int ID_QUERY = 32921;
    static constexpr int ID_SELECT_COLUMNS = 32922;
    static constexpr int ID_OPEN_REPORT = 32925;
    static constexpr int ID_SAVE_REPORT = 32926;
    static constexpr int ID_EXPORT_EXCEL = 32969;
    static constexpr int ID_EXPORT_CSV = 32970;
    static constexpr int ID_HELP = 32986;
    static constexpr DWORD kHelpContext = 0x200C6;
    static constexpr int ID_DELETE_RECORD = 33013;
    // The names the export offers; the folder is the one last chosen, at
    // first the program's data folder.
    static constexpr const char* kCsvDefaultName = "Inspection List.csv";
    static constexpr const char* kExcelDefaultName = "Inspection List.xlsx";

    CInspectionListGridDlg(wxWindow* parent, const InspectionListContext& context,
                           bool hydroMode = false);
    ~CInspectionListGridDlg() override;

    BOOL OnInitDialog() override;
    // Runs a toolbar command by its id (the numbers the program has always
    // used).
    void OnCommand(int id);

    CInspectionList& List() { return m_list; }
    // The bar of the record commands; GetToolBarOf finds the bar that holds
    // a command (null for none).
    wxToolBar* GetToolBar() const { return m_pToolBar; }
    wxToolBar* GetToolBarOf(int id) const;
    wxStaticText* GetFilterLine() const { return m_pFilter; }
    wxButton* GetCloseButton() const { return m_pClose; }
    wxWindow* GetGridWindow() const;
    // Where the next file window opens.
    CString GetFileFolder() const;

    // Replaceable: the query window (false for Cancel), the column window,
    // a path to save to or open (empty for Cancel), the print dialog and
    // printing of a prepared job, the opening of an exported file with the
    // desktop's program, and the delete password (false for Cancel).
    std::function<bool(CInspectionRecordQuery& query)> m_showQuery;
    std::function<bool(CDWordArray& selected)> m_selectColumns;
    std::function<CString(bool save, const char* extension, const char* filter,
                          const char* defaultName)>
        m_askPath;
    std::function<bool(CPrintJob& job, CPrintInfo& info)> m_print;
    std::function<void(const CString& path)> m_openFile;
    // The printer the program prints to (the main frame's); the file
    // printer's defaults when none is given.
    CPrinterSettings* m_pPrinterSettings = nullptr;

private:
    wxToolBar* NewToolBar();
    void CreateToolBar();
    // Places the bars in the client width; returns the height they take.
    int LayoutToolBars(int width);
    void LayoutChildren();
    void RefreshFilterLine();
    void OnQuery();
    void OnSelectColumns();
    void OnOpenReport();
    void OnSaveReport();
    void OnPrintReport();
    void OnExport(bool excel);
    CString AskPath(bool save, const char* extension, const char* filter, const char* defaultName);

    CInspectionList m_list;
    wxToolBar* m_pToolBar = nullptr;
    wxToolBar* m_pViewBar = nullptr;
    wxStaticText* m_pFilter = nullptr;
    wxButton* m_pClose = nullptr;
    // The folder of the last file chosen here; empty for the data folder.
    CString m_strFileFolder;
};

// Opens a file with the desktop's default program (xdg-open), without
// waiting for it.
void OpenWithDesktop(const CString& path);
