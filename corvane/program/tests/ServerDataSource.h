#pragma once
// A new, empty database on the PostgreSQL server scripts/test starts
// (CORVANE_TEST_POSTGRES holds its connect attributes), reached through a
// user data source of its own (ODBCINI) the way a shop's server is, and
// dropped again at the end. Kept in a translation unit of its own: the ODBC
// and wx headers do not mix.

#include <string>

class ServerDataSource
{
public:
    // The data source file goes into `folder`.
    explicit ServerDataSource(const std::string& folder);
    ~ServerDataSource();
    ServerDataSource(const ServerDataSource&) = delete;
    ServerDataSource& operator=(const ServerDataSource&) = delete;

    // False, with the reason in Error(), when the server or the database
    // could not be reached.
    bool IsReady() const { return m_error.empty(); }
    const std::string& Error() const { return m_error; }
    const std::string& Name() const { return m_name; }
    // The first column of the first row of a count statement, read straight
    // from the server; -1 when it fails.
    long Count(const std::string& sql);

private:
    std::string m_serverAttributes;
    std::string m_name;
    std::string m_error;
};
