#pragma once
// A fresh embedded database for the editors' window tests, with the rows
// they show. Kept apart from the window code: the database headers and wx's
// do not mix.

#include "base/String.h"

#include <memory>

class CDatabaseConnection;

class EditorsWindowData
{
public:
    EditorsWindowData();
    ~EditorsWindowData();

    CDatabaseConnection* Connection();
    int AddInspector(const char* name, const char* psi = "");
    int AddCustomer(const char* name, const char* city = "");
    // An inspection of `serial` whose calibration names it as the main unit.
    int AddUnitInspection(const char* serial, int year, int month, int day, int inspector,
                          int customer = 0);
    long Count(const CString& sql);
    CString Text(const CString& sql);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
