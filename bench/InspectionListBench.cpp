// The inspection list over 100 000 inspections with their customers,
// inspectors, shop, calibration and hydro records on the embedded SQLite
// database: the time from opening the list to its first painted screen
// (count, query, column fitting and the paint of the visible rows; goal
// within 100 ms), and the CSV and Excel exports of every row, beside
// `sqlite3 -csv` writing the same query's rows from the same file.

#include "base/MessageBox.h"
#include "database/core/DatabaseConnection.h"
#include "gdi/ImageDC.h"
#include "grid/GridSheet.h"
#include "inspectionlist/InspectionList.h"
#include "inspectionlist/InspectionRecordQuery.h"
#include "registry/WinApp.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

namespace
{
constexpr int kRows = 100000;
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;

// Shared state for every benchmark in the run. Database() builds it once, on first use, and each
// later benchmark reuses the same file, settings and query. main closes the connection and removes
// the folder after all runs.
struct Bench
{
    std::filesystem::path folder;
    std::unique_ptr<CDatabaseConnection> db;
    std::unique_ptr<CWinApp> settings;
    std::unique_ptr<CInspectionRecordQuery> query;
};
Bench g_bench;

// Runs one statement without a row callback. On any failure it prints the statement and SQLite's
// message, then aborts the whole binary, so a schema mismatch stops the run before anything is
// timed.
void Exec(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK)
    {
        std::fprintf(stderr, "%s\n%s\n", sql, error ? error : "");
        std::abort();
    }
}

// The rows are written straight through sqlite3 (in the text form the ODBC
// driver stores), which makes the file in a second instead of minutes.
void Fill(const std::filesystem::path& file)
{
    // The file already holds the blank database's tables, because OpenAccessFile created it just
    // before this call, so the statements below only add rows.
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK)
        std::abort();
    // One transaction around all four inserts, so they commit together once rather than each
    // committing on its own.
    Exec(db, "BEGIN");
    // The recursive CTE n yields i = 1..500. The inspection records later take CustomerID = 1 + i
    // % 500, which also ranges over 1..500: i = 499 gives 500 and i = 500 gives 1.
    Exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
             "INSERT INTO Customers (Name, Address, City, State, ZipCode, Phone, IsDeleted) "
             "SELECT 'Customer ' || i, i || ' Harbour Road', 'Port Town', 'ST', '12345', "
             "'555-0100', 0 FROM n");
    Exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 7) "
             "INSERT INTO Inspectors (Name, IsDeleted, PSIInspectorNumber) "
             "SELECT 'Inspector ' || i, 0, 'P' || i FROM n");
    // TestDate moves one day every 40 rows by integer division: i = 39 adds 0 days and i = 40 adds
    // 1. TestedByID cycles 1..7, the same range as the seven inspectors.
    Exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
             "INSERT INTO HydroRecords (TestDate, TestedByID, ActualPressure, REE, "
             "DispositionCode, CodePlus, CodeStar) SELECT datetime('2010-01-01', '+' || (i / 40) "
             "|| ' days'), 1 + i % 7, 5000 + i % 100, 0, 'PA', i % 2, 0 FROM n");
    // HydroRecordID is MAX(ID) - 100000 + i. This pairs record i with the i-th hydro row inserted
    // above when those IDs run consecutively: with a maximum of 100000, i = 1 gives 1.
    // InspectionDate takes the same 40-per-day step plus i % 24 hours.
    Exec(db,
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
         "INSERT INTO InspectionRecords (CustomerID, InspectedByID, CalibrationRecordID, "
         "SerialNumber, Manufacturer, LastHydroDate, MfgDate, InspectionResult, InspectionDate, "
         "Comments, IsDeleted, DataFileID, ShopID, HydroRecordID, VisualInspectionResult) "
         "SELECT 1 + i % 500, 1 + i % 7, 1, printf('SN%07d', i), 'Luxfer', "
         "datetime('2008-01-01', '+' || (i % 1000) || ' days'), datetime('2000-01-01', '+' || (i "
         "% 7000) || ' days'), i % 3, datetime('2010-01-01', '+' || (i / 40) || ' days', '+' || "
         "(i % 24) || ' hours'), 'Passed visual and eddy-current inspection.', 0, 0, 1, "
         "(SELECT MAX(ID) FROM HydroRecords) - 100000 + i, i % 5 FROM n");
    Exec(db, "COMMIT");
    sqlite3_close(db);
}

CDatabaseConnection& Database()
{
    if (!g_bench.db)
    {
        // The process id in the name keeps parallel runs apart. Any folder left by an earlier
        // process with the same id is cleared first.
        g_bench.folder = std::filesystem::temp_directory_path() /
                         ("corvane-inlist-bench-" + std::to_string(getpid()));
        std::filesystem::remove_all(g_bench.folder);
        std::filesystem::create_directories(g_bench.folder);
        // Anything that finds its configuration folder through XDG_CONFIG_HOME is kept inside the
        // folder that main removes.
        setenv("XDG_CONFIG_HOME", g_bench.folder.c_str(), 1);
        g_bench.db = std::make_unique<CDatabaseConnection>();
        g_bench.db->m_strBlankDatabaseFolder = CORVANE_BENCH_SHARE_DIR "/";
        g_bench.db->m_readShopSetting = [](LPCTSTR) { return CString(); };
        const CString folder = CString::FromUtf8(g_bench.folder.string() + "/");
        if (!g_bench.db->OpenAccessFile(folder))
            std::abort();
        // The connection is closed while a separate sqlite3 handle writes the rows. It is then
        // opened again, so it works on the filled file.
        g_bench.db->Close();
        Fill(g_bench.folder / CDatabaseConnection::kDatabaseFileName);
        if (!g_bench.db->OpenAccessFile(folder))
            std::abort();
        g_bench.settings = std::make_unique<CWinApp>("Corvane");
        g_bench.settings->SetRegistryKey("ZEM");
        g_bench.query = std::make_unique<CInspectionRecordQuery>();
    }
    return *g_bench.db;
}

