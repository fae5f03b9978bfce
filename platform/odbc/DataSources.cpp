/*
 * Lists the driver manager's data sources through SQLDataSources, the user's list and then the
 * system's, dropping any name already seen.
 */
#include "odbc/DataSources.h"

#include "odbc/OdbcHandles.h"

#include <algorithm>

std::vector<COdbcDataSource> EnumerateOdbcDataSources()
{
    std::vector<COdbcDataSource> sources;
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
        // The loop ends on SQL_NO_DATA or an error. The direction becomes SQL_FETCH_NEXT after the
        // first call, and the second list starts again with its own first-fetch direction.
        while (SQL_SUCCEEDED(SQLDataSources(environment, direction, name, sizeof name, &nameLength,
                                            driver, sizeof driver, &driverLength)))
        {
            COdbcDataSource source{CString::FromUtf8(reinterpret_cast<const char*>(name)),
                                   CString::FromUtf8(reinterpret_cast<const char*>(driver))};
            // A linear search by exact name; a system source named like a user one is dropped, so
            // the user's driver is kept.
            const bool known = std::any_of(sources.begin(), sources.end(),
                                           [&](const COdbcDataSource& s)
                                           { return s.m_strName == source.m_strName; });
            if (!known)
                sources.push_back(source);
            direction = SQL_FETCH_NEXT;
        }
    }
    return sources;
}
