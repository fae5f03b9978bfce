/*
 * Holds the main program's menus, accelerators and toolbar as constant tables. The frame and the
 * tests read them through spans. Each menu list is a flat sequence: a Popup entry opens a submenu
 * and the entries up to its matching End belong to it. Popups nest, so every Popup needs exactly
 * one End. The Hydro, Advanced and Service lists are separate popups that the frame inserts on its
 * own. MenuTextOf looks up a command's label in the main menu only.
 */
#include "resources/CommandTables.h"

#include "resources/CommandIds.h"
#include "resources/ToolbarPictures.h"

#include <array>
#include <cstring>

using namespace CommandIds;

namespace CommandTables
{
namespace
{
using K = MenuEntry::Kind;

// A command entry. The text holds the "&" mnemonic and, after a tab, the key shown beside it. That
// shown key is separate from what kAccelerators actually binds.
constexpr MenuEntry Item(int id, const char* text)
{
    return {K::Item, id, text};
}
// Popups carry id 0, so MenuTextOf never returns a popup's title.
constexpr MenuEntry Popup(const char* text)
{
    return {K::Popup, 0, text};
}
// Separators and Ends carry no text. Code walking the list must check the kind before using the
// text.
constexpr MenuEntry Separator{K::Separator, 0, nullptr};
constexpr MenuEntry End{K::End, 0, nullptr};

// Five top-level popups: File, Edit, View, Inspection, Database and Help, in bar order, each
// closed by its own End. Inside View, the Data Source, Zoom and Baseline submenus each close with
// an End, and the End after Baseline closes View itself. Dropping or adding an End shifts every
// later entry into the wrong popup.
constexpr MenuEntry kMainMenu[] = {
    Popup("&File"),
    Item(ID_FILE_NEW, "&New\tCtrl+N or F5"),
    Item(ID_FILE_OPEN, "&Open...\tCtrl+O"),
    Item(ID_FILE_SAVE, "&Save\tCtrl+S"),
    Item(ID_FILE_SAVE_AS, "Save &As...\tF8"),
    Item(ID_FILE_SAVE_TO_DATABASE, "Save &To Database\tAlt+F8"),
    Item(ID_FILE_OPEN_FROM_DATABASE, "Open &From Database\tAlt+O"),
    Separator,
    Item(ID_FILE_INFORMATION, "&Information\tCtrl-I"),
    Item(ID_FILE_SEND_MAIL, "Sen&d..."),
    Separator,
    Item(ID_FILE_PRINT, "&Print...\tCtrl+P"),
    Item(ID_FILE_PRINT_PREVIEW, "Print Pre&view"),
    Item(ID_FILE_PRINT_SETUP, "P&rint Setup..."),
    Item(ID_FILE_LABEL_PRINTER, "&Label Printer..."),
    Separator,
    Item(ID_FILE_PREFERENCES, "Preferen&ces"),
    Item(ID_FILE_SHOP_INFORMATION, "S&hop Information"),
    Separator,
    {K::RecentFiles, ID_FILE_MRU_FIRST, "Recent File"},
    Separator,
    Item(ID_APP_EXIT, "E&xit"),
    End,

    Popup("&Edit"),
    Item(ID_EDIT_CUT, "Cu&t\tCtrl+X"),
    Item(ID_EDIT_COPY, "&Copy\tCtrl+C"),
    Item(ID_EDIT_PASTE, "&Paste\tCtrl+V"),
    Separator,
    Item(ID_EDIT_INSPECTORS, "&Inspectors"),
    End,

    Popup("&View"),
    Item(ID_VIEW_TOOLBAR, "&Toolbar"),
    Item(ID_VIEW_STATUS_BAR, "&Status Bar"),
    Separator,
    Item(ID_VIEW_NEXT_VIEW, "&Switch To Next View\tF2"),
    Separator,
    Item(ID_VIEW_OVERLAY_THREADS, "&Overlay Threads\tAlt-1"),
    Item(ID_VIEW_INDIVIDUAL_THREADS, "&Induvidual Threads\tAlt-2"),
    Item(ID_VIEW_LINEAR_GRAPH, "&Linear Graph\tAlt-3"),
    Item(ID_VIEW_LINEAR_SINGLE_ROW, "Linear Single &Row Graph\tAlt-4"),
    Item(ID_VIEW_3D_SPIRAL, "&3D Spiral View\tAlt-5"),
    Item(ID_VIEW_IMAGES, "I&mages\tAlt-6"),
    Item(ID_VIEW_HYDRO, "&Hydro View\tAlt-7"),
    Item(ID_VIEW_CALIBRATION_SWEEP, "&Calibration Frequency Sweep\tAlt-8"),
    Item(ID_VIEW_ACCELEROMETER_CALIBRATION, "&Accelerometer Calibration\tAlt-9"),
    Separator,
    Popup("&Data Source"),
    Item(ID_VIEW_CALIBRATION_DATA, "&Calibration Data"),
    Item(ID_VIEW_INSPECTION_DATA, "&Inspection Data"),
    End,
    Popup("&Zoom"),
    Item(ID_VIEW_ZOOM_IN, "&In\tPgUp"),
    Item(ID_VIEW_ZOOM_OUT, "&Out\tPgDn"),
    End,
    Popup("&Baseline"),
    Item(ID_VIEW_BASELINE_MORE, "Subtract &More\tHome"),
    Item(ID_VIEW_BASELINE_LESS, "Subtract &Less\tEnd"),
    End,
    End,

    Popup("&Inspection"),
    Item(ID_START_RECORDING, "Start &Recording\tF6"),
    Item(ID_STOP_RECORDING, "&Stop Recording\tF7"),
    Separator,
    Item(ID_ANALYZE_RESULTS, "&Analyze Inspection Results"),
    Item(ID_FIND_INDICATIONS, "F&ind Indications"),
    Separator,
    Item(ID_INSPECTION_PASS, "&Pass Inspection\tF10"),
    Item(ID_INSPECTION_FAIL, "F&ail Inspection\tF11"),
    Separator,
    Item(ID_FILL_OUT_INSPECTION_FORM, "&Fill Out Inspection Form\tF3"),
    Separator,
    Item(ID_CALIBRATION_WIZARD, "Calibration &Wizard\tF4"),
    Item(ID_TEST_PROBE_ACCELEROMETER, "&Test Probe Accelerometer"),
    End,

    Popup("&Database"),
    Item(ID_DATABASE_SEARCH, "&Search\tAlt-S"),
    Item(ID_DATABASE_TEST_REPORT, "Test &Report"),
    Separator,
    Item(ID_DATABASE_CUSTOMERS, "C&ustomers"),
    Item(ID_DATABASE_SELECTION_VALUES, "&Selection Box Values"),
    Separator,
    Item(ID_DATABASE_SETTINGS, "S&ettings"),
    Separator,
    Item(ID_BACKUP_ALL_DATA, "&Backup All Data"),
    Item(ID_RESTORE_ALL_DATA, "&Restore All Data"),
    End,

    Popup("&Help"),
    Item(ID_HELP_FINDER, "&Help Topics\tF1"),
    Item(ID_CONTEXT_HELP, "What's This? Help\tShift-F1"),
    Separator,
    Item(ID_HELP_SUPPORT_WEBSITE, "&Support Website"),
    Item(ID_HELP_DOWNLOAD_UPDATES, "&Download Updates"),
    Separator,
    Item(ID_APP_ABOUT, "&About Corvane"),
    End,
};

// The Hydro menu, inserted before Help at start-up.
constexpr MenuEntry kHydroMenu[] = {
    Popup("H&ydro"),
    Item(ID_HYDRO_DATA_ENTRY_ONLY, "&Data Entry Only"),
    Item(ID_HYDRO_DATA_ENTRY_AND_VISUAL, "D&ata Entry and Visual Inspection"),
    Item(ID_HYDRO_VISUAL_INSPECTION_ONLY, "&Visual Inspection Only"),
    Separator,
    Item(ID_HYDRO_TESTING, "&Hydro Testing"),
    Item(ID_HYDRO_CALIBRATION_DATA_ENTRY, "Hydro &Calibration Data Entry"),
    Separator,
    Item(ID_HYDRO_SPECIFICATIONS, "Specifications"),
    End,
};

// The protected menus, inserted at run time once their access code is
// given (each list is one popup, up to its End).
constexpr MenuEntry kAdvancedMenu[] = {
    Popup("Advanced"),
    Item(ID_UPDATE_CORVANE_FIRMWARE, "&Update Corvane Firmware"),
    Item(ID_UPDATE_QUILLON_FIRMWARE, "Update Quillon Firmware"),
    Separator,
    Item(ID_GET_UNIT_ON_TIME, "Get Unit &On Time"),
    Item(ID_GET_FLASH_CYCLES, "Get Number of Flash Cycles"),
    Item(ID_GET_UNIT_SERIAL_NUMBER, "Get Unit &Serial Number"),
    Item(ID_GET_CALIBRATION_DATE, "Get Calibration Date"),
    Separator,
    Popup("Test"),
    Item(ID_FREQUENCY_SWEEP_TEST, "Frequency Sweep Test"),
    Item(ID_SCAN_FREQUENCY, "Sca&n Frequency"),
    Item(ID_SET_FREQUENCY, "Set &Frequency"),
    Item(ID_FULL_AUTOCALIBRATE, "Full &Autocalibrate"),
    Item(ID_START_ACQ_THREAD, "Start Acq Thread"),
    Separator,
    Item(ID_MEASURE_PIT_DEPTH, "Measure Pit Depth"),
    Item(ID_CORROSION_GAUGE_TEST, "Corrosion Gauge Test"),
    Item(ID_TEST_QUILLON_VIDEO, "Test Quillon Video"),
    Item(ID_TEST_SCALE, "Test Scale"),
    Separator,
    Item(ID_EXPORT_CALIBRATION_SWEEP, "Export Calibration Sweep Data"),
    Item(ID_TERMINAL, "Terminal"),
    End,
    Popup("Test Accelerometer"),
    Item(ID_START_ACCELEROMETER_ACQ, "Start Accelerometer Acq\tCtrl-Alt-S"),
    Item(ID_CLEAR_ACCELEROMETER_ACQ, "Clear Accelerometer Acq\tCtrl-Alt-Q"),
    Item(ID_STOP_ACCELEROMETER_ACQ, "Stop Accelerometer Acq\tCtrl-Alt-S"),
    End,
    Popup("Capture Graph Image"),
    Item(ID_CAPTURE_IN_METAFILE, "Capture In Metafile"),
    End,
    Separator,
    Popup("Testing Mode"),
    Item(ID_TEST_MODE_NORMAL, "Normal (No test mode functions)"),
    Item(ID_TEST_MODE_PROBES, "Test Probes"),
    Item(ID_TEST_MODE_CAL_STANDARDS, "Test Calibration Standards"),
    Item(ID_TEST_MODE_MAIN_UNITS, "Test Main Units"),
    End,
    Item(ID_PRINT_CALIBRATION_CERTIFICATE, "Print Calibration Certificate"),
    Item(ID_ENABLE_PRINT_LOGGING, "Enable Print Logging"),
    End,
};

// Shipment, serial-number and calibration-programming commands under Service, with a nested Hydro
// popup. The two Ends close Hydro and then Service.
constexpr MenuEntry kServiceMenu[] = {
    Popup("Service"),
    Item(ID_SHIPMENT_ENTRY, "Shipment Entry"),
    Item(ID_SEARCH_SHIPMENTS, "Search Shipments"),
    Separator,
    Item(ID_PROGRAM_SERIAL_NUMBER, "&Program Serial Number"),
    Item(ID_PROGRAM_FLASH_CYCLES, "Program &Number of Flash Cycles"),
    Item(ID_PROGRAM_CALIBRATION_DATE, "Program Calibration Date"),
    Separator,
    Popup("Hydro"),
    Item(ID_ENABLE_HYDRO_SIMULATION, "Enable Hydro Simulation"),
    Item(ID_DUMP_HYDRO_DATA, "Dump Hydro Data"),
    End,
    End,
};

// Each row binds a key, with a set of kCtrl, kAlt and kShift flags OR-ed together, to a command
// id. Rows may share a key when their flags differ. Alt+S searches the database, Ctrl+Alt+S starts
// accelerometer capture, and Ctrl+Alt+Shift+S shows the Service menu. Several commands, such as
// File New and Cut, have two rows, so both keys send the same id.
constexpr Accelerator kAccelerators[] = {
    {kCtrl, 'N', ID_FILE_NEW},
    {0, kKeyF5, ID_FILE_NEW},
    {kCtrl, 'O', ID_FILE_OPEN},
    {kCtrl, 'S', ID_FILE_SAVE},
    {0, kKeyF8, ID_FILE_SAVE_AS},
    {kAlt, kKeyF8, ID_FILE_SAVE_TO_DATABASE},
    {kAlt, 'O', ID_FILE_OPEN_FROM_DATABASE},
    {kCtrl, 'I', ID_FILE_INFORMATION},
    {kCtrl, 'P', ID_FILE_PRINT},
    {kCtrl, 'X', ID_EDIT_CUT},
    {kShift, kKeyDelete, ID_EDIT_CUT},
    {kCtrl, 'C', ID_EDIT_COPY},
    {kCtrl, kKeyInsert, ID_EDIT_COPY},
    {kCtrl, 'V', ID_EDIT_PASTE},
    {kShift, kKeyInsert, ID_EDIT_PASTE},
    {0, kKeyF2, ID_VIEW_NEXT_VIEW},
    {kAlt, '1', ID_VIEW_OVERLAY_THREADS},
    {kAlt, '2', ID_VIEW_INDIVIDUAL_THREADS},
    {kAlt, '3', ID_VIEW_LINEAR_GRAPH},
    {kAlt, '4', ID_VIEW_LINEAR_SINGLE_ROW},
    {kAlt, '5', ID_VIEW_3D_SPIRAL},
    {kAlt, '6', ID_VIEW_IMAGES},
    {kAlt, '7', ID_VIEW_HYDRO},
    {kAlt, '8', ID_VIEW_CALIBRATION_SWEEP},
    {kAlt, '9', ID_VIEW_ACCELEROMETER_CALIBRATION},
    {0, kKeyPageUp, ID_VIEW_ZOOM_IN},
    {0, kKeyPageDown, ID_VIEW_ZOOM_OUT},
    // Home and End move the baseline in every view and pane. The window
    // with the keyboard has the key first, so a text field keeps them for
    // its cursor.
    {0, kKeyHome, ID_VIEW_BASELINE_MORE},
    {0, kKeyEnd, ID_VIEW_BASELINE_LESS},
    {0, kKeyF3, ID_FILL_OUT_INSPECTION_FORM},
    {0, kKeyF4, ID_CALIBRATION_WIZARD},
    {0, kKeyF6, ID_START_RECORDING},
    {0, kKeyF7, ID_STOP_RECORDING},
    {0, kKeyF10, ID_INSPECTION_PASS},
    {0, kKeyF11, ID_INSPECTION_FAIL},
    {kAlt, 'S', ID_DATABASE_SEARCH},
    {kAlt, 'B', ID_BACKUP_ALL_DATA},
    {0, kKeyF1, ID_HELP_FINDER},
    {kShift, kKeyF1, ID_CONTEXT_HELP},
    {kCtrl | kAlt | kShift, 'I', ID_SHOW_ADVANCED_MENU},
    {kCtrl | kAlt | kShift, 'S', ID_SHOW_SERVICE_MENU},
    {kCtrl | kAlt | kShift, 'U', ID_UPDATE_CORVANE_FIRMWARE_KEY},
    {kCtrl | kAlt, 'S', ID_START_ACCELEROMETER_ACQ},
    {kCtrl | kAlt, 'Q', ID_CLEAR_ACCELEROMETER_ACQ},
};

using P = ToolbarPictures::Picture;
// The buttons in left-to-right order. A row of id 0 and image -1 is a separator. Each image is a
// ToolbarPictures::Picture, stored as an int index.
constexpr ToolbarButton kToolbar[] = {
    {ID_FILE_NEW, P::New, "New inspection"},
    {ID_FILE_OPEN, P::Open, "Open an inspection file"},
    {ID_FILE_SAVE_AS, P::SaveAs, "Save the inspection"},
    {0, -1, nullptr},
    {ID_FILE_PRINT, P::Print, "Print"},
    {0, -1, nullptr},
    {ID_APP_ABOUT, P::About, "About Corvane"},
    {ID_CONTEXT_HELP, P::ContextHelp, "What's This? Help"},
    {0, -1, nullptr},
    {ID_START_RECORDING, P::StartRecording, "Start Recording"},
    {ID_STOP_RECORDING, P::StopRecording, "Stop Recording"},
    {ID_CALIBRATION_WIZARD, P::CalibrationWizard, "Calibration Wizard"},
    {0, -1, nullptr},
    {ID_INSPECTION_PASS, P::Pass, "Pass Inspection"},
    {ID_INSPECTION_FAIL, P::Fail, "Fail Inspection"},
    {0, -1, nullptr},
    {ID_FILL_OUT_INSPECTION_FORM, P::InspectionForm, "Fill Out Inspection Form"},
    {0, -1, nullptr},
    {ID_FILE_OPEN_FROM_DATABASE, P::OpenFromDatabase, "Open From Database"},
    {ID_DATABASE_SEARCH, P::Search, "Search"},
    {ID_BACKUP_ALL_DATA, P::Backup, "Backup All Data"},
};
} // namespace

// The tables have static storage, so the spans these functions return stay valid for the whole
// run.
std::span<const MenuEntry> MainMenu()
{
    return kMainMenu;
}

std::span<const MenuEntry> HydroMenu()
{
    return kHydroMenu;
}

std::span<const MenuEntry> AdvancedMenu()
{
    return kAdvancedMenu;
}

std::span<const MenuEntry> ServiceMenu()
{
    return kServiceMenu;
}

std::span<const Accelerator> MainAccelerators()
{
    return kAccelerators;
}

std::span<const ToolbarButton> MainToolbar()
{
    return kToolbar;
}

// A linear scan of the main menu that returns the first Item with this id, for example
// "&New\tCtrl+N or F5" for ID_FILE_NEW, with the mnemonic and key included. Entries that live only
// in the Hydro, Advanced or Service lists, and ids bound only by accelerators, give null.
const char* MenuTextOf(int id)
{
    for (const MenuEntry& entry : kMainMenu)
        if (entry.kind == MenuEntry::Kind::Item && entry.id == id)
            return entry.text;
    return nullptr;
}
} // namespace CommandTables
