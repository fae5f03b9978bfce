/*
 * The program's main window. It builds the menus, extra keys, toolbar and status bar from
 * CommandTables, lays out three nested splitters around the main view and the comment, instrument
 * and inspection info panes, and routes every command id in its range through one handler map.
 * OnCommand and OnUpdateCommand both go through IsCommandEnabled, so a command that is greyed out
 * does nothing from its key either, and RunCommand keeps the same guard for callers outside the
 * menus. A timer refreshes the clock panes, the signal status and the title. Closing asks its
 * questions in a fixed order before the window is destroyed. The first pane of each splitter keeps
 * its size through resizes, and the info pane's dragged width is written to the profile.
 */
#include "program/MainFrame.h"

#include "base/MessageBox.h"
#include "document/CorvaneDoc.h"
#include "forms/printing/InspectionPrintJob.h"
#include "graph/ui/GraphView.h"
#include "hydro/station/ui/HydroAcqDataEntryDlg.h"
#include "instruments/ui/InstrumentInfoView.h"
#include "program/CorvaneApp.h"
#include "program/CorvaneView.h"
#include "program/panes/AboutDlg.h"
#include "program/panes/CommentView.h"
#include "program/panes/FileInformationDlg.h"
#include "program/panes/InspectionInfoView.h"
#include "resources/CommandIds.h"
#include "resources/CommandTables.h"
#include "resources/ToolbarPictures.h"
#include "ui/WxText.h"

#include <wx/accel.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/splitter.h>
#include <wx/statusbr.h>
#include <wx/textentry.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include <algorithm>
#include <ctime>

using namespace CommandIds;
using CommandTables::MenuEntry;

namespace
{
// Only ids in this range reach OnCommand and OnUpdateCommand through the range bindings at 841.
constexpr int kFirstCommandId = 32768;
constexpr int kLastCommandId = 60000;
// Pane 0 stretches (width -1) for messages; panes 1 to 3 hold the key indicators, followed by the
// date and time panes.
constexpr int kStatusPaneCount = 6;
constexpr int kStatusIndicatorPadding = 16;

wxString FromText(const char* text)
{
    return wxString::FromUTF8(text);
}

wxString FromText(const CString& text)
{
    return wxString::FromUTF8(text.ToUtf8());
}

// Modifiers and the listed special keys are translated; any other key passes through unchanged as
// a character code. F keys map by offset, so kKeyF1 + 4 gives WXK_F1 + 4, and the range ends at
// F11.
wxAcceleratorEntry ToWxAccelerator(const CommandTables::Accelerator& accelerator)
{
    int flags = wxACCEL_NORMAL;
    if (accelerator.modifiers & CommandTables::kCtrl)
        flags |= wxACCEL_CTRL;
    if (accelerator.modifiers & CommandTables::kAlt)
        flags |= wxACCEL_ALT;
    if (accelerator.modifiers & CommandTables::kShift)
        flags |= wxACCEL_SHIFT;
    int key = accelerator.key;
    if (key >= CommandTables::kKeyF1 && key <= CommandTables::kKeyF11)
        key = WXK_F1 + (key - CommandTables::kKeyF1);
    else if (key == CommandTables::kKeyPageUp)
        key = WXK_PAGEUP;
    else if (key == CommandTables::kKeyPageDown)
        key = WXK_PAGEDOWN;
    else if (key == CommandTables::kKeyInsert)
        key = WXK_INSERT;
    else if (key == CommandTables::kKeyDelete)
        key = WXK_DELETE;
    else if (key == CommandTables::kKeyHome)
        key = WXK_HOME;
    else if (key == CommandTables::kKeyEnd)
        key = WXK_END;
    return wxAcceleratorEntry(flags, key, ToWxId(accelerator.id));
}

const CommandTables::Accelerator* FirstAcceleratorOf(int id)
{
    // The first match in table order is the key the menu shows; later keys for the same id go into
    // the accelerator table.
    for (const auto& accelerator : CommandTables::MainAccelerators())
        if (accelerator.id == id)
            return &accelerator;
    return nullptr;
}

bool IsCheckable(int id)
{
    // Service check commands are checkable whatever their id, ahead of the fixed list below.
    if (CCorvaneApp::IsServiceCheckCommand(id))
        return true;
    switch (id)
    {
    case ID_VIEW_TOOLBAR:
    case ID_VIEW_STATUS_BAR:
    case ID_VIEW_OVERLAY_THREADS:
    case ID_VIEW_INDIVIDUAL_THREADS:
    case ID_VIEW_LINEAR_GRAPH:
    case ID_VIEW_LINEAR_SINGLE_ROW:
    case ID_VIEW_3D_SPIRAL:
    case ID_VIEW_IMAGES:
    case ID_VIEW_HYDRO:
    case ID_VIEW_CALIBRATION_SWEEP:
    case ID_VIEW_ACCELEROMETER_CALIBRATION:
    case ID_VIEW_CALIBRATION_DATA:
    case ID_VIEW_INSPECTION_DATA:
    case ID_ENABLE_HYDRO_SIMULATION:
        return true;
    default:
        return false;
    }
}

// The display type each display command sets.
int DisplayTypeOf(int id)
{
    switch (id)
    {
    case ID_VIEW_OVERLAY_THREADS:
        return 1;
    case ID_VIEW_INDIVIDUAL_THREADS:
        return 2;
    case ID_VIEW_LINEAR_GRAPH:
        return 3;
    case ID_VIEW_LINEAR_SINGLE_ROW:
        return 5;
    case ID_VIEW_3D_SPIRAL:
        return 4;
    case ID_VIEW_IMAGES:
        return 6;
    case ID_VIEW_HYDRO:
        return 7;
    case ID_VIEW_CALIBRATION_SWEEP:
        return 100;
    case ID_VIEW_ACCELEROMETER_CALIBRATION:
        return 110;
    default:
        return 0;
    }
}

wxTextEntry* FocusedTextEntry()
{
    wxWindow* focus = wxWindow::FindFocus();
    // The dynamic_cast gives null for a focused control that takes no text, which greys out Cut,
    // Copy and Paste.
    return focus != nullptr ? dynamic_cast<wxTextEntry*>(focus) : nullptr;
}
} // namespace

