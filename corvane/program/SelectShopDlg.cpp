/*
 * Shows the shops in a name-sorted choice in which each entry carries its shop ID as client data.
 * m_nShopID is the shared current shop: the caller sets it, and selecting, adding, editing and
 * deleting change it. RefreshShopText rebuilds the info label from it. Every database call runs
 * through Guarded, which turns a CException into a message.
 */
#include "program/SelectShopDlg.h"

#include "base/Exception.h"
#include "base/MessageBox.h"
#include "program/panes/IShopDatabase.h"
#include "program/PasswordDlg.h"
#include "program/ShopInfoDlg.h"
#include "ui/WxText.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <cstdint>

namespace
{
// The ID is stored in the pointer-sized client data itself, through intptr_t, so nothing is
// allocated. IdOf reverses the conversion.
void* AsItemData(int id)
{
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(id));
}

// The index must be valid; callers check for wxNOT_FOUND or a non-zero count first.
int IdOf(wxChoice* list, int index)
{
    return static_cast<int>(
        reinterpret_cast<std::intptr_t>(list->GetClientData(static_cast<unsigned int>(index))));
}
} // namespace

CSelectShopDlg::CSelectShopDlg(wxWindow* parent, IShopDatabase& database)
    : CDialog(parent, "Select Shop"), m_database(database)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* nameBox = new wxStaticBoxSizer(wxVERTICAL, this, "Shop Name");
    // With wxCB_SORT, the index that Append returns is the entry's sorted place, not the end of
    // the list.
    m_list = new wxChoice(nameBox->GetStaticBox(), IDC_SHOP_LIST, wxDefaultPosition,
                          wxSize(300, -1), 0, nullptr, wxCB_SORT);
    nameBox->Add(m_list, 0, wxEXPAND | wxALL, 6);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    const std::pair<int, const char*> buttons[] = {
        {IDC_ADD_NEW, "Add New"}, {IDC_EDIT, "Edit"}, {IDC_DELETE, "Delete"}};
    for (const auto& [id, text] : buttons)
        row->Add(new wxButton(nameBox->GetStaticBox(), id, text), 0, wxRIGHT, 6);
    nameBox->Add(row, 0, wxALL, 6);
    top->Add(nameBox, 0, wxEXPAND | wxALL, 10);
    auto* infoBox = new wxStaticBoxSizer(wxVERTICAL, this, "Shop Info");
    infoBox->Add(new wxStaticText(infoBox->GetStaticBox(), IDC_SHOP_TEXT, wxString(),
                                  wxDefaultPosition, wxSize(300, 150)),
                 1, wxEXPAND | wxALL, 6);
    top->Add(infoBox, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    auto* close = new wxButton(this, wxID_OK, "Close");
    close->SetDefault();
    top->Add(close, 0, wxALIGN_RIGHT | wxALL, 10);
    SetSizerAndFit(top);
    CentreOnParent();

    m_list->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnSelectionChange(); });
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnAddNew(); }, IDC_ADD_NEW);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnEdit(); }, IDC_EDIT);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); }, IDC_DELETE);
}

// Only CException is caught. Anything the work finished before the throw stays done, and other
// exceptions reach the caller.
template <typename Work> void CSelectShopDlg::Guarded(Work work)
{
    try
    {
        work();
    }
    catch (const CException& e)
    {
        CString reason;
        e.GetErrorMessage(reason);
        AfxMessageBox(CString(kDatabaseErrorMessage) + reason, MB_ICONEXCLAMATION);
    }
}

BOOL CSelectShopDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Filled afresh each time the dialog is (re)initialised.
    m_list->Clear();
    Guarded(
        [this]
        {
            if (!m_database.IsOpen())
                return;
            for (const auto& shop : m_database.ActiveShops())
            {
                const int index = AddEntry(shop.m_strName, shop.m_nID);
                // Only the entry whose ID matches m_nShopID is selected. With 0, or a shop that is
                // not listed, nothing is selected.
                if (shop.m_nID == m_nShopID)
                    m_list->SetSelection(index);
            }
        });
    RefreshShopText();
    return TRUE;
}

int CSelectShopDlg::AddEntry(const CString& name, int id)
{
    return m_list->Append(ToWx(name), AsItemData(id));
}

