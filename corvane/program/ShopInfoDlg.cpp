/*
 * Lays out and exchanges the ten shop fields from the one table kFields, so each row's label,
 * control id and ShopFields member stay together; OnOK reads the controls into m_fields and closes
 * the dialog only when the name is not blank.
 */
#include "program/ShopInfoDlg.h"

#include "base/MessageBox.h"
#include "ui/DataExchange.h"

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{
struct Field
{
    int id;
    const char* label;
    CString ShopFields::*member;
};

// The grid follows this table's order, not the ids: Zip (1015) comes before Phone # (1014).
constexpr Field kFields[] = {
    {1009, "Name", &ShopFields::m_strName},          {1010, "Address", &ShopFields::m_strAddress},
    {1011, "Address 2", &ShopFields::m_strAddress2}, {1012, "City", &ShopFields::m_strCity},
    {1013, "State", &ShopFields::m_strState},        {1015, "Zip", &ShopFields::m_strZipCode},
    {1014, "Phone #", &ShopFields::m_strPhone},      {1016, "E-Mail", &ShopFields::m_strEmail},
    {1017, "Shop Code", &ShopFields::m_strShopCode}, {1018, "RIN #", &ShopFields::m_strRIN},
};
} // namespace

CShopInfoDlg::CShopInfoDlg(wxWindow* parent) : CDialog(parent, "Update Shop Information")
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Shop Information");
    auto* grid = new wxFlexGridSizer(2, 5, 8);
    // Each row adds a label and then its edit, filling the two-column grid left to right.
    for (const Field& field : kFields)
    {
        grid->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, field.label), 0,
                  wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxTextCtrl(box->GetStaticBox(), field.id, wxString(), wxDefaultPosition,
                                 wxSize(260, -1)));
    }
    box->Add(grid, 0, wxALL, 6);
    top->Add(box, 0, wxALL, 10);
    top->Add(CreateOkCancelRow(10), 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);
    CentreOnParent();
}

void CShopInfoDlg::DoDataExchange(CDataExchange* pDX)
{
    for (const Field& field : kFields)
        DDX_Text(pDX, field.id, m_fields.*field.member);
}

void CShopInfoDlg::OnOK()
{
    // When the exchange fails, the dialog stays open.
    if (!UpdateData(TRUE))
        return;
    // Only the name is trimmed; the other fields are kept as typed.
    m_fields.m_strName.Trim();
    // The trimmed name stays in m_fields, so the caller reads it without the blanks; a name of
    // blanks only keeps the dialog open.
    if (m_fields.m_strName.IsEmpty())
    {
        AfxMessageBox(kEmptyNameMessage, MB_ICONEXCLAMATION);
        return;
    }
    EndDialog(IDOK);
}
