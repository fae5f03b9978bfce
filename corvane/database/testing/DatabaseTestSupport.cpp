/*
 * Gives each test its own database. For SQLite this is a file copied from the shipped blank
 * database into a fresh temporary folder. When CORVANE_TEST_ENGINE is postgres it is a new server
 * database with its own data source file, filled from the blank PostgreSQL script unless an empty
 * server is asked for. Open connects the program's connection; OpenRaw, Execute and CountRows
 * reach the same data through a plain connection.
 */
#include "database/testing/DatabaseTestSupport.h"

#include "odbc/DBException.h"
#include "odbc/Recordset.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace
{
// Numbers each TestDatabase of this process from 1; with the process id, this keeps folders and
// database names apart across tests and concurrent processes.
std::atomic<int> g_counter{0};
// The shipped blank database: the schema-1 tables, which the upgrade takes
// from there.
constexpr const char* kSchema1FileName = CDatabaseConnection::kBlankDatabaseFileName;

std::string ReadWholeFileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Runs whatever m_sql holds and binds one long column named N, so a count query must name its
// result N.
class CountQuery : public CRecordset
{
public:
    explicit CountQuery(CDatabase* db) : CRecordset(db) { m_nDefaultType = forwardOnly; }
    CString GetDefaultSQL() override { return m_sql; }
    void DoFieldExchange(CFieldExchange* pFX) override { RFX_Long(pFX, "N", m_count); }
    CString m_sql;
    int m_count = 0;
};

// The statements of a script, split at the semicolons that end lines.
std::vector<std::string> Statements(const std::string& script)
{
    std::vector<std::string> out;
    std::istringstream in(script);
    std::string line;
    std::string current;
    while (std::getline(in, line))
    {
        // Only whole lines starting with "--" are dropped; a comment after code stays in the
        // statement.
        if (line.rfind("--", 0) == 0)
            continue;
        current += line + "\n";
        // Only a line whose last character is a semicolon ends a statement, so a semicolon inside
        // a line never splits it; text after the last such line is dropped.
        if (!line.empty() && line.back() == ';')
        {
            // Erases the semicolon and the newline after it, so "CREATE TABLE T (x INT);" is kept
            // as "CREATE TABLE T (x INT)".
            current.erase(current.find_last_of(';'));
            out.push_back(current);
            current.clear();
        }
    }
    return out;
}
} // namespace

CString Folder(const std::filesystem::path& path)
{
    return CString::FromUtf8(path.string() + "/");
}

TestDatabase::TestDatabase(bool emptyServer)
{
    const char* engine = std::getenv("CORVANE_TEST_ENGINE");
    m_postgres = engine && std::string(engine) == "postgres";
    const int number = ++g_counter;
    m_folder = std::filesystem::temp_directory_path() /
               ("corvane-db-" + std::to_string(getpid()) + "-" + std::to_string(number));
    // Clears whatever an earlier run with the same process id and number left there.
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
    // Prepare serves these values to the connection; they include a semicolon, quotes, an
    // ampersand, an empty entry and padded spaces.
    m_shopSettings = {{"ShopName", "Dive & Test; \"Shop\""},
                      {"ShopAddress1", "1 Harbour Rd"},
                      {"ShopAddress2", ""},
                      {"ShopCityStateZip", " Port Town , ST ; 12345 "},
                      {"ShopPhoneNumber", "555-0100"},
                      {"ShopEMail", "shop@example.com"}};
    if (!m_postgres)
        return;

    const char* server = std::getenv("CORVANE_TEST_POSTGRES");
    if (!server || !*server)
    {
        ADD_FAILURE() << "CORVANE_TEST_POSTGRES is not set: the PostgreSQL tests need the server "
                         "scripts/test starts";
        throw std::runtime_error("no PostgreSQL server");
    }
    m_serverAttributes = server;
    m_databaseName = "corvane_test_" + std::to_string(getpid()) + "_" + std::to_string(number);
    {
        CDatabase admin;
        admin.OpenEx(CString(("DRIVER={PostgreSQL ANSI};" + m_serverAttributes).c_str()));
        // Dropped first so that a database of the same name, left by a run that did not clean up,
        // does not make CREATE fail.
        admin.ExecuteSQL(CString(("DROP DATABASE IF EXISTS " + m_databaseName).c_str()));
        admin.ExecuteSQL(CString(("CREATE DATABASE " + m_databaseName).c_str()));
    }
    // The data source of this test, in a user data source file of its own.
    m_dsn = m_databaseName;
    std::string attributes = m_serverAttributes;
    std::ofstream ini(m_folder / "odbc.ini");
    ini << "[" << m_dsn << "]\nDriver=PostgreSQL ANSI\n";
    std::istringstream parts(attributes);
    std::string part;
    // Copies every server attribute but Database=, then names this test's database:
    // "Servername=h;Port=5433;Database=postgres" gives Servername=h, Port=5433 and
    // Database=corvane_test_<pid>_<n>.
    while (std::getline(parts, part, ';'))
        if (!part.empty() && part.rfind("Database=", 0) != 0)
            ini << part << "\n";
    ini << "Database=" << m_databaseName << "\n";
    ini.close();
    // This is process-wide and overwritten, so the driver manager reads the data source file of
    // the last TestDatabase built.
    setenv("ODBCINI", (m_folder / "odbc.ini").c_str(), 1);
    if (emptyServer)
        return;

    CDatabase raw;
    OpenRaw(raw);
    const char* share = std::getenv("CORVANE_SHARE_DIR");
    // With CORVANE_SHARE_DIR unset, the script is looked for relative to the working directory.
    const std::string script =
        ReadWholeFileText(std::filesystem::path(share ? share : "") / "blankdb-postgresql.sql");
    for (const std::string& statement : Statements(script))
        raw.ExecuteSQL(CString(statement.c_str()));
}

