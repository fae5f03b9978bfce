#pragma once
// The shop table of schemas 7 to 10, before it had a RIN column; the live
// shops of the current schema (CShopInfoRecordset) add that column.

#include "database/core/DatabaseConnection.h"
#include "odbc/Recordset.h"

class CShopInfoRecordsetV9 : public CRecordset
{
public:
    explicit CShopInfoRecordsetV9(CDatabaseConnection* database);

    CString GetDefaultSQL() override;
    void DoFieldExchange(CFieldExchange* pFX) override;

    int AddShop(const CString& name, const CString& address, const CString& address2,
                const CString& city, const CString& state, const CString& zipCode,
                const CString& phone, const CString& email, const CString& shopCode);

    int m_ID = 0;
    CString m_strName;
    CString m_strAddress;
    CString m_strAddress2;
    CString m_strCity;
    CString m_strState;
    CString m_strZipCode;
    CString m_strPhone;
    CString m_strEmail;
    int m_IsDeleted = 0;
    CString m_strShopCode;

    CDatabaseConnection* m_pConnection;

protected:
    // The fields of a new live shop, between AddNew and Update.
    void SetShopFields(const CString& name, const CString& address, const CString& address2,
                       const CString& city, const CString& state, const CString& zipCode,
                       const CString& phone, const CString& email, const CString& shopCode);
};
