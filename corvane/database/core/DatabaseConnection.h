#pragma once
// The program's one database connection: the embedded SQLite file or an
// ODBC data source, with its SQL dialect and the schema upgrade that every
// open runs before anything else uses the database. The application object
// owns it for its whole life; every recordset is constructed on it.
//
// How the application opens the database (the one call it needs):
//
//     CDatabaseConnection& db = m_database;   // member of the application
//     db.m_nShopID = GetProfileInt("Shop Information", "ShopID", 0);
//     if (OpenCorvaneDatabase(db, connectionType, dsn, ApplicationPaths::GetApplicationPath()))
//         WriteProfileInt("Shop Information", "ShopID", db.m_nShopID);
//
// OpenCorvaneDatabase takes the "Database" settings "ConnectionType" and
// "DSN": type 0 opens (creating it from the shipped blank database when
// missing) "corvane4.mdb" in the application folder, type 1 the data source,
// any other type shows "Unknown database connection type.". Every failure
// has been shown to the user when it returns FALSE, and the connection is
// then closed: the program goes on without database functions. After TRUE
// the schema is at 23 and m_nShopID, m_nBlankCalibrationRecordID and
// m_nBlankHydroRecordID hold the identifiers the rest of the program uses.
//
// The data source of type 1 is any ODBC data source; PostgreSQL through
// psqlODBC is the supported server. An empty database (no table in its
// schema) gets the schema-1 tables of "blankdb-postgresql.sql" (an SQLite
// file those of "blankdb-sqlite.sql") from the share folder first, as a missing embedded file is
// copied from the blank one; a database holding any table is left to the upgrade alone.

#include "database/core/ConnectionType.h"
#include "database/core/SqlDialect.h"
#include "odbc/Database.h"

#include <functional>
#include <optional>

class CDatabaseConnection : public CDatabase
{
public:
    static constexpr int kSchemaVersion = 23;
    static constexpr const char* kDatabaseFileName = "corvane4.mdb";
    static constexpr const char* kBlankDatabaseFileName = "blankdb.mdb";
    // The schema-1 tables of an empty PostgreSQL database.
    static constexpr const char* kBlankServerScriptFileName = "blankdb-postgresql.sql";
    // The same for an empty SQLite file reached as a data source.
    static constexpr const char* kBlankSQLiteScriptFileName = "blankdb-sqlite.sql";
    // The ODBC driver of the embedded database file.
    static constexpr const char* kEmbeddedDriver = "SQLite3";
    // Said at start when the embedded database (or its folder, where the
    // database keeps its journal) cannot be written; with the path.
    static constexpr const char* kReadOnlyMessage =
        "The database '%s' is read-only. Inspections can be looked up and opened, but nothing "
        "can be saved to the database until it can be written again.";
    // The notices of steps 5 (before and after the inspector repair) and 10.
    static constexpr const char* kFixingInspectorsMessage =
        "Corvane will now fix InspectedByID field in the database. This might take a minute. "
        "Please do not interrupt this process. There will be another notification once the "
        "update is done.";
    static constexpr const char* kInspectorsFixedMessage =
        "InspectedByID field in the database has been fixed.";
    static constexpr const char* kReenterRINMessage =
        "Please re-enter the DOT RIN number under File->Shop Information->Edit if your facility "
        "has a RIN number.";
    static constexpr const char* kPasswordNotStoredMessage =
        "The delete password could not be stored in the database.";

    CDatabaseConnection();
    ~CDatabaseConnection() override;

    // Opens "corvane4.mdb" in `applicationFolder` (ending in a separator),
    // copying it from "blankdb.mdb" (of that folder, else of the share
    // folder) when missing, then detects the dialect and upgrades the schema.
    // A file that opens but cannot be written is open for reading, after
    // kReadOnlyMessage.
    BOOL OpenAccessFile(const CString& applicationFolder);
    // Opens the ODBC data source `dsn`, detects the dialect, upgrades.
    BOOL OpenDSN(const CString& dsn);
    // Sets m_nDialect from the DBMS name: "ACCESS" 0, "MICROSOFT SQL SERVER"
    // 1, "SQLITE" 2, "POSTGRESQL" 3 (trimmed, upper case); false (dialect
    // unchanged) for any other name or without a connection.
    bool DetectDBMS();
    // Sets the dialect as DetectDBMS does for `name`.
    bool DetectDBMSFromName(CString name);

