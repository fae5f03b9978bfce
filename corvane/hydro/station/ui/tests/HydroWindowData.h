#pragma once
// A fresh embedded database and an inspection document saving into it, for
// the hydro dialogs' and the data entry's window tests.

#include "base/String.h"

#include <memory>

class CCorvaneDoc;
class CDatabaseConnection;

class HydroWindowData
{
public:
    HydroWindowData();
    ~HydroWindowData();

    CDatabaseConnection* Connection();
    CCorvaneDoc& Document();
    int AddCustomer(const char* name);
    // The customer "Dive Shop" the entered cylinders belong to, added once.
    int DiveShop();
    // A cylinder entered for hydro testing with its hydro row and data file;
    // the inspection row's key.
    int EnterCylinder(const char* serial, const char* valve);
    long Count(const CString& sql);
    void Execute(const CString& sql);

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};