// Every field keeps its line and its place, blank or not, so a shop's
// text always reads in the same order.
CString CSelectShopDlg::FormatShopText(const ShopFields& f)
{
    CString text = f.m_strName + "\n" + f.m_strAddress + "\n";
    if (!f.m_strAddress2.IsEmpty())
        text += f.m_strAddress2 + "\n";
    text += f.m_strCity + ", " + f.m_strState + ", " + f.m_strZipCode + "\n" + f.m_strPhone + "\n" +
            f.m_strEmail + "\n" + f.m_strShopCode + "\n" + f.m_strRIN;
    return text;
}

void CSelectShopDlg::RefreshShopText()
{
    // Emptied first, so a failed look-up or a missing or deleted shop leaves the label blank.
    m_strShopText.Empty();
    Guarded(
        [this]
        {
            ShopFields f;
            bool deleted = false;
            if (!m_database.FindShop(m_nShopID, f, deleted) || deleted)
                return;
            m_strShopText = FormatShopText(f);
        });
    // EscapeMnemonics makes an "&" in the shop data show as itself instead of marking an
    // accelerator.
    FindWindow(IDC_SHOP_TEXT)->SetLabel(wxControl::EscapeMnemonics(ToWx(m_strShopText)));
}

void CSelectShopDlg::OnSelectionChange()
{
    const int selection = m_list->GetSelection();
    if (selection == wxNOT_FOUND)
        return;
    m_nShopID = IdOf(m_list, selection);
    RefreshShopText();
}

void CSelectShopDlg::OnAddNew()
{
    // A cancelled editor leaves the database, the list and m_nShopID untouched.
    CShopInfoDlg editor(this);
    if (editor.DoModal() != IDOK)
        return;
    Guarded(
        [&]
        {
            const int id = m_database.AddShop(editor.m_fields);
            m_list->SetSelection(AddEntry(editor.m_fields.m_strName, id));
            // Set only after AddShop succeeds; if AddShop throws, the current shop is kept.
            m_nShopID = id;
        });
    RefreshShopText();
}

void CSelectShopDlg::OnEdit()
{
    Guarded(
        [&]
        {
            CShopInfoDlg editor(this);
            bool deleted = false;
            if (!m_database.FindShop(m_nShopID, editor.m_fields, deleted))
                return;
            if (editor.DoModal() != IDOK)
                return;
            m_database.UpdateShop(m_nShopID, editor.m_fields);
            // Without a selection the database row is updated but the list keeps its old name.
            const int selection = m_list->GetSelection();
            if (selection == wxNOT_FOUND)
                return;
            // The entry goes to the new name's sorted place.
            const int id = IdOf(m_list, selection);
            m_list->Delete(static_cast<unsigned int>(selection));
            m_list->SetSelection(AddEntry(editor.m_fields.m_strName, id));
        });
    RefreshShopText();
}

void CSelectShopDlg::OnDelete()
{
    Guarded(
        [&]
        {
            ShopFields shop;
            bool deleted = false;
            // Nothing is deleted when FindShop fails, for example when m_nShopID is 0.
            if (!m_database.FindShop(m_nShopID, shop, deleted))
                return;
            // The password is asked for only when the database has one set.
            if (m_database.HasDeletePassword())
            {
                CPasswordDlg password(this);
                if (password.DoModal() != IDOK)
                    return;
                if (!m_database.CheckDeletePassword(password.m_strPassword))
                {
                    AfxMessageBox(kWrongPasswordMessage, MB_ICONEXCLAMATION);
                    return;
                }
            }
            if (AfxMessageBox("Are you sure that you want to delete shop '" + shop.m_strName + "'?",
                              MB_YESNO | MB_ICONQUESTION) != IDYES)
                return;
            m_database.MarkShopDeleted(m_nShopID);
            const int selection = m_list->GetSelection();
            if (selection != wxNOT_FOUND)
                m_list->Delete(static_cast<unsigned int>(selection));
            // The first sorted entry becomes the current shop. An empty list leaves 0, which
            // RefreshShopText shows as blank text.
            if (m_list->GetCount() > 0)
            {
                m_list->SetSelection(0);
                m_nShopID = IdOf(m_list, 0);
            }
            else
            {
                m_nShopID = 0;
            }
        });
    RefreshShopText();
}
