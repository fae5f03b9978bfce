/*
 * Binds each shop column to a public member and adds shops. OpenByID opens one shop by its key.
 * AddShop needs the recordset already open: it appends a live shop and returns the new key.
 */
#pragma once
// The live shops.

#include "database/DatabaseConnection.h"
#include "odbc/Recordset.h"

class CShopInfoRecordset : public CRecordset
{
public:
    explicit CShopInfoRecordset(CDatabaseConnection* database);

    CString GetDefaultSQL() override;
    void DoFieldExchange(CFieldExchange* pFX) override;

    BOOL OpenByID(int id);
    // On an open recordset: adds a live shop and returns its key.
    int AddShop(const CString& name, const CString& address, const CString& address2,
                const CString& city, const CString& state, const CString& zipCode,
                const CString& phone, const CString& email, const CString& shopCode,
                const CString& rin);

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
    CString m_strRIN;

    // The connection the recordset was built on, kept beside it for the calls that need the
    // connection itself.
    CDatabaseConnection* m_pConnection;
};
