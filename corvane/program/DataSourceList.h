#pragma once
// The ODBC data sources the database settings offer: the user's and the
// system's (unixODBC has no connect prompt to pick one from).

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
} // namespace DataSourceList
