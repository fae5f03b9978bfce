#pragma once
// Another program's hold on the embedded database, for the window tests: a
// connection of its own that keeps an exclusive transaction open until it
// is released. Kept in a translation unit of its own: the ODBC and wx
// headers do not mix.

#include "base/String.h"

#include <memory>

class CDatabase;

class DatabaseLock
{
public:
    // Locks the SQLite file `path`.
    explicit DatabaseLock(const CString& path);
    ~DatabaseLock();
    void Release();

    // The number of inspection rows in the file (with the lock released).
    static long InspectionRows(const CString& path);

private:
    std::unique_ptr<CDatabase> m_pDatabase;
};
