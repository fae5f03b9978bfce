// The inspection table on the embedded SQLite database: saving one inspection
// row as the program does (its own transaction, the new key read back),
// inserting 100 000 rows in one transaction, and listing the newest 50 of
// 100 000 rows as the inspection list asks for them (the whole table sorted
// newest first, the first 50 rows read; and the same with the database
// limiting the result to 50 rows). Beside them the baselines: the same
// listing and the same inserts through prepared sqlite3 statements on the
// same file, without ODBC and recordsets.

#include "base/MessageBox.h"
#include "database/core/DatabaseConnection.h"
#include "database/core/InspectionRecords.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
constexpr int kRows = 100000;
constexpr int kListed = 50;

std::filesystem::path BenchFolder(const char* name)
{
    const auto folder = std::filesystem::temp_directory_path() /
                        ("corvane-db-bench-" + std::to_string(getpid()) + "-" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

std::unique_ptr<CDatabaseConnection> OpenDatabase(const std::filesystem::path& folder)
{
    auto db = std::make_unique<CDatabaseConnection>();
    db->m_strBlankDatabaseFolder = CORVANE_BENCH_SHARE_DIR "/";
    db->m_readShopSetting = [](LPCTSTR) { return CString(); };
    if (!db->OpenAccessFile(CString::FromUtf8(folder.string() + "/")))
        std::abort();
    return db;
}

CInspectionRecordValues Row(int i)
{
    CInspectionRecordValues v;
    v.m_CustomerID = 1 + i % 500;
    v.m_InspectedByID = 1 + i % 7;
    v.m_CalibrationRecordID = 1;
    v.m_strSerialNumber.Format("SN%07d", i);
    v.m_strManufacturer = "Luxfer";
    v.m_InspectionDate =
        COleDateTime(2010, 1, 1, 0, 0, 0) + COleDateTimeSpan(i / 40, i % 24, i % 60, 0);
    v.m_MfgDate = COleDateTime(2000 + i % 20, 1 + i % 12, 1, 0, 0, 0);
    v.m_strComments = "Passed visual and eddy-current inspection.";
    v.m_strFilePathName.Format("/home/shop/Data/Customer %d/SN%07d.crv", i % 500, i);
    v.m_InspectionResult = 1 + i % 2;
    v.m_strVolume = "80";
    v.m_strMarket = "SCUBA";
    return v;
}

void InsertRows(CDatabaseConnection& db, int count)
{
    CInspectionRecords rows(&db);
    rows.m_strFilter = "ID = 0";
    rows.Open();
    db.BeginTrans();
    for (int i = 0; i < count; ++i)
        rows.UpdateFromDocument(Row(i));
    db.CommitTrans();
}

// One database of 100 000 rows, made when a listing benchmark first needs it
// and closed by main after every benchmark, whatever ran in which order: a
// connection must outlive every statement on it, and closing it from a
// static destructor would run after the ODBC environment may be gone.
struct FullDatabaseHolder
{
    std::filesystem::path folder;
    std::unique_ptr<CDatabaseConnection> db;
};
FullDatabaseHolder g_full;

CDatabaseConnection& FullDatabase()
{
    if (!g_full.db)
    {
        g_full.folder = BenchFolder("full");
        g_full.db = OpenDatabase(g_full.folder);
        InsertRows(*g_full.db, kRows);
    }
    return *g_full.db;
}

// The folder of that database, for the plain sqlite3 baselines on the same file.
const std::filesystem::path& FullDatabaseFolder()
{
    FullDatabase();
    return g_full.folder;
}

void CloseFullDatabase()
{
    if (!g_full.db)
        return;
    g_full.db.reset();
    std::filesystem::remove_all(g_full.folder);
}

void BM_SaveOneInspectionRow(benchmark::State& state)
{
    const auto folder = BenchFolder("single");
    auto db = OpenDatabase(folder);
    {
        // The recordset's statement ends before its connection closes.
        CInspectionRecords rows(db.get());
        rows.m_strFilter = "ID = 0";
        rows.Open();
        int i = 0;
        for (auto _ : state)
            benchmark::DoNotOptimize(rows.UpdateFromDocument(Row(i++)));
    }
    state.SetItemsProcessed(state.iterations());
    db.reset();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveOneInspectionRow)->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_Insert100000RowsInOneTransaction(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        const auto folder = BenchFolder("bulk");
        auto db = OpenDatabase(folder);
        state.ResumeTiming();
        InsertRows(*db, kRows);
        state.PauseTiming();
        db.reset();
        std::filesystem::remove_all(folder);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_Insert100000RowsInOneTransaction)->Unit(benchmark::kMillisecond)->Iterations(1);

void ListNewest(benchmark::State& state, const char* sql)
{
    CDatabaseConnection& db = FullDatabase();
    for (auto _ : state)
    {
        CInspectionRecords rows(&db);
        rows.m_strFilter = "IsDeleted = 0";
        rows.Open(CRecordset::forwardOnly, sql);
        int read = 0;
        for (; !rows.IsEOF() && read < kListed; rows.MoveNext())
            ++read;
        if (read != kListed)
            state.SkipWithError("fewer rows than listed");
        benchmark::DoNotOptimize(rows.m_ID);
    }
    state.SetItemsProcessed(state.iterations() * kListed);
}

void BM_ListNewest50Of100000(benchmark::State& state)
{
    ListNewest(state, "SELECT * FROM InspectionRecords ORDER BY InspectionDate DESC");
}
BENCHMARK(BM_ListNewest50Of100000)->Unit(benchmark::kMillisecond);

void BM_ListNewest50Of100000Limited(benchmark::State& state)
{
    ListNewest(state, "SELECT * FROM InspectionRecords ORDER BY InspectionDate DESC LIMIT 50");
}
BENCHMARK(BM_ListNewest50Of100000Limited)->Unit(benchmark::kMillisecond);
// ---- The baselines: prepared sqlite3 statements on the same file.

// The columns the recordset lists, as its statement names them.
std::string ListedColumns()
{
    CInspectionRecords rows(&FullDatabase());
    rows.m_strFilter = "ID = 0";
    rows.Open(CRecordset::forwardOnly);
    const std::string sql = rows.GetSQL().ToUtf8();
    const size_t from = sql.find(" FROM ");
    return sql.substr(7, from - 7);
}

class Sqlite
{
public:
    explicit Sqlite(const std::filesystem::path& file)
    {
        if (sqlite3_open((file / CDatabaseConnection::kDatabaseFileName).c_str(), &m_db) !=
            SQLITE_OK)
            std::abort();
    }
    ~Sqlite() { sqlite3_close(m_db); }
    Sqlite(const Sqlite&) = delete;
    Sqlite& operator=(const Sqlite&) = delete;

    sqlite3_stmt* Prepare(const std::string& sql)
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            std::abort();
        return statement;
    }
    void Execute(const char* sql) { sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }
    long long LastRowId() const { return sqlite3_last_insert_rowid(m_db); }

    // Whether the column is declared as a number.
    bool IsNumber(const std::string& column)
    {
        sqlite3_stmt* type =
            Prepare("SELECT type FROM pragma_table_info('InspectionRecords') WHERE name = '" +
                    column + "'");
        bool number = false;
        if (sqlite3_step(type) == SQLITE_ROW)
        {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(type, 0));
            number = text != nullptr && std::string(text).find("INT") != std::string::npos;
        }
        sqlite3_finalize(type);
        return number;
    }

private:
    sqlite3* m_db = nullptr;
};

