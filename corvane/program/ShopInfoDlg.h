#pragma once
// "Update Shop Information": the ten fields of one shop. OK refuses a
// name that is empty once its blanks are trimmed.

#include "ui/Dialog.h"
#include "program/panes/IShopDatabase.h"

class CShopInfoDlg : public CDialog
{
public:
    static constexpr const char* kEmptyNameMessage =
        "The shop name cannot be an empty string. Please make sure that you enter a shop name.";

    explicit CShopInfoDlg(wxWindow* parent = nullptr);

    ShopFields m_fields;

    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