CMainFrame::CMainFrame(CCorvaneApp& app, CCorvaneDoc& document)
    : wxFrame(nullptr, wxID_ANY, "Corvane", wxDefaultPosition, wxSize(1024, 768)), m_app(app),
      m_document(document), m_clockTimer(this)
{
    // Handlers come first, because the menus and update events look ids up in the map. The client
    // windows come after the bars, so GetClientSize no longer includes them.
    InstallHandlers();
    CreateMenus();
    CreateToolbarAndStatusBar();
    CreateClientWindows();
    // Save commands are relabelled only when inspections go to the database.
    if (m_app.m_nStoreFilesToDatabase != 0)
        LabelSaveCommands();
    DragAcceptFiles(true);

    // One binding covers every command id; ids without a handler are skipped in OnCommand so that
    // others can take them.
    Bind(wxEVT_MENU, &CMainFrame::OnCommand, this, ToWxId(kFirstCommandId), ToWxId(kLastCommandId));
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateCommand, this, ToWxId(kFirstCommandId),
         ToWxId(kLastCommandId));
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
    Bind(wxEVT_DROP_FILES, &CMainFrame::OnDropFiles, this);
    Bind(wxEVT_TIMER, &CMainFrame::OnClockTimer, this);
    Bind(wxEVT_CHAR_HOOK, &CMainFrame::OnCharHook, this);
    // The clock is filled once before the timer starts, so its panes are not empty until the first
    // tick.
    UpdateClock();
    m_clockTimer.Start(kClockTimerMs);
}

CMainFrame::~CMainFrame()
{
    // The timer stops first, so no tick reaches a frame being torn down; the held hydro dialog
    // goes before the app hears of the close.
    m_clockTimer.Stop();
    m_pHydroDataEntryDlg.reset();
    m_app.OnMainFrameClosed();
}

void CMainFrame::InstallHandlers()
{
    // Several ids share one handler (printing, help, firmware). Recent files and service check
    // commands need no entry here, because RunCommand handles them separately.
    m_handlers = {
        {ID_FILE_NEW, &CMainFrame::OnFileNew},
        {ID_FILE_OPEN, &CMainFrame::OnFileOpen},
        {ID_FILE_SAVE, &CMainFrame::OnFileSave},
        {ID_FILE_SAVE_AS, &CMainFrame::OnFileSaveAs},
        {ID_FILE_SAVE_TO_DATABASE, &CMainFrame::OnFileSaveToDatabase},
        {ID_FILE_OPEN_FROM_DATABASE, &CMainFrame::OnOpenFromDatabase},
        {ID_DATABASE_SEARCH, &CMainFrame::OnDatabaseSearch},
        {ID_DATABASE_TEST_REPORT, &CMainFrame::OnTestReport},
        {ID_FILE_INFORMATION, &CMainFrame::OnFileInformation},
        {ID_FILE_PREFERENCES, &CMainFrame::OnPreferences},
        {ID_FILE_SHOP_INFORMATION, &CMainFrame::OnShopInformation},
        {ID_DATABASE_SETTINGS, &CMainFrame::OnDatabaseSettings},
        {ID_EDIT_INSPECTORS, &CMainFrame::OnInspectors},
        {ID_DATABASE_CUSTOMERS, &CMainFrame::OnCustomers},
        {ID_DATABASE_SELECTION_VALUES, &CMainFrame::OnSelectionValues},
        {ID_SHIPMENT_ENTRY, &CMainFrame::OnShipmentEntry},
        {ID_APP_EXIT, &CMainFrame::OnAppExit},
        {ID_FILE_PRINT, &CMainFrame::OnFilePrint},
        {ID_FILE_PRINT_DIRECT, &CMainFrame::OnFilePrint},
        {ID_FILE_PRINT_PREVIEW, &CMainFrame::OnFilePrintPreview},
        {ID_FILE_PRINT_SETUP, &CMainFrame::OnFilePrintSetup},
        {ID_FILE_LABEL_PRINTER, &CMainFrame::OnFileLabelPrinter},
        {ID_APP_ABOUT, &CMainFrame::OnAppAbout},
        {ID_FILE_SEND_MAIL, &CMainFrame::OnFileSendMail},
        {ID_HELP_FINDER, &CMainFrame::OnHelpTopics},
        {ID_CONTEXT_HELP, &CMainFrame::OnHelpTopics},
        {ID_HELP, &CMainFrame::OnHelpTopics},
        {ID_DEFAULT_HELP, &CMainFrame::OnHelpTopics},
        {ID_HELP_SUPPORT_WEBSITE, &CMainFrame::OnSupportWebsite},
        {ID_HELP_DOWNLOAD_UPDATES, &CMainFrame::OnDownloadUpdates},
        {ID_EDIT_CUT, &CMainFrame::OnEditCut},
        {ID_EDIT_COPY, &CMainFrame::OnEditCopy},
        {ID_EDIT_PASTE, &CMainFrame::OnEditPaste},
        {ID_VIEW_TOOLBAR, &CMainFrame::OnViewToolbar},
        {ID_VIEW_STATUS_BAR, &CMainFrame::OnViewStatusBar},
        {ID_VIEW_NEXT_VIEW, &CMainFrame::OnNextView},
        {ID_VIEW_OVERLAY_THREADS, &CMainFrame::OnOverlayThreads},
        {ID_VIEW_INDIVIDUAL_THREADS, &CMainFrame::OnIndividualThreads},
        {ID_VIEW_LINEAR_GRAPH, &CMainFrame::OnLinearGraph},
        {ID_VIEW_LINEAR_SINGLE_ROW, &CMainFrame::OnLinearSingleRow},
        {ID_VIEW_3D_SPIRAL, &CMainFrame::On3DSpiral},
        {ID_VIEW_IMAGES, &CMainFrame::OnImages},
        {ID_VIEW_HYDRO, &CMainFrame::OnHydroView},
        {ID_HYDRO_DATA_ENTRY_ONLY, &CMainFrame::OnHydroDataEntryOnly},
        {ID_HYDRO_DATA_ENTRY_AND_VISUAL, &CMainFrame::OnHydroDataEntryAndVisual},
        {ID_HYDRO_VISUAL_INSPECTION_ONLY, &CMainFrame::OnHydroVisualInspectionOnly},
        {ID_ENABLE_HYDRO_SIMULATION, &CMainFrame::OnEnableHydroSimulation},
        {ID_DUMP_HYDRO_DATA, &CMainFrame::OnDumpHydroData},
        {ID_HYDRO_TESTING, &CMainFrame::OnHydroTesting},
        {ID_HYDRO_CALIBRATION_DATA_ENTRY, &CMainFrame::OnHydroCalibrationDataEntry},
        {ID_HYDRO_SPECIFICATIONS, &CMainFrame::OnHydroSpecifications},
        {ID_VIEW_CALIBRATION_SWEEP, &CMainFrame::OnCalibrationSweep},
        {ID_VIEW_ACCELEROMETER_CALIBRATION, &CMainFrame::OnAccelerometerCalibration},
        {ID_VIEW_CALIBRATION_DATA, &CMainFrame::OnCalibrationData},
        {ID_VIEW_INSPECTION_DATA, &CMainFrame::OnInspectionData},
        {ID_VIEW_ZOOM_IN, &CMainFrame::OnZoomIn},
        {ID_VIEW_ZOOM_OUT, &CMainFrame::OnZoomOut},
        {ID_VIEW_BASELINE_MORE, &CMainFrame::OnBaselineMore},
        {ID_VIEW_BASELINE_LESS, &CMainFrame::OnBaselineLess},
        {ID_START_RECORDING, &CMainFrame::OnStartRecording},
        {ID_CALIBRATION_WIZARD, &CMainFrame::OnCalibrationWizard},
        {ID_STOP_RECORDING, &CMainFrame::OnStopRecording},
        {ID_ANALYZE_RESULTS, &CMainFrame::OnAnalyze},
        {ID_FIND_INDICATIONS, &CMainFrame::OnFindIndications},
        {ID_INSPECTION_PASS, &CMainFrame::OnPass},
        {ID_INSPECTION_FAIL, &CMainFrame::OnFail},
        {ID_FILL_OUT_INSPECTION_FORM, &CMainFrame::OnFillOutInspectionForm},
        {ID_BACKUP_ALL_DATA, &CMainFrame::OnBackupAllData},
        {ID_RESTORE_ALL_DATA, &CMainFrame::OnRestoreAllData},
        {ID_TEST_PROBE_ACCELEROMETER, &CMainFrame::OnTestProbeAccelerometer},
        {ID_SHOW_ADVANCED_MENU, &CMainFrame::OnShowAdvancedMenu},
        {ID_SHOW_SERVICE_MENU, &CMainFrame::OnShowServiceMenu},
        {ID_UPDATE_CORVANE_FIRMWARE, &CMainFrame::OnUpdateCorvaneFirmware},
        {ID_UPDATE_CORVANE_FIRMWARE_KEY, &CMainFrame::OnUpdateCorvaneFirmware},
        {ID_UPDATE_QUILLON_FIRMWARE, &CMainFrame::OnUpdateQuillonFirmware},
        {ID_GET_UNIT_ON_TIME, &CMainFrame::OnGetUnitOnTime},
        {ID_GET_FLASH_CYCLES, &CMainFrame::OnGetFlashCycles},
        {ID_GET_UNIT_SERIAL_NUMBER, &CMainFrame::OnGetUnitSerialNumber},
        {ID_FREQUENCY_SWEEP_TEST, &CMainFrame::OnFrequencySweepTest},
        {ID_SCAN_FREQUENCY, &CMainFrame::OnScanFrequency},
        {ID_SET_FREQUENCY, &CMainFrame::OnSetFrequency},
        {ID_FULL_AUTOCALIBRATE, &CMainFrame::OnFullAutocalibrate},
        {ID_START_ACQ_THREAD, &CMainFrame::OnStartAcqThread},
        {ID_MEASURE_PIT_DEPTH, &CMainFrame::OnMeasurePitDepth},
        {ID_TEST_QUILLON_VIDEO, &CMainFrame::OnTestQuillonVideo},
        {ID_CORROSION_GAUGE_TEST, &CMainFrame::OnCorrosionGaugeTest},
        {ID_EXPORT_CALIBRATION_SWEEP, &CMainFrame::OnExportCalibrationSweep},
        {ID_TERMINAL, &CMainFrame::OnTerminal},
        {ID_START_ACCELEROMETER_ACQ, &CMainFrame::OnStartAccelerometerAcq},
        {ID_CLEAR_ACCELEROMETER_ACQ, &CMainFrame::OnClearAccelerometerAcq},
        {ID_STOP_ACCELEROMETER_ACQ, &CMainFrame::OnStopAccelerometerAcq},
        {ID_CAPTURE_IN_METAFILE, &CMainFrame::OnCaptureInMetafile},
        {ID_GET_CALIBRATION_DATE, &CMainFrame::OnGetCalibrationDate},
        {ID_TEST_SCALE, &CMainFrame::OnTestScale},
        {ID_PRINT_CALIBRATION_CERTIFICATE, &CMainFrame::OnPrintCalibrationCertificate},
        {ID_SEARCH_SHIPMENTS, &CMainFrame::OnSearchShipments},
        {ID_PROGRAM_SERIAL_NUMBER, &CMainFrame::OnProgramSerialNumber},
        {ID_PROGRAM_FLASH_CYCLES, &CMainFrame::OnProgramFlashCycles},
        {ID_PROGRAM_CALIBRATION_DATE, &CMainFrame::OnProgramCalibrationDate},
    };
}

