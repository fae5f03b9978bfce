#pragma once
// The named rows of table Settings: index 1 "DeleteButtonPassword", 2
// "BlankCalibrationRecordID", 3 "BlankHydroRecordID" (0 is not used).

#include "database/core/DatabaseConnection.h"
#include "odbc/Recordset.h"

class CSettingsRecordset : public CRecordset
{
public:
    explicit CSettingsRecordset(CDatabaseConnection* database);

    CString GetDefaultSQL() override;
    void DoFieldExchange(CFieldExchange* pFX) override;

    static constexpr int kDeleteButtonPassword = 1;
    static constexpr int kBlankCalibrationRecordID = 2;
    static constexpr int kBlankHydroRecordID = 3;
    static const char* const kRowNames[4];

    // Opens the row of that index; an index outside 0 to 3 throws
    // CInvalidArgException.
    BOOL GetSetting(int index, UINT openType = AFX_DB_USE_DEFAULT_TYPE);
    // Adds the named row; FALSE when the recordset is closed or read-only.
    BOOL AddNamedValue(int index, const CString& value);

    int m_ID = 0;
    CString m_strName;
    CString m_strVal;

    CDatabaseConnection* m_pConnection;
};
