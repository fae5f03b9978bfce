#pragma once
// The customer editor page: lists the active customers with every field
// editable in place, adds one, saves a changed row, deletes (hides) one
// after asking, and merges duplicates.

#include "database/core/CustomersRecordset.h"
#include "editors/RecordEditor.h"

class CustomerEditor : public RecordEditor<CustomerEditor>
{
public:
    using RecordEditor::RecordEditor;

    using Recordset = CCustomersRecordset;
    static constexpr const char* kWindowTitle = "Customer Editor";
    static constexpr const char* kListArea = "customerList";
    static constexpr const char* kTableClass = "CustomerList";
    static constexpr const char* kCellClass = "CustomerName";
    static constexpr int kMergeKind = 0;
    static constexpr const char* kNoun = "customer";
    static constexpr const char* kDeleteStatement =
        "UPDATE Customers Set IsDeleted = 1 Where ID = ?";
    static constexpr const char* kOpenFailedMessage = "Could not open customer records table.";
    static constexpr const char* kListModeText =
        "To add a new customer click on the <STRONG>Add New</STRONG> button on the right. To "
        "update information for a particular customer, please change the appropriate field "
        "values and click <STRONG>Update</STRONG> button in that row. To delete a customer "
        "click on the <STRONG>Delete</STRONG> button in that customers row.";
    static constexpr const char* kAddModeText =
        "To add a new customer fill out fields below and click on <STRONG>Add New</STRONG>.";

    // The fields in the order the page shows them.
    static constexpr RecordField<CCustomersRecordset> kFields[] = {
        {"<STRONG>Name</STRONG>", "<STRONG>Name</STRONG>", "Name", "NameEditControlID_",
         &CCustomersRecordset::m_strName},
        {"<STRONG>Address</STRONG>", "<STRONG>Address</STRONG>", "AddressEditControlID",
         "AddressEditControlID_", &CCustomersRecordset::m_strAddress},
        {"<STRONG>City</STRONG>", "<STRONG>City</STRONG>", "CityEditControlID",
         "CityEditControlID_", &CCustomersRecordset::m_strCity},
        {"<STRONG>State</STRONG>", "<STRONG>State</STRONG>", "StateEditControlID",
         "StateEditControlID_", &CCustomersRecordset::m_strState},
        {"<STRONG>Zip</STRONG>", "<STRONG>Zip Code</STRONG>", "ZipEditControlID",
         "ZipEditControlID_", &CCustomersRecordset::m_strZipCode},
        {"<STRONG>Phone</STRONG>", "<STRONG>Phone</STRONG>", "PhoneEditControlID",
         "PhoneEditControlID_", &CCustomersRecordset::m_strPhone},
        {"<STRONG>Email</STRONG>", "<STRONG>Email</STRONG>", "EmailEditControlID",
         "EmailEditControlID_", &CCustomersRecordset::m_strEmail},
        {"<STRONG>Certification #</STRONG>", "<STRONG>Certification #</STRONG>",
         "CertificationEditControlID", "CertificationEditControlID_",
         &CCustomersRecordset::m_strCertification},
    };

    // A customer's name names its folder of inspection files, so the
    // inspection header refuses these characters in it: the editor refuses
    // them too rather than store a name no inspection can take.
    static constexpr const char* kSpecialCharacters = "~`!@\"#'$%^&*()\\/?+=|";
    static constexpr const char* kSpecialCharactersMessage =
        "Please don't use any special characters '~`!@\"#'$%^&*()\\/?+=|' in customer names.";

    // False, after saying so, for a name with a special character.
    static bool IsNameAccepted(const CString& name);
};