// ---- Windows

void CMainFrame::CreateMenus()
{
    // Only top-level popups make menus. AppendMenuEntries moves index past the popup's End entry,
    // so this loop goes on with the next top-level entry.
    auto* menuBar = new wxMenuBar;
    const auto entries = CommandTables::MainMenu();
    size_t index = 0;
    while (index < entries.size())
    {
        const MenuEntry& entry = entries[index++];
        if (entry.kind != MenuEntry::Kind::Popup)
            continue;
        auto* menu = new wxMenu;
        // The File menu is found by its text, because UpdateRecentFileMenu edits it later.
        if (std::string_view(entry.text) == "&File")
            m_pFileMenu = menu;
        AppendMenuEntries(menu, entries, index);
        menuBar->Append(menu, FromText(entry.text));
    }
    SetMenuBar(menuBar);

    // Keys the menus do not show: a command's second key, and commands
    // that are in no menu.
    std::vector<wxAcceleratorEntry> extraKeys;
    for (const auto& accelerator : CommandTables::MainAccelerators())
    {
        // A key is extra unless it is the first key of a command that appears in a menu, since the
        // menu item's own label already binds that one. A command with two keys shows the first in
        // its menu and adds the second here.
        const bool shownInMenu = CommandTables::MenuTextOf(accelerator.id) != nullptr &&
                                 FirstAcceleratorOf(accelerator.id) == &accelerator;
        if (!shownInMenu)
            extraKeys.push_back(ToWxAccelerator(accelerator));
    }
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(extraKeys.size()), extraKeys.data()));
    // This runs after the menus are built, so the recent-file position from AppendMenuEntries is
    // already known.
    UpdateRecentFileMenu();
}