// Database() is called before the query and settings pointers are read, because that call is what
// creates them on first use.
InspectionListContext Context()
{
    InspectionListContext context;
    context.database = &Database();
    context.query = g_bench.query.get();
    context.settings = g_bench.settings.get();
    context.applicationPath = CString::FromUtf8(g_bench.folder.string() + "/");
    return context;
}

// What the window does when it opens: set-up, a screen's size, the query,
// then the paint of the rows in view.
void OpenAndPaint(CInspectionList& list, CImageDC& screen)
{
    // The order matters. Columns are loaded before the grid is attached and sized, and Start runs
    // the query. The sheet's area, read afterwards, gives the rectangle of rows in view to paint.
    list.LoadInitialColumns();
    list.Grid().OnAttached(nullptr);
    list.Grid().SetClientSize(kScreenWidth, kScreenHeight);
    list.Start();
    const CGridSheet& sheet = *list.Grid().GetSheet();
    list.Grid().PaintArea(&screen, CRect(0, 0, sheet.m_areaWidth, sheet.m_areaHeight));
}

void BM_OpenListToFirstPaintedScreen(benchmark::State& state)
{
    const InspectionListContext context = Context();
    CImageDC screen(kScreenWidth, kScreenHeight);
    for (auto _ : state)
    {
        // A new list each iteration, so every iteration pays the full open. A row count other than
        // kRows fails the run rather than reporting a flattering time.
        CInspectionList list(context);
        OpenAndPaint(list, screen);
        if (list.m_nRecordCount != kRows)
            state.SkipWithError("the list does not hold every row");
        benchmark::DoNotOptimize(list.Grid().GetNumberRows());
    }
}
BENCHMARK(BM_OpenListToFirstPaintedScreen)->Unit(benchmark::kMillisecond);

void Export(benchmark::State& state, bool excel)
{
    const InspectionListContext context = Context();
    CImageDC screen(kScreenWidth, kScreenHeight);
    const std::filesystem::path file = g_bench.folder / (excel ? "list.xlsx" : "list.csv");
    for (auto _ : state)
    {
        // Building and painting the list is outside the timing, and so is destroying it below.
        // Only the export call and the row check are measured.
        state.PauseTiming();
        auto list = std::make_unique<CInspectionList>(context);
        OpenAndPaint(*list, screen);
        state.ResumeTiming();
        CString error;
        // Every iteration overwrites the same file. Its size after the loop gives the MB counter.
        const CString path = CString::FromUtf8(file.string());
        if (!(excel ? list->ExportExcel(path, error) : list->ExportCsv(path, error)))
            state.SkipWithError(error.GetString());
        if (list->Grid().GetNumberRows() != kRows)
            state.SkipWithError("not every row was exported");
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
    }
    // Rows per second: for example, 2 iterations report 200000 items over the measured time.
    state.SetItemsProcessed(state.iterations() * kRows);
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
}

void BM_ExportCsvAllRows(benchmark::State& state)
{
    Export(state, false);
}
BENCHMARK(BM_ExportCsvAllRows)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ExportExcelAllRows(benchmark::State& state)
{
    Export(state, true);
}
BENCHMARK(BM_ExportExcelAllRows)->Unit(benchmark::kMillisecond)->Iterations(2);

// The baseline: the sqlite3 shell writing the same query's rows as CSV.
void BM_Baseline_Sqlite3Csv(benchmark::State& state)
{
    // One list is opened outside the timing only to obtain m_strSQL, the query it ran. sqlite3
    // then writes exactly those rows.
    const InspectionListContext context = Context();
    CInspectionList list(context);
    CImageDC screen(kScreenWidth, kScreenHeight);
    OpenAndPaint(list, screen);
    const std::string sql = list.m_strSQL.ToUtf8();
    const std::filesystem::path out = g_bench.folder / "sqlite3.csv";
    // Paths sit in single quotes and the SQL in double quotes for the shell. Each timed iteration
    // includes starting the sqlite3 process.
    const std::string command = "sqlite3 -csv -header '" +
                                (g_bench.folder / CDatabaseConnection::kDatabaseFileName).string() +
                                "' \"" + sql + "\" > '" + out.string() + "'";
    for (auto _ : state)
    {
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("sqlite3 failed");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(out)) / 1e6;
}
BENCHMARK(BM_Baseline_Sqlite3Csv)->Unit(benchmark::kMillisecond)->Iterations(2);
} // namespace

int main(int argc, char** argv)
{
    // The last argument 0 lets an ODBCSYSINI already in the environment win over the built-in
    // path.
    setenv("ODBCSYSINI", CORVANE_BENCH_ODBC_SYSINI, 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // g_bench.db is set only if some benchmark ran Database(). The connection is reset before the
    // folder holding its file is removed.
    if (g_bench.db)
    {
        g_bench.db.reset();
        std::filesystem::remove_all(g_bench.folder);
    }
    benchmark::Shutdown();
    return 0;
}
