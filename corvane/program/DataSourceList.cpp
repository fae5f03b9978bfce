#include "program/DataSourceList.h"

#include "odbc/DBException.h"
#include "odbc/DataSources.h"
#include "odbc/Database.h"

namespace DataSourceList
{
std::vector<DataSource> EnumerateDataSources()
{
    std::vector<DataSource> sources;
    for (const COdbcDataSource& source : EnumerateOdbcDataSources())
        sources.push_back({source.m_strName, source.m_strDriver});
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
