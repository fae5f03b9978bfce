/*
 * Maps the ShopInfo table without RIN and adds shops to it. The default SQL keeps only rows whose
 * IsDeleted is 0. SetShopFields fills a new row between AddNew and Update, and AddShop then asks
 * the connection for the key the insert generated.
 */
#include "database/core/ShopInfoRecordsetV9.h"
#include "database/core/GetIdentityValue.h"

CShopInfoRecordsetV9::CShopInfoRecordsetV9(CDatabaseConnection* database)
    : CRecordset(database), m_pConnection(database)
{
    m_nDefaultType = dynaset;
}

CString CShopInfoRecordsetV9::GetDefaultSQL()
{
    return "SELECT * FROM ShopInfo WHERE IsDeleted = 0";
}

void CShopInfoRecordsetV9::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "ID", m_ID);
    RFX_Text(pFX, "Name", m_strName);
    RFX_Text(pFX, "Address", m_strAddress);
    RFX_Text(pFX, "Address2", m_strAddress2);
    RFX_Text(pFX, "City", m_strCity);
    RFX_Text(pFX, "State", m_strState);
    RFX_Text(pFX, "ZipCode", m_strZipCode);
    RFX_Text(pFX, "Phone", m_strPhone);
    RFX_Text(pFX, "Email", m_strEmail);
    RFX_Long(pFX, "IsDeleted", m_IsDeleted);
    RFX_Text(pFX, "ShopCode", m_strShopCode);
}

void CShopInfoRecordsetV9::SetShopFields(const CString& name, const CString& address,
                                         const CString& address2, const CString& city,
                                         const CString& state, const CString& zipCode,
                                         const CString& phone, const CString& email,
                                         const CString& shopCode)
{
    m_strName = name;
    m_strAddress = address;
    m_strAddress2 = address2;
    m_strCity = city;
    m_strState = state;
    m_strZipCode = zipCode;
    m_strPhone = phone;
    m_strEmail = email;
    // A new shop is always written as live rather than taken from the caller, so the default
    // select includes it.
    m_IsDeleted = 0;
    m_strShopCode = shopCode;
}

int CShopInfoRecordsetV9::AddShop(const CString& name, const CString& address,
                                  const CString& address2, const CString& city,
                                  const CString& state, const CString& zipCode,
                                  const CString& phone, const CString& email,
                                  const CString& shopCode)
{
    // Needs an open, appendable recordset, because nothing here opens it.
    AddNew();
    SetShopFields(name, address, address2, city, state, zipCode, phone, email, shopCode);
    // The key is read right after Update on the same connection, since the identity query answers
    // the last row inserted there; another insert in between would change it.
    Update();
    return CGetIdentityValue::Read(m_pConnection);
}
