#include "database/core/CustomersRecordset.h"
#include "database/core/GetIdentityValue.h"

CCustomersRecordset::CCustomersRecordset(CDatabaseConnection* database)
    : CRecordset(database), m_pConnection(database)
{
    m_nDefaultType = dynaset;
}

CString CCustomersRecordset::GetDefaultSQL()
{
    return "SELECT * FROM Customers WHERE IsDeleted = 0 ORDER BY Name";
}

void CCustomersRecordset::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "ID", m_ID);
    RFX_Text(pFX, "Name", m_strName);
    RFX_Text(pFX, "Address", m_strAddress);
    RFX_Text(pFX, "City", m_strCity);
    RFX_Text(pFX, "State", m_strState);
    RFX_Text(pFX, "ZipCode", m_strZipCode);
    RFX_Text(pFX, "Phone", m_strPhone);
    RFX_Long(pFX, "IsDeleted", m_IsDeleted);
    RFX_Text(pFX, "Certification", m_strCertification);
    RFX_Text(pFX, "Email", m_strEmail);
}

BOOL CCustomersRecordset::FindByName(const CString& name)
{
    m_params = {CDBValue::Text(name)};
    return Open(dynaset, "SELECT * FROM Customers WHERE Name = ? AND IsDeleted = 0");
}

BOOL CCustomersRecordset::FindByID(int id, UINT openType)
{
    m_params = {CDBValue::Long(id)};
    return Open(openType, "SELECT * FROM Customers WHERE ID = ?");
}

int CCustomersRecordset::AddCustomer(const CString& name, const CString& address,
                                     const CString& city, const CString& state,
                                     const CString& zipCode, const CString& phone,
                                     const CString& email, const CString& certification)
{
    AddNew();
    m_strName = name;
    m_strAddress = address;
    m_strCity = city;
    m_strState = state;
    m_strZipCode = zipCode;
    m_strPhone = phone;
    m_IsDeleted = 0;
    m_strCertification = certification;
    m_strEmail = email;
    Update();
    return CGetIdentityValue::Read(m_pConnection);
}
