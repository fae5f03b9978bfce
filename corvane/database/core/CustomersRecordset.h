#pragma once
// The live customers, by name.

#include "database/core/DatabaseConnection.h"
#include "odbc/Recordset.h"

class CCustomersRecordset : public CRecordset
{
public:
    explicit CCustomersRecordset(CDatabaseConnection* database);

    CString GetDefaultSQL() override;
    void DoFieldExchange(CFieldExchange* pFX) override;

    // The live customer of that name; the name is bound, never put into the
    // statement's text.
    BOOL FindByName(const CString& name);
    BOOL FindByID(int id, UINT openType = AFX_DB_USE_DEFAULT_TYPE);
    // On an open recordset: adds a live customer and returns its key.
    int AddCustomer(const CString& name, const CString& address, const CString& city,
                    const CString& state, const CString& zipCode, const CString& phone,
                    const CString& email, const CString& certification);
    // The live customer of that name, or a new one with these other fields
    // when there is none, in one step that another station cannot enter
    // meanwhile (see CNamedRowLock); `added` tells which. Returns its key.
    // Throws the database's error; nothing is added then.
    int FindOrAddCustomer(const CString& name, const CString& address, const CString& city,
                          const CString& state, const CString& zipCode, const CString& phone,
                          const CString& email, const CString& certification, bool& added);
    // The same with every other field of a new customer empty.
    int FindOrAddCustomer(const CString& name, bool& added);

    int m_ID = 0;
    CString m_strName;
    CString m_strAddress;
    CString m_strCity;
    CString m_strState;
    CString m_strZipCode;
    CString m_strPhone;
    int m_IsDeleted = 0;
    CString m_strCertification;
    CString m_strEmail;

    CDatabaseConnection* m_pConnection;
};
