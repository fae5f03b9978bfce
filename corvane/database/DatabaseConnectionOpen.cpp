// Opening CDatabaseConnection: the embedded database file or a data source,
// each followed by the schema upgrade. A connection that cannot be brought to
// the current schema is closed again.

#include "base/File.h"
#include "base/MessageBox.h"
#include "database/core/BlankDatabaseSeeds.h"
#include "database/core/DatabaseConnection.h"
#include "document/ApplicationPaths.h"
#include "odbc/DBException.h"
#include "odbc/Recordset.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
constexpr const char* kUnknownConnectionTypeMessage = "Unknown database connection type.";
constexpr const char* kFunctionsUnavailable = "'. Database functions will not be available.";

bool Exists(const CString& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(CFile::ToSystemPath(path), error);
}

// The embedded database writes its file and, beside it, its journal.
bool IsWritable(const std::string& path)
{
    const std::filesystem::path file(path);
    const std::filesystem::path folder =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    return ::access(file.c_str(), W_OK) == 0 && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

// The SQLite driver takes the path as it stands (it knows no braces), so a
// ";" in it would end the attribute: such a folder is refused plainly.
bool UsableInConnectString(const CString& path)
{
    return path.Find(';') < 0;
}

// The number of tables in the schema the connection works in.
class OwnTableCount : public CRecordset
{
public:
    OwnTableCount(CDatabase* database, bool sqlite) : CRecordset(database), m_sqlite(sqlite)
    {
        m_nDefaultType = forwardOnly;
    }
    CString GetDefaultSQL() override
    {
        if (m_sqlite)
            return "SELECT COUNT(*) AS N FROM sqlite_master WHERE type = 'table'";
        return "SELECT COUNT(*) AS N FROM information_schema.tables "
               "WHERE table_schema = current_schema()";
    }
    void DoFieldExchange(CFieldExchange* pFX) override { RFX_Long(pFX, "N", m_count); }
    long m_count = -1;

private:
    bool m_sqlite;
};

// The statements of the blank database script: comment lines skipped, each
// statement ending with the line that ends in ";".
std::vector<std::string> ScriptStatements(std::istream& script)
{
    std::vector<std::string> statements;
    std::string line;
    std::string current;
    while (std::getline(script, line))
    {
        if (line.rfind("--", 0) == 0)
            continue;
        current += line + "\n";
        if (!line.empty() && line.back() == ';')
        {
            current.erase(current.find_last_of(';'));
            statements.push_back(current);
            current.clear();
        }
    }
    return statements;
}
} // namespace

BOOL CDatabaseConnection::CreateTablesInEmptyServerDatabase(bool& created)
{
    created = false;
    if (!IsPostgreSQL() && !IsSQLite())
        return TRUE;
    {
        OwnTableCount tables(this, IsSQLite());
        if (!tables.Open(CRecordset::forwardOnly) || tables.IsEOF() || tables.m_count != 0)
            return TRUE;
    }
    const CString script = (m_strBlankDatabaseFolder.IsEmpty() ? ApplicationPaths::GetSharePath()
                                                               : m_strBlankDatabaseFolder) +
                           (IsSQLite() ? kBlankSQLiteScriptFileName : kBlankServerScriptFileName);
    std::ifstream in(CFile::ToSystemPath(script));
    const std::vector<std::string> statements = ScriptStatements(in);
    if (!in.eof() || statements.empty())
    {
        AfxMessageBox("The database of the data source is empty and the blank database script " +
                          script + " could not be read.",
                      MB_OK);
        return FALSE;
    }
    // All tables or none: a failed statement leaves the database empty.
    BeginTrans();
    try
    {
        for (const std::string& statement : statements)
            ExecuteSQL(CString(statement.c_str()));
        CommitTrans();
    }
    catch (const CDBException&)
    {
        Rollback();
        throw;
    }
    created = true;
    return TRUE;
}

void CDatabaseConnection::AddFirstDaySelectionValues()
{
    BeginTrans();
    try
    {
        CBlankDatabaseSeeds::Insert(*this);
        CommitTrans();
    }
    catch (const CDBException&)
    {
        Rollback();
        throw;
    }
}

