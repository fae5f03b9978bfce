#pragma once
// The data sources the ODBC driver manager knows, for the program's list of
// them.

#include "base/String.h"

#include <vector>

struct COdbcDataSource
{
    CString m_strName;
    CString m_strDriver;
};

// The user's data sources, then the system's, each list in the driver
// manager's order; a name both lists hold comes once, as the user's.
std::vector<COdbcDataSource> EnumerateOdbcDataSources();
