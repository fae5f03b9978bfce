/*
 * Ties the owner combo box of a General page to the form being edited. Choosing an entry looks the
 * customer up through the host and copies its ID, name and the page's share of contact fields into
 * the form. It then redisplays with m_bFilling set, so the text events this raises are not taken
 * for typing. Typing a name instead resets the customer ID and empties the page's listed controls.
 * kContacts pairs each form field with its customer field, so TakeContacts can copy the first
 * m_nContactCount pairs in one loop.
 */
#include "forms/ui/FormGeneralPage.h"

#include "forms/psi/InspectionFormEdit.h"
#include "ui/DataExchange.h"
#include "forms/ui/IInspectionFormHost.h"
#include "ui/WxText.h"

#include <wx/combobox.h>

namespace
{
// One contact field of the owner: where the form keeps it and where the
// customer record has it.
struct OwnerContact
{
    // Pointers to members, so one loop over kContacts reads and writes each pair without naming
    // the fields.
    CString CPSIFormData::*form;
    CString FormCustomer::*customer;
};

// Address and phone first, then what only the VIP page shows.
const OwnerContact kContacts[] = {
    {&CPSIFormData::m_strOwnerAddress, &FormCustomer::m_strAddress},
    {&CPSIFormData::m_strOwnerCity, &FormCustomer::m_strCity},
    {&CPSIFormData::m_strOwnerState, &FormCustomer::m_strState},
    {&CPSIFormData::m_strOwnerZip, &FormCustomer::m_strZip},
    {&CPSIFormData::m_strOwnerPhone, &FormCustomer::m_strPhone},
    {&CPSIFormData::m_strEmailAddress, &FormCustomer::m_strEmail},
    {&CPSIFormData::m_strCertificationAgency, &FormCustomer::m_strCertification},
};
} // namespace

// contactCount must be at most 7, the number of kContacts entries, because TakeContacts indexes
// kContacts up to it.
CFormGeneralPage::CFormGeneralPage(const wxString& caption, CInspectionFormEdit& edit,
                                   IInspectionFormHost& host, std::size_t contactCount,
                                   std::vector<int> clearedWhenTyped)
    : CFormPage(caption, edit, host), m_nContactCount(contactCount),
      m_clearedWhenTyped(std::move(clearedWhenTyped))
{
}

void CFormGeneralPage::BindOwnerList()
{
    auto* owner = static_cast<wxComboBox*>(FindWindow(IDC_OWNER));
    owner->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnOwnerChosen(); });
    owner->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnOwnerTyped(); });
}

void CFormGeneralPage::FillOwnerList()
{
    auto* owner = static_cast<wxComboBox*>(FindWindow(IDC_OWNER));
    for (const FormCustomer& customer : m_host.ListCustomers())
        owner->Append(ToWx(customer.m_strName));
}

void CFormGeneralPage::TakeStoredCustomerContacts()
{
    // With no name there is nothing to look up, and the record's own contact fields stay as they
    // are; an unknown name likewise leaves the ID and contacts untouched.
    if (m_edit.m_strCustomerName.IsEmpty())
        return;
    // The customers table is where an owner's address is kept up to date:
    // it stands in for whatever the record held.
    if (const auto customer = m_host.FindCustomerByName(m_edit.m_strCustomerName))
    {
        m_edit.m_nCustomerID = customer->m_nID;
        TakeContacts(*customer);
    }
}

void CFormGeneralPage::TakeContacts(const FormCustomer& customer)
{
    // With kAddressAndPhone (5) this copies address, city, state, zip and phone, and leaves the
    // e-mail and certification fields as the record held them.
    for (std::size_t i = 0; i < m_nContactCount; ++i)
        m_edit.m_form.*kContacts[i].form = customer.*kContacts[i].customer;
}

void CFormGeneralPage::OnOwnerChosen()
{
    auto* owner = static_cast<wxComboBox*>(FindWindow(IDC_OWNER));
    const CString name = FromWx(owner->GetStringSelection());
    // Saves the other controls' edits first, because the UpdateData(FALSE) below redisplays every
    // value from m_edit.
    UpdateData(TRUE);
    m_edit.m_strCustomerName = name;
    // An empty selection leaves the owner without a name and skips the redisplay; the customer ID
    // keeps its old value.
    if (name.IsEmpty())
        return;
    if (const auto customer = m_host.FindCustomerByName(name))
    {
        m_edit.m_nCustomerID = customer->m_nID;
        // The name as the customer record holds it replaces the list text.
        m_edit.m_strCustomerName = customer->m_strName;
        TakeContacts(*customer);
    }
    // Redisplaying can raise text events on the owner box; the flag makes OnOwnerTyped ignore
    // them, so the ID and contacts just taken are not cleared again.
    m_bFilling = true;
    UpdateData(FALSE);
    m_bFilling = false;
}

void CFormGeneralPage::OnOwnerTyped()
{
    if (m_bFilling)
        return;
    // A typed name is a new owner.
    m_edit.m_strCustomerName = GetControlText(FindWindow(IDC_OWNER));
    // Setting the ID to 0 unties the typed name from any customer chosen before.
    m_edit.m_nCustomerID = 0;
    // Runs on every text event, so the listed controls are emptied on each keystroke, not only the
    // first.
    for (int id : m_clearedWhenTyped)
        SetControlText(FindWindow(id), CString());
}
