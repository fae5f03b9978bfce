#pragma once
// The live shops: the shop table of schema 11 on, with its RIN column.

#include "database/core/ShopInfoRecordsetV9.h"

class CShopInfoRecordset : public CShopInfoRecordsetV9
{
public:
    explicit CShopInfoRecordset(CDatabaseConnection* database);

    void DoFieldExchange(CFieldExchange* pFX) override;

    BOOL OpenByID(int id);
    // On an open recordset: adds a live shop and returns its key.
    int AddShop(const CString& name, const CString& address, const CString& address2,
                const CString& city, const CString& state, const CString& zipCode,
                const CString& phone, const CString& email, const CString& shopCode,
                const CString& rin);

    CString m_strRIN;
};