void BM_Baseline_SqliteListNewest50Of100000(benchmark::State& state)
{
    FullDatabase();
    Sqlite db(FullDatabaseFolder());
    sqlite3_stmt* statement =
        db.Prepare("SELECT " + ListedColumns() +
                   " FROM InspectionRecords WHERE IsDeleted = 0 ORDER BY InspectionDate DESC");
    const int columns = sqlite3_column_count(statement);
    for (auto _ : state)
    {
        int read = 0;
        long long checksum = 0;
        for (; read < kListed && sqlite3_step(statement) == SQLITE_ROW; ++read)
        {
            // Every column read as the recordset reads it: numbers as
            // numbers, the rest as text.
            for (int c = 0; c < columns; ++c)
            {
                if (sqlite3_column_type(statement, c) == SQLITE_INTEGER)
                    checksum += sqlite3_column_int64(statement, c);
                else if (const unsigned char* text = sqlite3_column_text(statement, c))
                    checksum += text[0];
            }
        }
        sqlite3_reset(statement);
        if (read != kListed)
            state.SkipWithError("fewer rows than listed");
        benchmark::DoNotOptimize(checksum);
    }
    sqlite3_finalize(statement);
    state.SetItemsProcessed(state.iterations() * kListed);
}
BENCHMARK(BM_Baseline_SqliteListNewest50Of100000)->Unit(benchmark::kMillisecond);

void BM_Baseline_SqliteInsert100000RowsInOneTransaction(benchmark::State& state)
{
    // The same columns as the recordset writes (all but the key), bound
    // with values of their declared types.
    std::string columns = ListedColumns();
    std::vector<std::string> names;
    for (size_t start = 0; start < columns.size();)
    {
        const size_t end = std::min(columns.find(", ", start), columns.size());
        names.push_back(columns.substr(start, end - start));
        start = end + 2;
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        const auto folder = BenchFolder("bulk-sqlite");
        OpenDatabase(folder).reset();
        Sqlite db(folder);
        std::string sql = "INSERT INTO InspectionRecords (";
        std::string markers;
        std::vector<bool> numeric;
        for (const std::string& name : names)
        {
            if (name == "ID")
                continue;
            sql += (markers.empty() ? "" : ", ") + name;
            markers += markers.empty() ? "?" : ", ?";
            numeric.push_back(db.IsNumber(name));
        }
        sqlite3_stmt* insert = db.Prepare(sql + ") VALUES (" + markers + ")");
        state.ResumeTiming();
        db.Execute("BEGIN");
        for (int i = 0; i < kRows; ++i)
        {
            const CInspectionRecordValues v = Row(i);
            for (size_t c = 0; c < numeric.size(); ++c)
            {
                const int marker = static_cast<int>(c) + 1;
                if (numeric[c])
                    sqlite3_bind_int(insert, marker, v.m_CustomerID + static_cast<int>(c));
                else
                    sqlite3_bind_text(insert, marker, v.m_strFilePathName.GetString(),
                                      v.m_strFilePathName.GetLength(), SQLITE_TRANSIENT);
            }
            if (sqlite3_step(insert) != SQLITE_DONE)
                state.SkipWithError("insert failed");
            sqlite3_reset(insert);
            benchmark::DoNotOptimize(db.LastRowId());
        }
        db.Execute("COMMIT");
        state.PauseTiming();
        sqlite3_finalize(insert);
        std::filesystem::remove_all(folder);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_Baseline_SqliteInsert100000RowsInOneTransaction)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // The drivers as the build registered them; message boxes to standard error.
    setenv("ODBCSYSINI", CORVANE_BENCH_ODBC_SYSINI, 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    CloseFullDatabase();
    benchmark::Shutdown();
    return 0;
}