void CMainFrame::AppendMenuEntries(wxMenu* menu, std::span<const MenuEntry> entries, size_t& index)
{
    // index is shared with the recursive calls, so each nested popup uses up its entries through
    // its own End.
    while (index < entries.size())
    {
        const MenuEntry& entry = entries[index++];
        switch (entry.kind)
        {
        case MenuEntry::Kind::End:
            return;
        case MenuEntry::Kind::Separator:
            menu->AppendSeparator();
            break;
        case MenuEntry::Kind::Popup:
        {
            auto* submenu = new wxMenu;
            AppendMenuEntries(submenu, entries, index);
            menu->AppendSubMenu(submenu, FromText(entry.text));
            break;
        }
        case MenuEntry::Kind::RecentFiles:
            // Only the position is kept here; UpdateRecentFileMenu inserts the items later.
            m_nRecentFilePosition = menu->GetMenuItemCount();
            m_nRecentFileItems = 0;
            break;
        case MenuEntry::Kind::Item:
        {
            // The key shown is the one the command is bound to, so the menu
            // never shows a key the program does not bind.
            const std::string_view text(entry.text);
            // Any key text after a tab in the table entry is dropped and replaced by the key
            // actually bound.
            wxString label = FromText(std::string(text.substr(0, text.find('\t'))).c_str());
            if (const auto* accelerator = FirstAcceleratorOf(entry.id))
                label += "\t" + ToWxAccelerator(*accelerator).ToRawString();
            menu->Append(ToWxId(entry.id), label, wxString(),
                         IsCheckable(entry.id) ? wxITEM_CHECK : wxITEM_NORMAL);
            break;
        }
        }
    }
}

void CMainFrame::UpdateRecentFileMenu()
{
    if (m_pFileMenu == nullptr)
        return;
    // The previous entries are removed by position, as many as the last fill inserted, starting at
    // the recorded slot.
    for (int i = 0; i < m_nRecentFileItems; ++i)
        m_pFileMenu->Destroy(m_pFileMenu->FindItemByPosition(m_nRecentFilePosition));
    const CRecentFileList& files = m_app.GetRecentFileList();
    m_nRecentFileItems = 0;
    // The greyed placeholder counts as one item, so the next update removes it as well.
    if (files.GetCount() == 0)
    {
        // The place of the list shows while it is empty, greyed.
        m_pFileMenu->Insert(m_nRecentFilePosition, ToWxId(ID_FILE_MRU_FIRST), "Recent File");
        m_pFileMenu->Enable(ToWxId(ID_FILE_MRU_FIRST), false);
        m_nRecentFileItems = 1;
        return;
    }
    for (int i = 0; i < files.GetCount(); ++i)
    {
        wxString path = FromText(files[i]);
        // Doubling & keeps an & in a path from being read as a mnemonic.
        path.Replace("&", "&&");
        // Mnemonics run 1 to 9, then 0 for the tenth file: i = 9 gives "&0".
        const wxString label = wxString::Format("&%d %s", (i + 1) % 10, path);
        m_pFileMenu->Insert(m_nRecentFilePosition + static_cast<size_t>(i),
                            ToWxId(ID_FILE_MRU_FIRST + i), label);
        ++m_nRecentFileItems;
    }
}

void CMainFrame::CreateToolbarAndStatusBar()
{
    wxToolBar* toolbar = CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT | wxNO_BORDER);
    toolbar->SetToolBitmapSize(wxSize(ToolbarPictures::kSize, ToolbarPictures::kSize));
    for (const auto& button : CommandTables::MainToolbar())
    {
        // A toolbar entry with id 0 is a separator.
        if (button.id == 0)
        {
            toolbar->AddSeparator();
            continue;
        }
        const auto picture = static_cast<ToolbarPictures::Picture>(button.image);
        // The greyed picture is made from the one drawn, not drawn again.
        const wxBitmap drawn = ToolbarPictures::Draw(picture);
        toolbar->AddTool(ToWxId(button.id), FromText(button.tip), drawn,
                         ToolbarPictures::DrawDisabled(drawn), wxITEM_NORMAL, FromText(button.tip));
    }
    toolbar->Realize();

    wxStatusBar* statusBar = CreateStatusBar(kStatusPaneCount);
    // Pane 0 is where messages and the signal status appear; UpdateClock fills the other panes.
    statusBar->SetStatusText("Ready", kStatusMessagePane);
}

void CMainFrame::UpdateClock()
{
    wxStatusBar* statusBar = GetStatusBar();
    if (statusBar == nullptr)
        return;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's struct rather than shared storage, and %x and %X follow the
    // locale's date and time formats.
    localtime_r(&now, &local);
    char date[64] = {};
    char time[64] = {};
    std::strftime(date, sizeof date, "%x", &local);
    std::strftime(time, sizeof time, "%X", &local);

    // Each indicator pane is exactly as wide as its text.
    wxClientDC dc(statusBar);
    dc.SetFont(statusBar->GetFont());
    const auto widthOf = [&dc](const wxString& text)
    { return dc.GetTextExtent(text).x + kStatusIndicatorPadding; };
    // The widths are always measured on the full words, so the panes keep their size whether a key
    // is on or off.
    const wxString capsText = wxGetKeyState(WXK_CAPITAL) ? "CAP" : "";
    const wxString numText = wxGetKeyState(WXK_NUMLOCK) ? "NUM" : "";
    const wxString scrollText = wxGetKeyState(WXK_SCROLL) ? "SCRL" : "";
    const int widths[kStatusPaneCount] = {
        -1, widthOf("CAP"), widthOf("NUM"), widthOf("SCRL"), widthOf(date), widthOf(time)};
    statusBar->SetStatusWidths(kStatusPaneCount, widths);
    statusBar->SetStatusText(capsText, 1);
    statusBar->SetStatusText(numText, 2);
    statusBar->SetStatusText(scrollText, 3);
    statusBar->SetStatusText(wxString::FromUTF8(date), kStatusDatePane);
    statusBar->SetStatusText(wxString::FromUTF8(time), kStatusTimePane);
    // The signal status is refreshed on the same timer as the clock.
    ShowFilledSignalStatus();
}

void CMainFrame::ShowFilledSignalStatus()
{
    wxStatusBar* statusBar = GetStatusBar();
    const CString status = m_document.GetFilledSignalStatus();
    // Only a changed status is written, so a message put in pane 0 elsewhere stays until the
    // status changes.
    if (statusBar == nullptr || status == m_strFilledSignalStatus)
        return;
    m_strFilledSignalStatus = status;
    statusBar->SetStatusText(status.IsEmpty() ? wxString("Ready") : ToWx(status),
                             kStatusMessagePane);
}