    // The schema upgrade (DatabaseConnectionUpgrade.cpp).
    BOOL UpgradeSchema();
    BOOL SetSchemaVersion(int version);
    // Settings row `index` (1 to 3) as an integer.
    BOOL GetSettingInt(int index, int& value);
    BOOL FixInspectorIDs();
    BOOL RecomputeHydroPercentages();
    void CreateBlankCalibrationRecord();
    void EnsureBlankHydroRecordTester(int blankHydroRecordID);
    void AssignNoneTesterToHydroRecords();
    void AssignDefaultShop();
    // The stored schema number (any value, a negative one included), or none
    // when the Version table has no row.
    std::optional<int> ReadSchemaVersion();

    // The statement of the new key, for this connection's dialect.
    CString GetIdentityQuery() const { return SqlDialect::IdentityQuery(m_nDialect); }
    bool IsSQLite() const { return m_nDialect == SqlDialect::kSQLite; }
    bool IsPostgreSQL() const { return m_nDialect == SqlDialect::kPostgreSQL; }

    // 0 Access, 1 SQL Server, 2 SQLite, 3 PostgreSQL.
    int m_nDialect = SqlDialect::kAccess;
    // The identifiers the application keeps beside the connection: set
    // m_nShopID from the registry before opening; the open fills all three.
    int m_nShopID = 0;
    int m_nBlankCalibrationRecordID = 0;
    int m_nBlankHydroRecordID = 0;
    // Reads a value of the registry section "Shop Information" for the first
    // shop row (the application's profile by default).
    std::function<CString(LPCTSTR entry)> m_readShopSetting;
    // Where the shipped blank database is looked for when the application
    // folder has none; the share folder when empty.
    CString m_strBlankDatabaseFolder;
    // How long a statement on the embedded file waits for another program's
    // lock before it fails (milliseconds).
    int m_nBusyTimeoutMs = kDefaultTimeoutSeconds * 1000;

    // The time-out of one database step the user sets in Database Settings
    // ("Database", "Timeout", seconds): how long a server may take to answer,
    // and how long the embedded database waits for another program's lock.
    static constexpr int kDefaultTimeoutSeconds = 10;
    static constexpr int kMinTimeoutSeconds = 2;
    static constexpr int kMaxTimeoutSeconds = 300;
    void SetStepTimeout(int seconds);

protected:
    void OnConnected() override;

private:
    // `copiedFromBlank`: the embedded file was just copied from the blank one.
    BOOL OpenAndUpgrade(const CString& connect, bool copiedFromBlank);
    // Runs the blank server script in an empty PostgreSQL database (setting
    // `created`); FALSE (shown) when the script cannot be read. Throws the
    // database's errors.
    BOOL CreateTablesInEmptyServerDatabase(bool& created);
    // The selection values a new database holds beyond the schema's own, all
    // or none.
    void AddFirstDaySelectionValues();
    BOOL RunUpgradeStep(int step);
    // Runs `work` and writes version `step` + 1 in one transaction; database
    // errors are thrown after the rollback.
    BOOL RunInStepTransaction(int step, const std::function<void()>& work);
    void RunStepAction(int kind, const char* sql);
    void AddShopFromRegistry();
    void SeedSelectionValues();
    void CreateBlankHydroRecord();
    void HashClearDeletePassword();
};

// Opens the database the "Database" settings choose (see above).
BOOL OpenCorvaneDatabase(CDatabaseConnection& database, int connectionType, const CString& dsn,
                         const CString& applicationFolder);

// The registry's one shop line "City, State; Zip" split into its parts: up
// to the first ";" or "," the city, then up to the next one the state, the
// rest the zip code; each trimmed. Without a separator the city is empty
// and the line is split again for state and zip code.
void SplitCityStateZip(const CString& line, CString& city, CString& state, CString& zip);
