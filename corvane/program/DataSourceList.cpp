#include "program/DataSourceList.h"

#include "odbc/DBException.h"
#include "odbc/Database.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>

namespace DataSourceList
{
std::vector<DataSource> EnumerateDataSources()
{
    std::vector<DataSource> sources;
    SQLHENV environment = AfxGetOdbcEnvironment();
    if (environment == SQL_NULL_HENV)
        return sources;
    // Each direction walks one list: the user's first, then the system's.
    for (SQLUSMALLINT direction : {SQL_FETCH_FIRST_USER, SQL_FETCH_FIRST_SYSTEM})
    {
        SQLCHAR name[SQL_MAX_DSN_LENGTH + 1] = {};
        SQLCHAR driver[512] = {};
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT driverLength = 0;
        while (SQL_SUCCEEDED(SQLDataSources(environment, direction, name, sizeof name, &nameLength,
                                            driver, sizeof driver, &driverLength)))
        {
            DataSource source{CString::FromUtf8(reinterpret_cast<const char*>(name)),
                              CString::FromUtf8(reinterpret_cast<const char*>(driver))};
            const bool known =
                std::any_of(sources.begin(), sources.end(),
                            [&](const DataSource& s) { return s.m_strName == source.m_strName; });
            if (!known)
                sources.push_back(source);
            direction = SQL_FETCH_NEXT;
        }
    }
    return sources;
}

bool TestDataSource(const CString& dsn, int timeoutSeconds, CString& error)
{
    try
    {
        CDatabase database;
        database.SetTimeout(timeoutSeconds);
        database.OpenEx("DSN=" + dsn + ";");
        database.Close();
        return true;
    }
    catch (const CDBException& e)
    {
        e.GetErrorMessage(error);
        return false;
    }
}

} // namespace DataSourceList
