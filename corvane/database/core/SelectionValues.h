#pragma once
// The values of the selection boxes, grouped by ValueType.

#include "database/core/DatabaseConnection.h"
#include "odbc/Recordset.h"

class CSelectionValues : public CRecordset
{
public:
    explicit CSelectionValues(CDatabaseConnection* database);

    CString GetDefaultSQL() override;
    void DoFieldExchange(CFieldExchange* pFX) override;

    BOOL OpenByValueType(int valueType);
    BOOL OpenByID(int id);
    // The values of that type that read `value` (the text is bound).
    BOOL OpenByValue(int valueType, const CString& value);
    // Adds a value; TRUE with its key in `newID` when the row was written.
    BOOL AddValue(int valueType, const CString& value, int& newID);

    int m_ID = 0;
    int m_ValueType = 0;
    CString m_strVal;

    CDatabaseConnection* m_pConnection;
};
