#pragma once
// The command ids of the main program's menus, accelerators and toolbar.
// They keep the numbers the program has always used (the framework's
// standard commands included), so that automation clients, stored settings
// and the update rules all name a command by the same number.

namespace CommandIds
{
// The framework's standard commands.
constexpr int ID_FILE_NEW = 57600;
constexpr int ID_FILE_OPEN = 57601;
constexpr int ID_FILE_PRINT_SETUP = 57606;
constexpr int ID_FILE_PRINT = 57607;
constexpr int ID_FILE_PRINT_DIRECT = 57608;
constexpr int ID_FILE_PRINT_PREVIEW = 57609;
constexpr int ID_FILE_SEND_MAIL = 57612;
constexpr int ID_FILE_MRU_FIRST = 57616;
constexpr int ID_FILE_MRU_LAST = 57631;
constexpr int ID_FILE_MRU_COUNT = ID_FILE_MRU_LAST - ID_FILE_MRU_FIRST + 1;
constexpr int ID_EDIT_COPY = 57634;
constexpr int ID_EDIT_CUT = 57635;
constexpr int ID_EDIT_PASTE = 57637;
constexpr int ID_APP_ABOUT = 57664;
constexpr int ID_APP_EXIT = 57665;
constexpr int ID_HELP_FINDER = 57667;
constexpr int ID_CONTEXT_HELP = 57669;
constexpr int ID_HELP = 57670;
constexpr int ID_DEFAULT_HELP = 57671;
constexpr int ID_VIEW_TOOLBAR = 59392;
constexpr int ID_VIEW_STATUS_BAR = 59393;

// File.
constexpr int ID_FILE_SAVE_AS = 32801;
constexpr int ID_FILE_SAVE = 32802;
constexpr int ID_FILE_SAVE_TO_DATABASE = 32889;
constexpr int ID_FILE_OPEN_FROM_DATABASE = 32892;
constexpr int ID_FILE_PREFERENCES = 32860;
constexpr int ID_FILE_SHOP_INFORMATION = 32861;
// A command of our own: the label printer the label server prints on.
constexpr int ID_FILE_LABEL_PRINTER = 34710;
constexpr int ID_FILE_INFORMATION = 32897;

// View.
constexpr int ID_VIEW_OVERLAY_THREADS = 32810;
constexpr int ID_VIEW_INDIVIDUAL_THREADS = 32811;
constexpr int ID_VIEW_ZOOM_IN = 32812;
constexpr int ID_VIEW_ZOOM_OUT = 32813;
constexpr int ID_VIEW_BASELINE_MORE = 32826;
constexpr int ID_VIEW_BASELINE_LESS = 32827;
constexpr int ID_VIEW_LINEAR_GRAPH = 32831;
constexpr int ID_VIEW_NEXT_VIEW = 32844;
constexpr int ID_VIEW_CALIBRATION_DATA = 32845;
constexpr int ID_VIEW_INSPECTION_DATA = 32846;
constexpr int ID_VIEW_CALIBRATION_SWEEP = 32854;
constexpr int ID_VIEW_3D_SPIRAL = 32856;
constexpr int ID_VIEW_LINEAR_SINGLE_ROW = 32884;
constexpr int ID_VIEW_ACCELEROMETER_CALIBRATION = 32895;
constexpr int ID_VIEW_HYDRO = 32964;
constexpr int ID_VIEW_IMAGES = 33011;

// Inspection.
constexpr int ID_INSPECTION_PASS = 32862;
constexpr int ID_INSPECTION_FAIL = 32863;
constexpr int ID_CALIBRATION_WIZARD = 32864;
constexpr int ID_START_RECORDING = 32865;
constexpr int ID_STOP_RECORDING = 32866;
constexpr int ID_FILL_OUT_INSPECTION_FORM = 32868;
constexpr int ID_ANALYZE_RESULTS = 32878;
constexpr int ID_FIND_INDICATIONS = 32879;
constexpr int ID_TEST_PROBE_ACCELEROMETER = 32886;

// Database.
constexpr int ID_EDIT_INSPECTORS = 32885;
constexpr int ID_DATABASE_SETTINGS = 32887;
constexpr int ID_DATABASE_SEARCH = 32888;
constexpr int ID_DATABASE_CUSTOMERS = 32900;
constexpr int ID_DATABASE_SELECTION_VALUES = 32936;
constexpr int ID_DATABASE_TEST_REPORT = 32956;
constexpr int ID_BACKUP_ALL_DATA = 32981;
constexpr int ID_RESTORE_ALL_DATA = 32982;

// Help.
constexpr int ID_HELP_SUPPORT_WEBSITE = 33001;
constexpr int ID_HELP_DOWNLOAD_UPDATES = 33002;

// Hydro menu.
constexpr int ID_HYDRO_DATA_ENTRY_ONLY = 32940;
constexpr int ID_HYDRO_VISUAL_INSPECTION_ONLY = 32941;
constexpr int ID_HYDRO_TESTING = 32942;
constexpr int ID_HYDRO_DATA_ENTRY_AND_VISUAL = 32943;
constexpr int ID_HYDRO_CALIBRATION_DATA_ENTRY = 32963;
constexpr int ID_HYDRO_SPECIFICATIONS = 32979;
// The Service menu's Hydro popup.
constexpr int ID_ENABLE_HYDRO_SIMULATION = 32966;
constexpr int ID_DUMP_HYDRO_DATA = 32967;

// Advanced menu.
constexpr int ID_UPDATE_CORVANE_FIRMWARE = 32834;
constexpr int ID_UPDATE_CORVANE_FIRMWARE_KEY = 32989;
constexpr int ID_UPDATE_QUILLON_FIRMWARE = 32994;
constexpr int ID_GET_UNIT_ON_TIME = 32849;
constexpr int ID_GET_FLASH_CYCLES = 32875;
constexpr int ID_GET_UNIT_SERIAL_NUMBER = 32850;
constexpr int ID_FREQUENCY_SWEEP_TEST = 32930;
constexpr int ID_SCAN_FREQUENCY = 32833;
constexpr int ID_SET_FREQUENCY = 32832;
constexpr int ID_FULL_AUTOCALIBRATE = 32828;
constexpr int ID_START_ACQ_THREAD = 32871;
constexpr int ID_MEASURE_PIT_DEPTH = 32932;
constexpr int ID_CORROSION_GAUGE_TEST = 32938;
constexpr int ID_EXPORT_CALIBRATION_SWEEP = 32873;
constexpr int ID_TERMINAL = 32896;
constexpr int ID_START_ACCELEROMETER_ACQ = 32903;
constexpr int ID_CLEAR_ACCELEROMETER_ACQ = 32904;
constexpr int ID_STOP_ACCELEROMETER_ACQ = 32923;
constexpr int ID_CAPTURE_IN_METAFILE = 32927;
constexpr int ID_GET_CALIBRATION_DATE = 32929;
constexpr int ID_TEST_QUILLON_VIDEO = 32973;
constexpr int ID_TEST_SCALE = 32980;
constexpr int ID_PRINT_CALIBRATION_CERTIFICATE = 32910;
constexpr int ID_TEST_MODE_NORMAL = 32907;
constexpr int ID_TEST_MODE_PROBES = 32908;
constexpr int ID_TEST_MODE_MAIN_UNITS = 32909;
constexpr int ID_TEST_MODE_CAL_STANDARDS = 32931;
constexpr int ID_ENABLE_PRINT_LOGGING = 32993;

// Service menu.
constexpr int ID_SHIPMENT_ENTRY = 32933;
constexpr int ID_SEARCH_SHIPMENTS = 32934;
constexpr int ID_PROGRAM_SERIAL_NUMBER = 32852;
constexpr int ID_PROGRAM_FLASH_CYCLES = 32876;
constexpr int ID_PROGRAM_CALIBRATION_DATE = 32928;

// Hidden keys that show the protected menus.
constexpr int ID_SHOW_ADVANCED_MENU = 32851;
constexpr int ID_SHOW_SERVICE_MENU = 32853;

// Status bar panes of the live date and time.
constexpr int ID_INDICATOR_DATE = 103;
constexpr int ID_INDICATOR_TIME = 104;

// Child windows of the main view.
constexpr int IDC_DISPLAY_TABS = 40000;
constexpr int IDC_GRAPH_VIEW = 40001;
constexpr int IDC_HYDRO_VIEW = 128;

// Fields of the inspection-info pane that the inspection commands focus.
constexpr int IDC_SERIAL_NUMBER = 1001;
constexpr int IDC_SPECIFICATION = 1002;
constexpr int IDC_MANUFACTURER = 1008;
constexpr int IDC_CUSTOMER = 1033;

// wx takes window, menu and tool ids below 32767 only, and keeps 4999 to
// 5999 for its own; the windows use each larger number less this offset
// (32801 becomes 2801, 57600 becomes 27600), so every command and window
// keeps its number everywhere else. Smaller ids are used as they are.
constexpr int kWxIdLimit = 32767;
constexpr int kWxIdOffset = 30000;
constexpr int ToWxId(int id)
{
    return id >= kWxIdLimit ? id - kWxIdOffset : id;
}
constexpr int FromWxId(int wxId)
{
    return wxId + kWxIdOffset >= kWxIdLimit ? wxId + kWxIdOffset : wxId;
}
} // namespace CommandIds