void CMainFrame::OnClockTimer(wxTimerEvent&)
{
    UpdateClock();
    UpdateTitle();
}

void CMainFrame::CreateClientWindows()
{
    const wxSize size = GetClientSize();
    const int width = size.x;
    const int height = size.y;
    // The upper row holds the main view and gets the kUpperRowShare part of the height.
    const int upperHeight = static_cast<int>(height * kUpperRowShare);

    constexpr long kSplitterStyle = wxSP_LIVE_UPDATE | wxSP_3DSASH | wxSP_NO_XP_THEME;
    m_pMainSplitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, size, kSplitterStyle);
    m_pLeftSplitter = new wxSplitterWindow(m_pMainSplitter, wxID_ANY, wxDefaultPosition,
                                           wxSize(width - kInfoPaneWidth, height), kSplitterStyle);
    m_pMainView = new CCorvaneView(m_pLeftSplitter, m_document);
    // The main view prints as its graph view: the inspection's print job.
    m_pMainView->SetPrinting(
        [this]() -> IPrintable*
        {
            // Only a main view whose graph view is a CGraphView prints; null means there is
            // nothing to print.
            if (dynamic_cast<CGraphView*>(m_pMainView->GetGraphView()) == nullptr)
                return nullptr;
            return PrintJob();
        },
        [this](const CString& line) { m_app.LogPrint(line); });
    m_pBottomSplitter =
        new wxSplitterWindow(m_pLeftSplitter, wxID_ANY, wxDefaultPosition,
                             wxSize(width - kInfoPaneWidth, height - upperHeight), kSplitterStyle);
    auto* comments = new CCommentView(m_pBottomSplitter, wxID_ANY);
    auto* instrument = new CInstrumentInfoView(m_pBottomSplitter, wxID_ANY);
    auto* info =
        new CInspectionInfoView(m_pMainSplitter, wxID_ANY, m_app.GetInspectionInfoDatabase());
    m_pCommentPane = comments;
    m_pInstrumentPane = instrument;
    m_pInfoPane = info;
    // The panes are registered with the document, so they receive its updates like views.
    m_document.AddView(comments);
    m_document.AddView(instrument);
    m_document.AddView(info);

    // The first column (row) of each splitter keeps the size it was given;
    // the last (the info pane, the bottom row, the instrument pane) takes
    // what the window gains or loses.
    for (wxSplitterWindow* splitter : {m_pMainSplitter, m_pLeftSplitter, m_pBottomSplitter})
    {
        splitter->SetSashGravity(0.0);
        splitter->SetMinimumPaneSize(kInfoPaneMinWidth);
    }
    // The splitter keeps a pane no narrower than its window's minimum,
    // which for the display is the width of all its tabs: in a window under
    // about 1000 pixels it would squeeze the header pane until its Year
    // fields fall off. The tabs scroll instead.
    for (wxWindow* left :
         {static_cast<wxWindow*>(m_pMainView), static_cast<wxWindow*>(m_pLeftSplitter),
          static_cast<wxWindow*>(m_pBottomSplitter), static_cast<wxWindow*>(comments)})
        left->SetMinSize(wxSize(kDisplayMinWidth, -1));
    // The stored width is never used below the minimum pane width.
    m_nInfoPaneWidth = std::max(
        kInfoPaneMinWidth,
        static_cast<int>(m_app.GetProfileInt(kLayoutSection, kInfoPaneWidthEntry, kInfoPaneWidth)));
    // Negative sash positions count from the right or bottom edge, so the info pane gets exactly
    // m_nInfoPaneWidth, the bottom row height - upperHeight, and the instrument pane a quarter of
    // the left width.
    m_pMainSplitter->SplitVertically(m_pLeftSplitter, m_pInfoPane, -m_nInfoPaneWidth);
    m_pLeftSplitter->SplitHorizontally(m_pMainView, m_pBottomSplitter, -(height - upperHeight));
    m_pBottomSplitter->SplitVertically(m_pCommentPane, m_pInstrumentPane,
                                       -((width - kInfoPaneWidth) / 4));
    // These first-pane sizes match the splits above; OnSplitterResize restores them.
    m_firstPaneSizes = {width - m_nInfoPaneWidth, upperHeight, ((width - kInfoPaneWidth) * 3) / 4};
    wxSplitterWindow* const splitters[] = {m_pMainSplitter, m_pLeftSplitter, m_pBottomSplitter};
    for (std::size_t i = 0; i < std::size(splitters); ++i)
    {
        wxSplitterWindow* splitter = splitters[i];
        // The index i ties each splitter to its own slot in m_firstPaneSizes.
        splitter->Bind(wxEVT_SPLITTER_SASH_POS_RESIZE, [this, splitter, i](wxSplitterEvent& event)
                       { OnSplitterResize(event, splitter, i); });
        splitter->Bind(wxEVT_LEFT_UP,
                       [this, splitter, i](wxMouseEvent& event)
                       {
                           // Skip lets the splitter itself still finish the drag on this mouse-up.
                           event.Skip();
                           // After the splitter has placed the divider.
                           CallAfter([this, splitter, i] { OnSashDragged(splitter, i); });
                       });
    }
    Bind(wxEVT_SIZE, &CMainFrame::OnFrameSize, this);
    // The views get their initial update only once the splitters have given them a size.
    m_pMainView->OnInitialUpdate();
    comments->OnInitialUpdate();
    instrument->OnInitialUpdate();
    info->OnInitialUpdate();
}

bool CMainFrame::Show(bool show)
{
#ifdef __WXGTK__
    // An explicit Show clears m_deferShow on GTK before the frame is shown.
    m_deferShow = false;
#endif
    return wxFrame::Show(show);
}

void CMainFrame::SetInitialPaneSizes()
{
    LayOutInitialPanes();
    // Shown, the window gets its maximised size when the window manager
    // answers, after this call: the sizes are laid out again for it.
    m_startPlacement.reset();
    m_bStartPlacementAnswered = false;
    // Only a window already shown waits for a size answer; a hidden one keeps no start placement.
    if (IsShown())
        m_startPlacement = GetSize();
}

void CMainFrame::LayOutInitialPanes()
{
    // The frame has its new size at once, but its splitter follows only
    // when the window manager answers.
    Layout();
    const wxSize size = GetClientSize();
    m_pMainSplitter->SetSize(size);
    m_laidOutClientSize = size;
    // The 100-pixel floors keep the first panes visible in a small window. Example: 1280 wide,
    // info width 300 and a 5-pixel sash give 975 for the main split and 780 for the bottom split.
    m_firstPaneSizes = {std::max(100, size.x - m_nInfoPaneWidth - m_pMainSplitter->GetSashSize()),
                        static_cast<int>(size.y * kUpperRowShare),
                        std::max(100, size.x - m_nInfoPaneWidth - 200)};
    m_pMainSplitter->SetSashPosition(m_firstPaneSizes[0]);
    m_pLeftSplitter->SetSashPosition(m_firstPaneSizes[1]);
    m_pBottomSplitter->SetSashPosition(m_firstPaneSizes[2]);
}

