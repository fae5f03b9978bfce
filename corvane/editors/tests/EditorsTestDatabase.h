#pragma once
// A fresh upgraded database for each test of the editors, with helpers that
// add the rows the editors work on, and the message boxes scripted.

#include "database/testing/DatabaseTestSupport.h"

#include "base/OleDateTime.h"

#include <gtest/gtest.h>

#include <memory>

class EditorsTest : public ::testing::Test
{
protected:
    void SetUp() override;

    int Last(const char* table);
    long Count(const CString& sql);
    CString Text(const CString& sql);
    int AddInspector(const char* name, int deleted = 0, const char* psi = "");
    int AddCustomer(const char* name, int deleted = 0);
    int AddCalibration(int inspector, const char* unit, const char* probe, const char* standard);
    int AddInspection(const char* serial, const COleDateTime& date, int calibration, int customer,
                      int inspector, const char* comments = "", int deleted = 0);
    int AddHydro(int tester);
    // Makes every change of `table` fail, as a full disk or a lost server
    // would.
    void BreakUpdatesOf(const char* table);

    TestDatabase m_db;
    CDatabaseConnection m_connection;
    std::unique_ptr<ScriptedMessageBoxes> m_boxes;
};
