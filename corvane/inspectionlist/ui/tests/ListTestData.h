#pragma once
// A fresh embedded database of a few hundred inspections for the window
// tests, with the settings store and the query the list works on. Kept
// apart from the window code: the database headers and wx's do not mix.

#include "inspectionlist/InspectionList.h"

#include <memory>
#include <string>

class ListTestData
{
public:
    ListTestData();
    ~ListTestData();

    InspectionListContext Context();
    CInspectionRecordQuery& Query();
    // `bulk` older inspections after the three of interest: "SN-001"
    // (passed, 10 Mar 2024), "O'Brien-7" (failed, 12 Mar, its customer and
    // inspector gone) and "SN-003" (deleted, 11 Mar).
    void Fill(int bulk);
    int FirstID() const;
    long CountDeleted();
    void SetDeletePassword(const char* password);
    std::string Folder() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
