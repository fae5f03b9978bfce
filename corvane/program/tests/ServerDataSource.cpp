/*
 * Gives each test process a fresh PostgreSQL database of its own and a user data source that
 * reaches it. The constructor reads the server's connect attributes from CORVANE_TEST_POSTGRES,
 * connects through the PostgreSQL ANSI driver to drop and create a database named after the
 * process id, then writes odbc.ini in `folder` and points ODBCINI at it. Count opens that data
 * source by name and reads one number, and the destructor drops the database again. Every failure
 * is kept as text in m_error instead of being thrown.
 */
#include "program/tests/ServerDataSource.h"

#include "odbc/DBException.h"
#include "odbc/Database.h"
#include "odbc/Recordset.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace
{
// Reads a single long into m_count through the field named N, running whatever statement m_sql
// holds.
class CountQuery : public CRecordset
{
public:
    explicit CountQuery(CDatabase* db) : CRecordset(db) { m_nDefaultType = forwardOnly; }
    CString GetDefaultSQL() override { return m_sql; }
    void DoFieldExchange(CFieldExchange* pFX) override { RFX_Long(pFX, "N", m_count); }
    CString m_sql;
    long m_count = 0;
};

// The attributes are passed on unchanged after the driver name.
std::string DriverConnect(const std::string& attributes)
{
    return "DRIVER={PostgreSQL ANSI};" + attributes;
}

std::string Describe(const CDBException& e)
{
    CString text;
    e.GetErrorMessage(text);
    return text.ToUtf8();
}
} // namespace

ServerDataSource::ServerDataSource(const std::string& folder)
{
    const char* server = std::getenv("CORVANE_TEST_POSTGRES");
    if (server == nullptr || *server == '\0')
    {
        m_error =
            "CORVANE_TEST_POSTGRES is not set: this test needs the server scripts/test starts";
        return;
    }
    m_serverAttributes = server;
    // The process id keeps test processes that run at the same time from sharing a database.
    m_name = "corvane_switch_" + std::to_string(::getpid());
    try
    {
        CDatabase admin;
        admin.OpenEx(CString(DriverConnect(m_serverAttributes).c_str()));
        // Dropping first clears any database left under the same name by an earlier process.
        admin.ExecuteSQL(CString(("DROP DATABASE IF EXISTS " + m_name).c_str()));
        admin.ExecuteSQL(CString(("CREATE DATABASE " + m_name).c_str()));
    }
    catch (const CDBException& e)
    {
        // m_name stays set here, so the destructor still tries its DROP ... IF EXISTS.
        m_error = "the test database could not be made: " + Describe(e);
        return;
    }

    // The data source names the server and the new database.
    std::ofstream ini(folder + "/odbc.ini");
    ini << "[" << m_name << "]\nDriver=PostgreSQL ANSI\n";
    std::istringstream parts(m_serverAttributes);
    std::string part;
    // Splits the attributes at ';' and copies each non-empty one except any beginning with
    // "Database=", so the new database replaces it. For example, "Server=h;Database=postgres;"
    // gives the lines Server=h and Database=corvane_switch_<pid>.
    while (std::getline(parts, part, ';'))
        if (!part.empty() && part.rfind("Database=", 0) != 0)
            ini << part << "\n";
    ini << "Database=" << m_name << "\n";
    ini.close();
    ::setenv("ODBCINI", (folder + "/odbc.ini").c_str(), 1);
}

ServerDataSource::~ServerDataSource()
{
    // Nothing was created when the environment variable was missing, so there is nothing to drop.
    if (m_name.empty() || m_serverAttributes.empty())
        return;
    try
    {
        CDatabase admin;
        admin.OpenEx(CString(DriverConnect(m_serverAttributes).c_str()));
        admin.ExecuteSQL(CString(("DROP DATABASE IF EXISTS " + m_name).c_str()));
    }
    catch (const CDBException&)
    {
    }
}

long ServerDataSource::Count(const std::string& sql)
{
    try
    {
        CDatabase database;
        // DSN=<m_name> names the section header written into odbc.ini.
        database.OpenEx(CString(("DSN=" + m_name).c_str()));
        CountQuery query(&database);
        query.m_sql = sql.c_str();
        query.Open();
        return query.IsEOF() ? -1 : query.m_count;
    }
    catch (const CDBException& e)
    {
        // Storing the message makes IsReady() false from here on.
        m_error = Describe(e);
        return -1;
    }
}
