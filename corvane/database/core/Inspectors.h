#pragma once
// The inspectors: the live ones by name by default, or one found by name or
// key. Names are bound as parameters.

#include "database/core/DatabaseConnection.h"
#include "odbc/Recordset.h"

class CInspectors : public CRecordset
{
public:
    explicit CInspectors(CDatabaseConnection* database);

    CString GetDefaultSQL() override;
    void DoFieldExchange(CFieldExchange* pFX) override;

    // Opens the inspectors of that name and deleted flag; an open recordset
    // without rows means there is none.
    BOOL FindByName(const CString& name, int isDeleted);
    BOOL FindByID(int id);
    // On an open recordset: adds an inspector and returns its key.
    int AddInspector(const CString& name, const CString& psiInspectorNumber, int isDeleted);
    // The live inspector of that name, or a new one with `psiNumberOfNew`
    // when there is none, in one step that another station cannot enter
    // meanwhile (see CNamedRowLock); `added` tells which. Returns its key;
    // the members hold the inspector afterwards. Throws the database's
    // error; nothing is added then.
    int FindOrAddInspector(const CString& name, const CString& psiNumberOfNew, bool& added);

    int m_ID = 0;
    CString m_strName;
    int m_IsDeleted = 0;
    CString m_strPSIInspectorNumber;

    CDatabaseConnection* m_pConnection;
};
