#pragma once
// The "Database" setting "ConnectionType": which kind of database the
// program opens. The registry keeps the number, so the values stay.

namespace ConnectionType
{
// The database file in the application folder.
constexpr int kAccessFile = 0;
// An ODBC data source, by the name the "DSN" setting holds.
constexpr int kDataSource = 1;
} // namespace ConnectionType