// The window manager's answer to the start's maximising: the window
// maximised, at least as large as it was shown, with another client area
// (its frame's borders and title taken off, or the screen's whole size,
// perhaps in more than one step). The sizes are laid out again for it. A
// smaller size on the way is not the answer; once the window has left its
// maximised state (or the user has moved a divider) every size goes to the
// last panes.
void CMainFrame::OnFrameSize(wxSizeEvent& event)
{
    // Skip lets the frame's own size handling run as well.
    event.Skip();
    if (!m_startPlacement)
        return;
    // Before the answer, a size that is not maximised is ignored. After it, leaving the maximised
    // state ends the watch.
    if (!IsMaximized())
    {
        if (m_bStartPlacementAnswered)
            m_startPlacement.reset();
        return;
    }
    const wxSize size = event.GetSize();
    // A size smaller than the one shown, or a client area already laid out, is not the answer.
    if (size.x < m_startPlacement->x || size.y < m_startPlacement->y ||
        GetClientSize() == m_laidOutClientSize)
        return;
    m_bStartPlacementAnswered = true;
    // CallAfter lays out once the event has been handled and the client size has settled.
    CallAfter([this] { LayOutInitialPanes(); });
}

// The splitter would leave its divider where a smaller window pushed it:
// the first pane gets back the size it was given, as far as the window
// allows (the splitter keeps the last pane's minimum).
void CMainFrame::OnSplitterResize(wxSplitterEvent& event, wxSplitterWindow* splitter,
                                  std::size_t index)
{
    // The nested splitters' sash events travel up to their parent splitters; only this splitter's
    // own event uses its slot, and any other is skipped on.
    if (event.GetEventObject() != splitter)
    {
        event.Skip();
        return;
    }
    // Only a positive stored size is imposed; otherwise the splitter places the divider itself.
    if (m_firstPaneSizes[index] > 0)
        event.SetSashPosition(m_firstPaneSizes[index]);
}

// A divider the user dragged is where the first pane stays from now on;
// the info pane's width comes back at the next start. The splitter reports
// its own moves of the divider as well (when it is made too small for it):
// only the end of a drag with the mouse is the user's choice.
void CMainFrame::OnSashDragged(wxSplitterWindow* splitter, std::size_t index)
{
    m_firstPaneSizes[index] = splitter->GetSashPosition();
    m_startPlacement.reset();
    if (splitter != m_pMainSplitter)
        return;
    // The info pane's width is what lies right of the sash: 1280 wide, sash at 960 and sash size 5
    // give 315.
    const int width = splitter->GetSize().x - splitter->GetSashPosition() - splitter->GetSashSize();
    // A drag that leaves the info pane too narrow keeps the previous width for the next start.
    if (width >= kInfoPaneMinWidth)
        m_nInfoPaneWidth = width;
}

// The width the user dragged the info pane to comes back at the next start.
void CMainFrame::StoreInfoPaneWidth()
{
    // Nothing is stored before the splitters exist, or when the width is below the minimum.
    if (m_pMainSplitter != nullptr && m_nInfoPaneWidth >= kInfoPaneMinWidth)
        m_app.WriteProfileInt(kLayoutSection, kInfoPaneWidthEntry, m_nInfoPaneWidth);
}

void CMainFrame::UpdateTitle()
{
    const wxString title = FromText(m_document.GetTitle()) + " - Corvane";
    // SetTitle is called only on a change, because the timer calls this on every tick.
    if (GetTitle() != title)
        SetTitle(title);
}

void CMainFrame::RefreshDisplay()
{
    UpdateTitle();
    m_pMainView->SetCalibrationTabs();
    m_pMainView->UpdateDisplayType();
}

void CMainFrame::Redisplay()
{
    m_pMainView->UpdateDisplayType();
    // OnUpdate with no hint redraws the main view with the new zoom, baseline or data source.
    m_pMainView->OnUpdate(nullptr, 0, nullptr);
}

void CMainFrame::LabelSaveCommands()
{
    // F8 saves where the setting says inspections go, Alt+F8 to the other
    // store; the commands keep their ids, whose handlers follow the setting.
    const bool toDatabase = m_app.m_nStoreFilesToDatabase != 0;
    // With the database setting on, F8 (Save As's id) reads as saving to the database and Alt+F8
    // as Save As; otherwise both keep their table texts.
    const std::pair<int, const char*> labels[] = {
        {ID_FILE_SAVE_AS,
         toDatabase ? "Save To &Database\tF8" : CommandTables::MenuTextOf(ID_FILE_SAVE_AS)},
        {ID_FILE_SAVE_TO_DATABASE,
         toDatabase ? "Save &As...\tAlt+F8" : CommandTables::MenuTextOf(ID_FILE_SAVE_TO_DATABASE)},
    };
    for (const auto& [id, label] : labels)
        GetMenuBar()->SetLabel(ToWxId(id), FromText(label));
}

void CMainFrame::EnableSystemClose(int enable)
{
    m_nCloseEnabled = enable;
    // m_nCloseEnabled also decides whether Exit is enabled and whether OnClose vetoes.
    EnableCloseButton(enable != 0);
}

// ---- Command routing

bool CMainFrame::IsAcquiring() const
{
    // The document's answer is compared with FALSE, so any nonzero value means acquiring.
    return m_document.IsAcquiring() != FALSE;
}

