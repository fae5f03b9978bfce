/*
 * Adds the RIN column to the shop recordset. Field exchange binds the base columns and then RIN.
 * AddShop fills the base fields through SetShopFields, sets RIN, writes the row and reads back its
 * generated key.
 */
#include "database/core/ShopInfoRecordset.h"
#include "database/core/GetIdentityValue.h"

CShopInfoRecordset::CShopInfoRecordset(CDatabaseConnection* database)
    : CShopInfoRecordsetV9(database)
{
}

void CShopInfoRecordset::DoFieldExchange(CFieldExchange* pFX)
{
    CShopInfoRecordsetV9::DoFieldExchange(pFX);
    RFX_Text(pFX, "RIN", m_strRIN);
}

BOOL CShopInfoRecordset::OpenByID(int id)
{
    // Selects by key without the IsDeleted test of the inherited default SQL, so a deleted shop
    // opens too.
    m_params = {CDBValue::Long(id)};
    return Open(dynaset, "SELECT * FROM ShopInfo WHERE ID = ?");
}

int CShopInfoRecordset::AddShop(const CString& name, const CString& address,
                                const CString& address2, const CString& city, const CString& state,
                                const CString& zipCode, const CString& phone, const CString& email,
                                const CString& shopCode, const CString& rin)
{
    AddNew();
    SetShopFields(name, address, address2, city, state, zipCode, phone, email, shopCode);
    m_strRIN = rin;
    Update();
    return CGetIdentityValue::Read(m_pConnection);
}
