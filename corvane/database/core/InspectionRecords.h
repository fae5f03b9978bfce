#pragma once
// The inspection rows, every column (the members of CInspectionRecordValues).
// The document writes a row through UpdateFromDocument; serial numbers are
// stored and compared in upper case.

#include "database/core/DatabaseConnection.h"
#include "database/core/InspectionRecordValues.h"
#include "odbc/Recordset.h"

class CInspectionRecords : public CRecordset, public CInspectionRecordValues
{
public:
    explicit CInspectionRecords(CDatabaseConnection* database);

    CString GetDefaultSQL() override;
    void DoFieldExchange(CFieldExchange* pFX) override;

    // The live inspections of that serial number with their hydro rows, by
    // test date.
    BOOL OpenBySerialNumberWithHydro(CString serialNumber);
    // Adds the row (values.m_ID 0) or updates the row of values.m_ID when it
    // still belongs to the same data file. Returns the row's key, 0
    // when the row could not be selected.
    int UpdateFromDocument(const CInspectionRecordValues& values);

    CDatabaseConnection* m_pConnection;
};