bool CMainFrame::IsCommandEnabled(int id)
{
    const bool acquiring = IsAcquiring();
    const bool database = m_app.IsDatabaseOpen();
    const bool storeFilesToDatabase = m_app.m_nStoreFilesToDatabase != 0;
    // Only filled slots are enabled: with 3 files, the ids from ID_FILE_MRU_FIRST to
    // ID_FILE_MRU_FIRST + 2.
    if (id >= ID_FILE_MRU_FIRST && id <= ID_FILE_MRU_LAST)
        return !acquiring && id - ID_FILE_MRU_FIRST < m_app.GetRecentFileList().GetCount();
    // The protected menus are their commands' guard, keys included.
    if (IsAdvancedCommand(id))
        return m_nAdvancedMenuInserted != 0;
    if (IsServiceCommand(id))
        return m_nServiceMenuInserted != 0;
    switch (id)
    {
    // The Service menu's Hydro popup.
    case ID_ENABLE_HYDRO_SIMULATION:
        return m_nServiceMenuInserted != 0;
    case ID_DUMP_HYDRO_DATA:
        return m_nServiceMenuInserted != 0 && m_document.m_HydroData.GetSize() > 0;
    case ID_FILE_SAVE_AS:
        // Save As is blocked when files go to the database but no database is open.
        return !acquiring && !(storeFilesToDatabase && !database);
    case ID_FILE_SAVE_TO_DATABASE:
        return !acquiring && (database || storeFilesToDatabase);
    case ID_FILE_SEND_MAIL:
        // The framework's rule: mail needs the desktop's mail program.
        return !acquiring && CanSendMail();
    case ID_FILE_OPEN_FROM_DATABASE:
    case ID_DATABASE_SEARCH:
    case ID_DATABASE_TEST_REPORT:
    case ID_BACKUP_ALL_DATA:
        return database && !acquiring;
    case ID_APP_EXIT:
        return m_nCloseEnabled != 0;
    case ID_STOP_RECORDING:
        return acquiring;
    case ID_INSPECTION_PASS:
    case ID_INSPECTION_FAIL:
        // Pass and Fail are enabled only while the document's m_bLoaded is false.
        return !m_document.m_bLoaded && !acquiring;
    case ID_EDIT_CUT:
    {
        wxTextEntry* entry = FocusedTextEntry();
        return entry != nullptr && entry->CanCut();
    }
    case ID_EDIT_COPY:
    {
        wxTextEntry* entry = FocusedTextEntry();
        return entry != nullptr && entry->CanCopy();
    }
    case ID_EDIT_PASTE:
    {
        wxTextEntry* entry = FocusedTextEntry();
        return entry != nullptr && entry->CanPaste();
    }
    case ID_DATABASE_SELECTION_VALUES:
    case ID_VIEW_NEXT_VIEW:
    case ID_VIEW_ZOOM_IN:
    case ID_VIEW_ZOOM_OUT:
    case ID_VIEW_BASELINE_MORE:
    case ID_VIEW_BASELINE_LESS:
    case ID_VIEW_TOOLBAR:
    case ID_VIEW_STATUS_BAR:
    case ID_HELP_SUPPORT_WEBSITE:
    case ID_HELP_DOWNLOAD_UPDATES:
    case ID_HELP_FINDER:
    case ID_CONTEXT_HELP:
    case ID_HELP:
    case ID_DEFAULT_HELP:
    case ID_APP_ABOUT:
    case ID_SHOW_ADVANCED_MENU:
    case ID_SHOW_SERVICE_MENU:
        return true;
    default:
        // Display commands stay enabled during recording; only the view changes.
        if (DisplayTypeOf(id) != 0)
            return true;
        // Everything else waits while a recording runs.
        return !acquiring;
    }
}

// nullopt leaves an item's check state untouched.
std::optional<bool> CMainFrame::IsCommandChecked(int id)
{
    switch (id)
    {
    case ID_VIEW_TOOLBAR:
        return GetToolBar() != nullptr && GetToolBar()->IsShown();
    case ID_VIEW_STATUS_BAR:
        return GetStatusBar() != nullptr && GetStatusBar()->IsShown();
    case ID_VIEW_CALIBRATION_DATA:
        return m_document.m_nDataSource == CCorvaneDoc::kDataSourceCalibration;
    case ID_VIEW_INSPECTION_DATA:
        return m_document.m_nDataSource == CCorvaneDoc::kDataSourceInspection;
    case ID_VIEW_3D_SPIRAL:
        // This answer comes before the display-type rule below, so this item never shows a check.
        return false;
    case ID_ENABLE_HYDRO_SIMULATION:
        return m_app.m_HydroSimulation.IsChecked();
    default:
        break;
    }
    if (CCorvaneApp::IsServiceCheckCommand(id))
        return m_app.IsServiceCommandChecked(id);
    if (const int type = DisplayTypeOf(id); type != 0)
        return m_document.m_nDisplayType == type;
    return std::nullopt;
}

bool CMainFrame::RunCommand(int id)
{
    // The enable check happens here too, so callers other than the menus get the same guard.
    if (!IsCommandEnabled(id))
        return false;
    const bool recentFile = id >= ID_FILE_MRU_FIRST && id <= ID_FILE_MRU_LAST;
    const auto handler = m_handlers.find(id);
    if (!recentFile && handler == m_handlers.end() && !CCorvaneApp::IsServiceCheckCommand(id))
        return false;
    // The m_commandRun observer hears of each command that will run, before it runs.
    if (m_commandRun)
        m_commandRun(id);
    // Service check commands have no map entry, so they are handled before the map lookup is used.
    if (CCorvaneApp::IsServiceCheckCommand(id))
    {
        m_app.OnServiceCommand(id);
        return true;
    }
    if (recentFile)
    {
        m_app.OpenRecentFile(id - ID_FILE_MRU_FIRST);
        return true;
    }
    (this->*handler->second)();
    return true;
}

void CMainFrame::OnCommand(wxCommandEvent& event)
{
    const int id = FromWxId(event.GetId());
    const bool recentFile = id >= ID_FILE_MRU_FIRST && id <= ID_FILE_MRU_LAST;
    // Ids this frame does not know are skipped on, so other windows can handle them.
    if (m_handlers.count(id) == 0 && !recentFile && !CCorvaneApp::IsServiceCheckCommand(id))
    {
        event.Skip();
        return;
    }
    RunCommand(id);
}

void CMainFrame::OnUpdateCommand(wxUpdateUIEvent& event)
{
    const int id = FromWxId(event.GetId());
    const bool known = m_handlers.count(id) != 0 || CCorvaneApp::IsServiceCheckCommand(id) ||
                       (id >= ID_FILE_MRU_FIRST && id <= ID_FILE_MRU_LAST);
    if (!known)
    {
        event.Skip();
        return;
    }
    event.Enable(IsCommandEnabled(id));
    // Only commands with a known state get a check; for all others the item stays as it is.
    if (const auto checked = IsCommandChecked(id))
        event.Check(*checked);
}

// ---- Frame commands

void CMainFrame::OnFileNew()
{
    m_app.OnFileNew();
}

void CMainFrame::OnFileOpen()
{
    m_app.OnFileOpen();
}

