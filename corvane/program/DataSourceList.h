#pragma once
// The ODBC data sources the database settings offer: the user's and the
// system's (unixODBC has no connect prompt to pick one from), and a trial
// connection to one.

#include "base/String.h"

#include <vector>

namespace DataSourceList
{
struct DataSource
{
    CString m_strName;
    CString m_strDriver; // the driver's description
};

// The user's data sources, then the system's ones not named the same.
std::vector<DataSource> EnumerateDataSources();
// Connects to the data source and disconnects, giving up on a server that
// does not answer after `timeoutSeconds`; false with the driver's message in
// `error`.
bool TestDataSource(const CString& dsn, int timeoutSeconds, CString& error);
} // namespace DataSourceList
