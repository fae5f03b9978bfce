#include "program/DataSourceList.h"

#include "odbc/DataSources.h"

namespace DataSourceList
{
std::vector<DataSource> EnumerateDataSources()
{
    std::vector<DataSource> sources;
    for (const COdbcDataSource& source : EnumerateOdbcDataSources())
        sources.push_back({source.m_strName, source.m_strDriver});
    return sources;
}

} // namespace DataSourceList