void CMainFrame::OnFileInformation()
{
    CFileInformationDlg dialog(this);
    const std::vector<CString> lines = m_document.GetFileInformationLines();
    // At most kLineCount lines are shown; the rest are dropped.
    for (std::size_t i = 0; i < lines.size() && i < CFileInformationDlg::kLineCount; ++i)
        dialog.m_strLines[i] = lines[i];
    dialog.DoModal();
}

void CMainFrame::OnAppExit()
{
    // Close(false) goes through OnClose, which may veto.
    Close(false);
}

void CMainFrame::OnAppAbout()
{
    CAboutDlg about(m_app.GetVersionString());
    about.DoModal();
}

void CMainFrame::OnSupportWebsite()
{
    OpenWebPage(CORVANE_SUPPORT_URL);
}

void CMainFrame::OnDownloadUpdates()
{
    OpenWebPage(CORVANE_DOWNLOAD_URL);
}

void CMainFrame::OnEditCut()
{
    if (wxTextEntry* entry = FocusedTextEntry())
        entry->Cut();
}

void CMainFrame::OnEditCopy()
{
    if (wxTextEntry* entry = FocusedTextEntry())
        entry->Copy();
}

void CMainFrame::OnEditPaste()
{
    if (wxTextEntry* entry = FocusedTextEntry())
        entry->Paste();
}

void CMainFrame::OnViewToolbar()
{
    if (wxToolBar* toolbar = GetToolBar())
    {
        toolbar->Show(!toolbar->IsShown());
        SendSizeEvent();
    }
}

void CMainFrame::OnViewStatusBar()
{
    if (wxStatusBar* statusBar = GetStatusBar())
    {
        statusBar->Show(!statusBar->IsShown());
        SendSizeEvent();
    }
}

void CMainFrame::SetDisplayType(int displayType)
{
    m_document.m_nDisplayType = displayType;
    RefreshDisplay();
}

void CMainFrame::OnNextView()
{
    // Cycles 1 → 2 → 3 → 5 → 4 → 6 → 7 → 1; any other type returns to 1.
    int next = 1;
    switch (m_document.m_nDisplayType)
    {
    case 1:
        next = 2;
        break;
    case 2:
        next = 3;
        break;
    case 3:
        next = 5;
        break;
    case 5:
        next = 4;
        break;
    case 4:
        next = 6;
        break;
    case 6:
        next = 7;
        break;
    default:
        next = 1;
        break;
    }
    SetDisplayType(next);
}

void CMainFrame::OnCalibrationData()
{
    m_document.m_nDataSource = CCorvaneDoc::kDataSourceCalibration;
    Redisplay();
}

void CMainFrame::OnInspectionData()
{
    m_document.m_nDataSource = CCorvaneDoc::kDataSourceInspection;
    Redisplay();
}

void CMainFrame::OnZoomIn()
{
    // m_dZoom is read with load and stored whole.
    m_document.m_dZoom = m_document.m_dZoom.load() + kZoomStep;
    Redisplay();
}

void CMainFrame::OnZoomOut()
{
    const double zoom = m_document.m_dZoom.load();
    // At or below one step the zoom stays as it is, so it never reaches zero.
    if (zoom > kZoomStep)
        m_document.m_dZoom = zoom - kZoomStep;
    Redisplay();
}

void CMainFrame::OnBaselineMore()
{
    m_document.m_dBaseline += kBaselineStep;
    Redisplay();
}

void CMainFrame::OnBaselineLess()
{
    // The baseline never drops below zero: a value of one step or less becomes 0.
    if (m_document.m_dBaseline > kBaselineStep)
        m_document.m_dBaseline -= kBaselineStep;
    else
        m_document.m_dBaseline = 0.0;
    Redisplay();
}

// ---- Closing and dropped files

bool CMainFrame::SaveModifiedDocument()
{
    if (!m_document.IsModified())
        return true;
    const CString question = "Save changes to " + m_document.GetTitle() + "?";
    switch (AfxMessageBox(question, MB_YESNOCANCEL | MB_ICONEXCLAMATION))
    {
    case IDYES:
    {
        // Save As hands the inspection to a held hydro intake instead of
        // saving it: the intake (if any) is set aside while Yes saves, so
        // that the inspection is saved, whoever asked.
        std::unique_ptr<CHydroAcqDataEntryDlg> held = std::move(m_pHydroDataEntryDlg);
        OnFileSave();
        m_pHydroDataEntryDlg = std::move(held);
        // True only when the save cleared the modified flag; a cancelled Save As keeps the window
        // open.
        return !m_document.IsModified();
    }
    case IDNO:
        return true;
    default:
        return false;
    }
}

void CMainFrame::OnClose(wxCloseEvent& event)
{
    // While closing is disabled, a close that can be vetoed is refused; a forced close goes ahead
    // anyway.
    if (m_nCloseEnabled == 0 && event.CanVeto())
    {
        event.Veto();
        return;
    }
    // Acquisition stops before any question, even when a question later keeps the window open.
    m_document.StopAcquisition();
    OfferBackupOnClose();
    // The client hears of the close before the questions that may still
    // keep the window open: it learns while it can still act.
    m_app.FireClosing();
    // A held hydro intake lives only in this window: the cylinder entered
    // there would be lost without a word.
    if (event.CanVeto() && !ConfirmHydroIntakeEnds(kCloseEndsHydroIntakeQuestion))
    {
        event.Veto();
        return;
    }
    if (!SaveModifiedDocument() && event.CanVeto())
    {
        event.Veto();
        return;
    }
    // The pane width is stored only once the close goes ahead.
    StoreInfoPaneWidth();
    m_clockTimer.Stop();
    // Destroy is called here rather than leaving the event to the default handling.
    Destroy();
}

void CMainFrame::OnBackupAllData()
{
    m_app.OnBackupAllData();
}

void CMainFrame::OnRestoreAllData()
{
    m_app.OnRestoreAllData();
}

// Asked before the save question. Nobody can answer while the window is
// hidden for an automation client.
void CMainFrame::OfferBackupOnClose()
{
    // No reminder when automation started the program, the window is hidden, or no backup is due.
    if (m_app.IsAutomationStarted() || !IsShown() || !m_app.IsBackupReminderDue())
        return;
    if (AfxMessageBox(kBackupReminderQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES)
        m_app.OnBackupAllData();
}

void CMainFrame::OnDropFiles(wxDropFilesEvent& event)
{
    // One inspection at a time: the first file dropped opens.
    if (event.GetNumberOfFiles() < 1 || IsAcquiring())
        return;
    // Raise brings the window to the front for the document that opens.
    Raise();
    m_app.OpenDocumentFile(CString::FromUtf8(event.GetFiles()[0].utf8_string()));
}
