/*
 * Handles customer lookups and inserts through one recordset. FindByName and FindByID reopen it
 * with a bound parameter. AddCustomer appends a row on the open set. FindOrAddCustomer combines
 * these under a CNamedRowLock, so that two stations cannot both add the same name.
 */
#include "database/core/CustomersRecordset.h"
#include "database/core/GetIdentityValue.h"
#include "database/core/NamedRowLock.h"

CCustomersRecordset::CCustomersRecordset(CDatabaseConnection* database)
    : CRecordset(database), m_pConnection(database)
{
    m_nDefaultType = dynaset;
}

CString CCustomersRecordset::GetDefaultSQL()
{
    // Only this default query skips deleted rows and sorts by name. FindByID does neither, so it
    // also finds a deleted customer.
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
    // m_params must be set before Open, which binds it to the statement's "?".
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

int CCustomersRecordset::FindOrAddCustomer(const CString& name, const CString& address,
                                           const CString& city, const CString& state,
                                           const CString& zipCode, const CString& phone,
                                           const CString& email, const CString& certification,
                                           bool& added)
{
    added = false;
    FindByName(name);
    // This first lookup runs without the lock, so the common case of an existing name never takes
    // it. On this path the recordset stays open on the found row; the locked path below ends with
    // it closed.
    if (!IsEOF())
        return m_ID;
    // Looked up again under the lock: another station may have added the
    // name since.
    CNamedRowLock lock(*m_pConnection);
    FindByName(name);
    int id = 0;
    if (!IsEOF())
        id = m_ID;
    else
    {
        // Called only on the adding path, between the locked lookup and the insert.
        lock.BeforeAdd();
        id = AddCustomer(name, address, city, state, zipCode, phone, email, certification);
        added = true;
    }
    // No statement of the step is left open when its transaction ends.
    Close();
    lock.Commit();
    // Set after Close, so that the member holds the returned key on both locked outcomes.
    m_ID = id;
    return id;
}

int CCustomersRecordset::FindOrAddCustomer(const CString& name, bool& added)
{
    // A new customer gets an empty string for every other field. An existing customer's stored
    // fields are left untouched.
    const CString none;
    return FindOrAddCustomer(name, none, none, none, none, none, none, none, added);
}