TestDatabase::~TestDatabase()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
    if (!m_postgres || m_databaseName.empty())
        return;
    // A failed drop is swallowed so no exception leaves the destructor.
    try
    {
        CDatabase admin;
        admin.OpenEx(CString(("DRIVER={PostgreSQL ANSI};" + m_serverAttributes).c_str()));
        admin.ExecuteSQL(CString(("DROP DATABASE IF EXISTS " + m_databaseName).c_str()));
    }
    catch (const CDBException&)
    {
    }
}

void TestDatabase::Prepare(CDatabaseConnection& connection)
{
    // The lambda captures this, so the connection must not read a shop setting after this
    // TestDatabase is gone; an entry missing from the map reads as an empty string.
    connection.m_readShopSetting = [this](LPCTSTR entry)
    {
        const auto found = m_shopSettings.find(entry);
        return found == m_shopSettings.end() ? CString() : found->second;
    };
}

BOOL TestDatabase::Open(CDatabaseConnection& connection)
{
    Prepare(connection);
    if (m_postgres)
        return connection.OpenDSN(CString(m_dsn.c_str()));
    EnsureSchema1File();
    return connection.OpenAccessFile(Folder(m_folder));
}

void TestDatabase::EnsureSchema1File()
{
    const std::filesystem::path file = m_folder / CDatabaseConnection::kDatabaseFileName;
    // An existing file is kept, so data written by an earlier Open or OpenRaw in the same test
    // stays.
    if (std::filesystem::exists(file))
        return;
    const char* share = std::getenv("CORVANE_SHARE_DIR");
    std::filesystem::copy_file(std::filesystem::path(share ? share : "") / kSchema1FileName, file);
}

void TestDatabase::OpenRaw(CDatabase& database)
{
    if (m_postgres)
    {
        database.OpenEx(CString(("DSN=" + m_dsn + ";ByteaAsLongVarBinary=1").c_str()));
        return;
    }
    EnsureSchema1File();
    const std::filesystem::path file = m_folder / CDatabaseConnection::kDatabaseFileName;
    database.OpenEx(CString(("DRIVER={SQLite3};Timeout=2000;Database=" + file.string()).c_str()));
}

void TestDatabase::Execute(const char* sql)
{
    CDatabase raw;
    OpenRaw(raw);
    raw.ExecuteSQL(sql);
}

long TestDatabase::CountRows(const char* sqlCount)
{
    CDatabase raw;
    OpenRaw(raw);
    return CountRowsOf(raw, sqlCount);
}

long CountRowsOf(CDatabase& database, const char* sqlCount)
{
    CountQuery query(&database);
    query.m_sql = sqlCount;
    query.Open();
    // Answers -1 when the query returns no row, otherwise the N of the first row, as from "SELECT
    // COUNT(*) AS N FROM Settings".
    return query.IsEOF() ? -1 : query.m_count;
}

std::string TestDatabase::FileBytes() const
{
    if (m_postgres)
        return std::string();
    return ReadWholeFileText(m_folder / CDatabaseConnection::kDatabaseFileName);
}

namespace
{
// Answers the value of the first name=value part, matched with case: Port in
// "Servername=h;Port=5433" gives "5433", and a missing name gives an empty string.
std::string Attribute(const std::string& attributes, const std::string& name)
{
    std::istringstream parts(attributes);
    std::string part;
    while (std::getline(parts, part, ';'))
        if (part.rfind(name + "=", 0) == 0)
            return part.substr(name.size() + 1);
    return std::string();
}
} // namespace

std::string TestDatabase::ServerHost() const
{
    return Attribute(m_serverAttributes, "Servername");
}

int TestDatabase::ServerPort() const
{
    const std::string port = Attribute(m_serverAttributes, "Port");
    // A missing Port means the PostgreSQL default 5432; a non-numeric one makes stoi throw.
    return port.empty() ? 5432 : std::stoi(port);
}

std::string TestDatabase::ServerConnect(const std::string& host, int port) const
{
    // Reaches the same test database with the same credentials at another host and port.
    return "DRIVER={PostgreSQL ANSI};Servername=" + host + ";Port=" + std::to_string(port) +
           ";Username=" + Attribute(m_serverAttributes, "Username") +
           ";Password=" + Attribute(m_serverAttributes, "Password") +
           ";Database=" + m_databaseName + ";ByteaAsLongVarBinary=1";
}
