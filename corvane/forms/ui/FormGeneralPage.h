#pragma once
// What the General pages of both form sheets share: the cylinder's owner,
// chosen from the customers or typed as a new one. A new form takes the
// owner's contact data from the customer record (a form filled before keeps
// what was stored with it); a customer chosen from the list brings its
// contact data; a typed name is a new owner, whose contact controls are
// cleared. The PSI page shows the address and phone; the VIP page also the
// e-mail address and certification.

#include "forms/ui/FormPage.h"

#include <cstddef>
#include <vector>

struct FormCustomer;

class CFormGeneralPage : public CFormPage
{
public:
    enum
    {
        IDC_OWNER = 1170,
    };

    // Steps of the owner list, also called by tests.
    void OnOwnerChosen();
    void OnOwnerTyped();

protected:
    // `contactCount`: which of the owner's contact fields the page shows,
    // kAddressAndPhone or kWithEmailAndCertification. `clearedWhenTyped`:
    // the controls a typed owner empties.
    CFormGeneralPage(const wxString& caption, CInspectionFormEdit& edit, IInspectionFormHost& host,
                     std::size_t contactCount, std::vector<int> clearedWhenTyped);

    static constexpr std::size_t kAddressAndPhone = 5;
    static constexpr std::size_t kWithEmailAndCertification = 7;

    // Once the owner list exists: routes its choices and typing.
    void BindOwnerList();
    void FillOwnerList();
    // For a named owner that is a stored customer: that customer's contact
    // data in place of what the record held.
    void TakeStoredCustomerContacts();

    // Set while the page itself puts texts into the controls.
    bool m_bFilling = false;

private:
    void TakeContacts(const FormCustomer& customer);

    std::size_t m_nContactCount;
    std::vector<int> m_clearedWhenTyped;
};
