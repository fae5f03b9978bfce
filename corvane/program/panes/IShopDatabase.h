#pragma once
// What the shop dialogs need of the database: the live shops, one shop's
// fields, adding, editing and deleting (marking) a shop, and the database's
// delete password. CShopDatabase answers it on the program's connection.
// Failures reach the caller as the database layer's exceptions.

#include "base/String.h"

#include <vector>

struct ShopFields
{
    CString m_strName;
    CString m_strAddress;
    CString m_strAddress2;
    CString m_strCity;
    CString m_strState;
    CString m_strZipCode;
    CString m_strPhone;
    CString m_strEmail;
    CString m_strShopCode;
    CString m_strRIN;
};

class IShopDatabase
{
public:
    struct ShopEntry
    {
        int m_nID = 0;
        CString m_strName;
    };

    virtual ~IShopDatabase() = default;
    virtual bool IsOpen() const = 0;
    // The shops not deleted, in the table's order.
    virtual std::vector<ShopEntry> ActiveShops() = 0;
    // False when no row has that id; `deleted` tells a deleted row.
    virtual bool FindShop(int id, ShopFields& fields, bool& deleted) = 0;
    // Adds a live shop; returns its id.
    virtual int AddShop(const ShopFields& fields) = 0;
    virtual void UpdateShop(int id, const ShopFields& fields) = 0;
    // The row stays in the table, marked deleted.
    virtual void MarkShopDeleted(int id) = 0;
    // Whether a delete password is set, and whether `typed` is it.
    virtual bool HasDeletePassword() = 0;
    virtual bool CheckDeletePassword(const CString& typed) = 0;
};
