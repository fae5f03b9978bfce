#pragma once
// "Select Shop": the live shops by name, the chosen shop's details, and
// adding, editing and deleting (guarded by the database's delete password)
// shops. "Close" ends it with OK; the caller reads the current shop back.

#include "base/String.h"
#include "ui/Dialog.h"

class IShopDatabase;
struct ShopFields;
class wxChoice;

class CSelectShopDlg : public CDialog
{
public:
    static constexpr int IDC_SHOP_LIST = 1165;
    static constexpr int IDC_ADD_NEW = 1166;
    static constexpr int IDC_EDIT = 1167;
    static constexpr int IDC_DELETE = 1168;
    static constexpr int IDC_SHOP_TEXT = 1169;
    static constexpr const char* kWrongPasswordMessage =
        "Incorrect password. Please ask database administrator for the correct password.";

    static constexpr const char* kDatabaseErrorMessage = "The shop could not be read or stored: ";

    CSelectShopDlg(wxWindow* parent, IShopDatabase& database);

    // The current shop: set before DoModal, read after it.
    int m_nShopID = 0;
    CString m_strShopText;

    BOOL OnInitDialog() override;
    void OnSelectionChange();
    void OnAddNew();
    void OnEdit();
    void OnDelete();

    // The shop's lines: name, address, address 2 (only when given),
    // "city, state, zip", phone, e-mail, shop code and RIN; every other
    // field keeps its line and its commas when blank.
    static CString FormatShopText(const ShopFields& fields);

private:
    void RefreshShopText();
    int AddEntry(const CString& name, int id);
    // Runs the work; a database failure is shown and leaves the list as it is.
    template <typename Work> void Guarded(Work work);

    IShopDatabase& m_database;
    wxChoice* m_list = nullptr;
};