BOOL CDatabaseConnection::OpenAndUpgrade(const CString& connect, bool copiedFromBlank)
{
    // The dialect is detected and the session set up once connected
    // (OnConnected).
    if (!OpenEx(connect, CDatabase::noOdbcDialog))
        return FALSE;
    bool created = false;
    if (!CreateTablesInEmptyServerDatabase(created) || !UpgradeSchema())
    {
        Close();
        return FALSE;
    }
    // A new database, copied from the blank file or made in an empty server
    // database, gets the lists a shop needs to enter its first hydro
    // cylinder; an existing one keeps the lists the shop made.
    if (created || copiedFromBlank)
        AddFirstDaySelectionValues();
    return TRUE;
}

BOOL CDatabaseConnection::OpenAccessFile(const CString& applicationFolder)
{
    const CString databasePath = applicationFolder + kDatabaseFileName;
    CString blankPath = applicationFolder + kBlankDatabaseFileName;
    if (!Exists(blankPath))
        blankPath = (m_strBlankDatabaseFolder.IsEmpty() ? ApplicationPaths::GetSharePath()
                                                        : m_strBlankDatabaseFolder) +
                    kBlankDatabaseFileName;

    const std::string systemPath = CFile::ToSystemPath(databasePath);
    bool copiedFromBlank = false;
    if (FILE* probe = std::fopen(systemPath.c_str(), "rb"))
        std::fclose(probe);
    else if (errno == ENOENT)
    {
        ApplicationPaths::EnsureFolder(applicationFolder);
        std::error_code error;
        // Never over an existing file, even one that appeared meanwhile.
        if (!std::filesystem::copy_file(CFile::ToSystemPath(blankPath), systemPath,
                                        std::filesystem::copy_options::none, error))
        {
            AfxMessageBox("Database " + databasePath + " does not exist and blank database " +
                              blankPath + " could not be copied.",
                          MB_OK);
            return FALSE;
        }
        // The copy takes the shipped file's mode; the user's umask decides,
        // and the program must be able to write its database.
        std::filesystem::permissions(
            systemPath, static_cast<std::filesystem::perms>(CFile::NewFileMode() | 0200),
            std::filesystem::perm_options::replace, error);
        copiedFromBlank = true;
    }
    else
    {
        AfxMessageBox("Could not open database file '" + databasePath + kFunctionsUnavailable,
                      MB_OK);
        return FALSE;
    }

    // The embedded database is an SQLite file behind its ODBC driver. A
    // driver error is reported like the data source's, and the program goes
    // on without database functions.
    if (!UsableInConnectString(databasePath))
    {
        AfxMessageBox("Could not open database file '" + databasePath + kFunctionsUnavailable,
                      MB_OK);
        return FALSE;
    }
    CString connect;
    connect.Format("ODBC;DRIVER={%s};Database=%s;Timeout=%d;FKSupport=0;StepAPI=1", kEmbeddedDriver,
                   static_cast<LPCTSTR>(CString::FromUtf8(systemPath)), m_nBusyTimeoutMs);
    SetLockFile(systemPath);
    try
    {
        if (!OpenAndUpgrade(connect, copiedFromBlank))
            return FALSE;
        if (!IsWritable(systemPath))
        {
            CString message;
            message.Format(kReadOnlyMessage, static_cast<LPCTSTR>(databasePath));
            AfxMessageBox(message, MB_ICONEXCLAMATION);
        }
        return TRUE;
    }
    catch (const CDBException& e)
    {
        Close();
        CString error;
        e.GetErrorMessage(error);
        AfxMessageBox("Could not open database '" + databasePath + "'. " + error, MB_OK);
        return FALSE;
    }
}

BOOL CDatabaseConnection::OpenDSN(const CString& dsn)
{
    try
    {
        // psqlODBC maps long binary to bytea with this attribute; other
        // drivers ignore it.
        return OpenAndUpgrade(";DSN=" + dsn + ";ByteaAsLongVarBinary=1", false) ? TRUE : FALSE;
    }
    catch (const CDBException& e)
    {
        // Never left half-open: the program runs without database functions.
        Close();
        CString error;
        e.GetErrorMessage(error);
        AfxMessageBox("Data source: '" + dsn + "'. " + error, MB_OK);
        return FALSE;
    }
}

BOOL OpenCorvaneDatabase(CDatabaseConnection& database, int connectionType, const CString& dsn,
                         const CString& applicationFolder)
{
    switch (connectionType)
    {
    case ConnectionType::kAccessFile:
        return database.OpenAccessFile(applicationFolder);
    case ConnectionType::kDataSource:
        return database.OpenDSN(dsn);
    default:
        AfxMessageBox(kUnknownConnectionTypeMessage, MB_OK);
        return FALSE;
    }
}
