#pragma once
// A fresh database of schema 1 for each test, on the engine the test program
// was built for: the embedded SQLite file copied from the shipped blank
// database of the share folder (CORVANE_SHARE_DIR), or a new database on the
// PostgreSQL server that scripts/test started (CORVANE_TEST_POSTGRES holds its
// connect attributes), reached as a data source the way a shop's server is.
// Without that server the PostgreSQL tests fail: they never pass without
// having run.

#include "base/ScriptedMessageBoxes.h"
#include "database/core/DatabaseConnection.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

// The count a "SELECT COUNT(*) AS N ..." gives on `database` (-1 for no row).
long CountRowsOf(CDatabase& database, const char* sqlCount);

class TestDatabase
{
public:
    // `emptyServer`: on PostgreSQL the database starts without any table,
    // as a shop's new server database does.
    explicit TestDatabase(bool emptyServer = false);
    ~TestDatabase();

    bool IsPostgreSQL() const { return m_postgres; }
    // Opens `connection` the way the application does (copy, upgrade).
    BOOL Open(CDatabaseConnection& connection);
    // A plain connection to the same database with no upgrade.
    void OpenRaw(CDatabase& database);
    // Runs statements on the raw database (the schema-1 state, damage).
    void Execute(const char* sql);
    long CountRows(const char* sqlCount);
    // The bytes of the embedded database file (empty for PostgreSQL).
    std::string FileBytes() const;
    // PostgreSQL: the server's host and port, and a connect string for this
    // test's database on the server at `host`:`port` (a proxy in front of
    // it).
    std::string ServerHost() const;
    int ServerPort() const;
    std::string ServerConnect(const std::string& host, int port) const;

    // Registry values of "Shop Information" the upgrade reads.
    std::map<std::string, CString> m_shopSettings;
    void Prepare(CDatabaseConnection& connection);

    std::filesystem::path m_folder;

private:
    // The SQLite file starts as the schema-1 file unless a test put one there.
    void EnsureSchema1File();

    bool m_postgres = false;
    std::string m_dsn;
    std::string m_serverAttributes;
    std::string m_databaseName;
};

CString Folder(const std::filesystem::path& path);

// The same cases build into the PostgreSQL program under names of their own,
// so that the test runner tells the two engines apart.
#ifdef CORVANE_POSTGRES_TESTS
#define DB_SUITE(name) PostgreSQL##name
#else
#define DB_SUITE(name) name
#endif
