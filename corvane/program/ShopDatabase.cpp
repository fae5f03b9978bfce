/*
 * Reads and writes shop records over one shared database connection, copying the ten shop fields
 * between a recordset and a ShopFields value. Each method opens its own recordset and either walks
 * its rows or finds one row by ID. Reads and password checks return an empty list or false when
 * the connection is not open; adding, updating and marking deleted skip that test. Deletion only
 * sets a flag, so FindShop still finds the shop and reports it through its deleted output.
 */
#include "program/ShopDatabase.h"

#include "database/core/DatabaseConnection.h"
#include "database/DeleteButtonPassword.h"
#include "database/core/SettingsRecordset.h"
#include "database/core/ShopInfoRecordset.h"

namespace
{
// CopyOut and CopyIn must name the same fields: a field copied one way only is dropped on a save.
void CopyOut(const CShopInfoRecordset& shop, ShopFields& fields)
{
    fields.m_strName = shop.m_strName;
    fields.m_strAddress = shop.m_strAddress;
    fields.m_strAddress2 = shop.m_strAddress2;
    fields.m_strCity = shop.m_strCity;
    fields.m_strState = shop.m_strState;
    fields.m_strZipCode = shop.m_strZipCode;
    fields.m_strPhone = shop.m_strPhone;
    fields.m_strEmail = shop.m_strEmail;
    fields.m_strShopCode = shop.m_strShopCode;
    fields.m_strRIN = shop.m_strRIN;
}

void CopyIn(const ShopFields& fields, CShopInfoRecordset& shop)
{
    shop.m_strName = fields.m_strName;
    shop.m_strAddress = fields.m_strAddress;
    shop.m_strAddress2 = fields.m_strAddress2;
    shop.m_strCity = fields.m_strCity;
    shop.m_strState = fields.m_strState;
    shop.m_strZipCode = fields.m_strZipCode;
    shop.m_strPhone = fields.m_strPhone;
    shop.m_strEmail = fields.m_strEmail;
    shop.m_strShopCode = fields.m_strShopCode;
    shop.m_strRIN = fields.m_strRIN;
}
} // namespace

bool CShopDatabase::IsOpen() const
{
    return m_pConnection != nullptr && m_pConnection->IsOpen();
}

std::vector<IShopDatabase::ShopEntry> CShopDatabase::ActiveShops()
{
    std::vector<ShopEntry> shops;
    if (!IsOpen())
        return shops;
    CShopInfoRecordset shop(m_pConnection);
    // Forward-only is enough because the rows are read once, in order.
    shop.Open(CRecordset::forwardOnly);
    for (; !shop.IsEOF(); shop.MoveNext())
        shops.push_back({shop.m_ID, shop.m_strName});
    return shops;
}

bool CShopDatabase::FindShop(int id, ShopFields& fields, bool& deleted)
{
    if (!IsOpen())
        return false;
    CShopInfoRecordset shop(m_pConnection);
    shop.OpenByID(id);
    // On false, deleted keeps whatever value the caller passed in.
    if (shop.IsEOF())
        return false;
    CopyOut(shop, fields);
    deleted = shop.m_IsDeleted != 0;
    return true;
}

int CShopDatabase::AddShop(const ShopFields& f)
{
    CShopInfoRecordset shop(m_pConnection);
    shop.Open(CRecordset::dynaset);
    return shop.AddShop(f.m_strName, f.m_strAddress, f.m_strAddress2, f.m_strCity, f.m_strState,
                        f.m_strZipCode, f.m_strPhone, f.m_strEmail, f.m_strShopCode, f.m_strRIN);
}

void CShopDatabase::UpdateShop(int id, const ShopFields& fields)
{
    CShopInfoRecordset shop(m_pConnection);
    shop.OpenByID(id);
    // An unknown ID is ignored, and the caller is not told.
    if (shop.IsEOF())
        return;
    shop.Edit();
    CopyIn(fields, shop);
    shop.Update();
}

void CShopDatabase::MarkShopDeleted(int id)
{
    CShopInfoRecordset shop(m_pConnection);
    shop.OpenByID(id);
    if (shop.IsEOF())
        return;
    shop.Edit();
    shop.m_IsDeleted = 1;
    shop.Update();
}

bool CShopDatabase::HasDeletePassword()
{
    if (!IsOpen())
        return false;
    CSettingsRecordset setting(m_pConnection);
    setting.GetSetting(CSettingsRecordset::kDeleteButtonPassword, CRecordset::forwardOnly);
    // Only whether the setting row exists counts, not its value.
    return !setting.IsEOF();
}

bool CShopDatabase::CheckDeletePassword(const CString& typed)
{
    // The short-circuit keeps a closed or null connection from being dereferenced.
    return IsOpen() && CheckDeleteButtonPassword(*m_pConnection, typed);
}
