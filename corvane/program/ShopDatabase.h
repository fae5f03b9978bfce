#pragma once
// The shop dialogs' look-ups on the program's connection.

#include "program/panes/IShopDatabase.h"

class CDatabaseConnection;

class CShopDatabase : public IShopDatabase
{
public:
    // `connection` may be null or closed: the database then counts as closed.
    explicit CShopDatabase(CDatabaseConnection* connection) : m_pConnection(connection) {}

    bool IsOpen() const override;
    std::vector<ShopEntry> ActiveShops() override;
    bool FindShop(int id, ShopFields& fields, bool& deleted) override;
    int AddShop(const ShopFields& fields) override;
    void UpdateShop(int id, const ShopFields& fields) override;
    void MarkShopDeleted(int id) override;
    bool HasDeletePassword() override;
    bool CheckDeletePassword(const CString& typed) override;

private:
    CDatabaseConnection* m_pConnection;
};
