/*
 * Builds the HTML for the customer editor page and carries out its add, update and delete actions
 * through CCustomersRecordset. The kFields table drives every loop: the list headings, the add
 * form, reading the inputs and copying values to and from the recordset all follow its order, and
 * index 0 is the name. Each list input's ID is a prefix plus the customer ID, and OnUpdate
 * rebuilds those IDs from idText to read the row back. Delete keeps the row and sets IsDeleted on
 * it.
 */
#include "records/editors/CustomerEditor.h"

#include "base/MessageBox.h"
#include "database/CustomersRecordset.h"
#include "database/IsRecordsetEmpty.h"
#include "records/editors/HtmlMarkup.h"

namespace
{

// The customer fields in the order the page shows them.
struct CustomerField
{
    // Heading markup for the list table, written unescaped.
    const char* listLabel;
    const char* addLabel;
    // Element ID that OnAddNewForm reads this field from in the add form.
    const char* addInputID;
    // The customer ID is appended, e.g. "NameEditControlID_42" for customer 42.
    const char* listInputPrefix;
    // Recordset field the value is shown from and saved to.
    CString CCustomersRecordset::*member;
};

// Sizes the value arrays in OnAddNewForm and OnUpdate; it must equal the number of entries in
// kFields.
constexpr int kFieldCount = 8;

// The name must stay first, because both handlers treat values[0] as the name.
const CustomerField kFields[kFieldCount] = {
    {"<STRONG>Name</STRONG>", "<STRONG>Name</STRONG>", "Name", "NameEditControlID_",
     &CCustomersRecordset::m_strName},
    {"<STRONG>Address</STRONG>", "<STRONG>Address</STRONG>", "AddressEditControlID",
     "AddressEditControlID_", &CCustomersRecordset::m_strAddress},
    {"<STRONG>City</STRONG>", "<STRONG>City</STRONG>", "CityEditControlID", "CityEditControlID_",
     &CCustomersRecordset::m_strCity},
    {"<STRONG>State</STRONG>", "<STRONG>State</STRONG>", "StateEditControlID",
     "StateEditControlID_", &CCustomersRecordset::m_strState},
    {"<STRONG>Zip</STRONG>", "<STRONG>Zip Code</STRONG>", "ZipEditControlID", "ZipEditControlID_",
     &CCustomersRecordset::m_strZipCode},
    {"<STRONG>Phone</STRONG>", "<STRONG>Phone</STRONG>", "PhoneEditControlID",
     "PhoneEditControlID_", &CCustomersRecordset::m_strPhone},
    {"<STRONG>Email</STRONG>", "<STRONG>Email</STRONG>", "EmailEditControlID",
     "EmailEditControlID_", &CCustomersRecordset::m_strEmail},
    {"<STRONG>Certification #</STRONG>", "<STRONG>Certification #</STRONG>",
     "CertificationEditControlID", "CertificationEditControlID_",
     &CCustomersRecordset::m_strCertification},
};

} // namespace

CustomerEditor::CustomerEditor(HtmlPage& page, CDatabaseConnection* connection)
    : HtmlEditorPage(page, connection, kListArea)
{
}

const char* CustomerEditor::ListModeText() const
{
    return "To add a new customer click on the <STRONG>Add New</STRONG> button on the right. To "
           "update information for a particular customer, please change the appropriate field "
           "values and click <STRONG>Update</STRONG> button in that row. To delete a customer "
           "click on the <STRONG>Delete</STRONG> button in that customers row.";
}

const char* CustomerEditor::AddModeText() const
{
    return "To add a new customer fill out fields below and click on <STRONG>Add New</STRONG>.";
}

CString CustomerEditor::BuildList()
{
    // With no connection, a failed open or no customers, the list area gets no table at all.
    if (!IsConnectionOpen())
        return CString();
    CCustomersRecordset customers(m_pConnection);
    if (!customers.Open(CRecordset::forwardOnly) || IsRecordsetEmpty(customers))
        return CString();
    HtmlMarkup markup;
    markup.AppendTag("FORM");
    markup.AppendTag("TABLE", "CustomerList");
    markup.AppendTag("TR");
    for (const CustomerField& field : kFields)
    {
        markup.AppendTag("TD", "CustomerName");
        markup.AppendText(field.listLabel);
        markup.AppendEndTag("TD");
    }
    // An empty heading over the column of Update and Delete buttons.
    markup.AppendTag("TD", "CustomerName");
    markup.AppendText("&nbsp;");
    markup.AppendEndTag("TD");
    markup.AppendEndTag("TR");
    for (; !customers.IsEOF(); customers.MoveNext())
    {
        CString id;
        // Formatted once per row and used in every input ID and in the button cell, so the
        // handlers get the same text back as idText.
        id.Format("%d", customers.m_ID);
        markup.AppendTag("TR");
        for (const CustomerField& field : kFields)
        {
            markup.AppendTag("TD", "CustomerName");
            // AppendInput escapes the stored value, so quotes in a field cannot end the VALUE
            // attribute.
            markup.AppendInput("ID=" + CString(field.listInputPrefix) + id + " TYPE=text",
                               customers.*field.member);
            markup.AppendEndTag("TD");
        }
        markup.AppendUpdateDeleteCell("CustomerName", id);
        markup.AppendEndTag("TR");
    }
    markup.AppendEndTag("TABLE");
    markup.AppendEndTag("FORM");
    return markup.GetText();
}

CString CustomerEditor::BuildAddForm()
{
    HtmlMarkup markup;
    markup.AppendTag("FORM");
    markup.AppendTag("TABLE", "CustomerList");
    for (const CustomerField& field : kFields)
        markup.AppendLabelledInputRow("CustomerName", field.addLabel,
                                      "INPUT ID=" + CString(field.addInputID) + " TYPE=text");
    markup.AppendEndTag("TABLE");
    markup.AppendAddCancelButtons();
    markup.AppendEndTag("FORM");
    return markup.GetText();
}

bool CustomerEditor::IsNameAccepted(const CString& name)
{
    // FindOneOf returns -1 when none of the characters occur.
    if (name.FindOneOf(kSpecialCharacters) < 0)
        return true;
    AfxMessageBox(kSpecialCharactersMessage, MB_ICONEXCLAMATION);
    return false;
}

void CustomerEditor::OnAddNewForm()
{
    CString values[kFieldCount];
    for (int i = 0; i < kFieldCount; ++i)
        ReadValue(kFields[i].addInputID, values[i]);
    // Only the name is trimmed; the other fields are stored as typed.
    CString& name = values[0];
    // Trimming comes before the empty check, so a name of only spaces counts as blank.
    name.Trim();
    if (name.IsEmpty())
    {
        AfxMessageBox(kBlankNameMessage);
        return;
    }
    if (!IsNameAccepted(name))
        return;
    // The name is checked before the connection, so bad input is reported without touching the
    // database.
    if (!CheckConnection())
        return;
    CCustomersRecordset customers(m_pConnection);
    if (!customers.Open(CRecordset::dynaset))
    {
        AfxMessageBox(kOpenFailedMessage);
        return;
    }
    // AddNew, then the assignments, then Update; IsDeleted is set to 0 so the new row counts as
    // live.
    customers.AddNew();
    for (int i = 0; i < kFieldCount; ++i)
        customers.*kFields[i].member = values[i];
    customers.m_IsDeleted = 0;
    customers.Update();
}

void CustomerEditor::OnUpdate(const CString& idText)
{
    CString values[kFieldCount];
    for (int i = 0; i < kFieldCount; ++i)
        if (!ReadValue(CString(kFields[i].listInputPrefix) + idText, values[i]))
            return;
    if (!CheckConnection())
        return;
    int id = 0;
    // The ID is parsed from the page's text; if parsing fails, nothing is saved.
    if (!ParseID(idText, id))
        return;
    CCustomersRecordset customer(m_pConnection);
    if (!customer.FindByID(id, CRecordset::dynaset) || IsRecordsetEmpty(customer))
        return;
    // A name stored before the rule (by an older version) stays editable in
    // its other fields; only a new name must be one the header takes.
    if (values[0] != customer.m_strName && !IsNameAccepted(values[0]))
        return;
    // Every field is written, the unchanged ones included.
    customer.Edit();
    for (int i = 0; i < kFieldCount; ++i)
        customer.*kFields[i].member = values[i];
    customer.Update();
}

void CustomerEditor::OnDelete(const CString& idText)
{
    if (!CheckConnection())
        return;
    int id = 0;
    if (!ParseID(idText, id))
        return;
    CString name;
    {
        CCustomersRecordset customer(m_pConnection);
        if (!customer.FindByID(id, CRecordset::dynaset) || IsRecordsetEmpty(customer))
            return;
        name = customer.m_strName;
    }
    // Any answer but Yes leaves the row as it is.
    if (AfxMessageBox("Are you sure you want to delete customer '" + name + "'?", MB_YESNO) !=
        IDYES)
        return;
    // The identifier is bound as a number, never pasted from the page.
    m_pConnection->ExecuteSQL("UPDATE Customers Set IsDeleted = 1 Where ID = ?",
                              {CDBValue::Long(id)});
}
