/*
 * Builds the VIP General page: the customer rows with the owner list, and the cylinder rows whose
 * combos the host fills from its selection lists. OnInitDialog fills every list while m_bFilling
 * is set and takes the stored customer contacts. It then runs the base initialisation and enables
 * the dependent fields. UpdateOtherFields keeps the market and valve "for Other enter" texts and
 * the cursory explanation enabled only when the controls call for them. It runs again on each
 * market or valve change and each cursory click.
 */
#include "forms/ui/VIPFormGeneralPage.h"

#include "forms/psi/FormEnableRules.h"
#include "forms/psi/InspectionFormEdit.h"
#include "ui/DataExchange.h"
#include "forms/ui/FormControls.h"
#include "forms/ui/IInspectionFormHost.h"
#include "ui/WxText.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

using namespace FormControls;

namespace
{
// Pairs a combo's id with the value type the host fills that combo from.
struct ListField
{
    int id;
    int valueType;
};
// The order here must match the currents array in OnInitDialog. Entry i of one is paired with
// entry i of the other.
const ListField kLists[] = {
    {CVIPFormGeneralPage::IDC_MANUFACTURER, 1}, {CVIPFormGeneralPage::IDC_MARKET, 6},
    {CVIPFormGeneralPage::IDC_MATERIAL, 2},     {CVIPFormGeneralPage::IDC_COLOR, 4},
    {CVIPFormGeneralPage::IDC_VOLUME, 3},       {CVIPFormGeneralPage::IDC_PRESSURE, 5},
    {CVIPFormGeneralPage::IDC_VALVE, 7},        {CVIPFormGeneralPage::IDC_SPECIFICATION, 9},
    {CVIPFormGeneralPage::IDC_AGENCY, 11},
};
} // namespace

CVIPFormGeneralPage::CVIPFormGeneralPage(CInspectionFormEdit& edit, IInspectionFormHost& host)
    : CFormGeneralPage("General", edit, host, kWithEmailAndCertification,
                       {IDC_ADDRESS, IDC_CITY, IDC_STATE, IDC_ZIP, IDC_PHONE, IDC_EMAIL,
                        IDC_CERTIFICATION, IDC_INVOICE})
{
}

void CVIPFormGeneralPage::OnCreatePage()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* customer = new wxStaticBoxSizer(wxVERTICAL, this, "Customer Background");
    wxFlexGridSizer* rows = MakeRows(4);
    AddCombo(this, rows, IDC_OWNER, "Name");
    // The date is only shown: it is disabled here, and DoDataExchange writes it to the control but
    // never reads it back.
    AddDate(this, rows, IDC_DATE, "Date")->Disable();
    AddEdit(this, rows, IDC_PHONE, "Phone");
    AddEdit(this, rows, IDC_CERTIFICATION, "Cert.  Agency and #");
    AddEdit(this, rows, IDC_ADDRESS, "Address");
    AddEdit(this, rows, IDC_CITY, "City");
    AddEdit(this, rows, IDC_STATE, "State");
    AddEdit(this, rows, IDC_ZIP, "Zip");
    AddEdit(this, rows, IDC_EMAIL, "E-Mail Address");
    AddEdit(this, rows, IDC_INVOICE, "Invoice #");
    customer->Add(rows, 0, wxALL | wxEXPAND, 4);
    top->Add(customer, 0, wxALL | wxEXPAND, 4);

    auto* cylinder = new wxStaticBoxSizer(wxVERTICAL, this, "Cylinder Background");
    wxFlexGridSizer* cylinderRows = MakeRows(4);
    AddCombo(this, cylinderRows, IDC_MANUFACTURER, "Manufacturer");
    AddEdit(this, cylinderRows, IDC_SERIAL, "Serial #");
    // Market and valve are picked from their lists; anything else goes in
    // "for Other enter".
    AddCombo(this, cylinderRows, IDC_MARKET, "Market", 200, wxCB_READONLY);
    // This field is enabled only while the market combo shows an Other choice.
    AddEdit(this, cylinderRows, IDC_OTHER_MARKET, "for Other enter");
    AddCombo(this, cylinderRows, IDC_MATERIAL, "Material");
    AddCombo(this, cylinderRows, IDC_COLOR, "Color");
    AddCombo(this, cylinderRows, IDC_VOLUME, "Volume");
    AddCombo(this, cylinderRows, IDC_PRESSURE, "Working Pressure");
    AddMonthYear(this, cylinderRows, IDC_FIRST_HYDRO, "First Hydro");
    AddMonthYear(this, cylinderRows, IDC_CURRENT_HYDRO, "Current Hydro");
    AddCombo(this, cylinderRows, IDC_AGENCY, "Regulatory Agency");
    AddCombo(this, cylinderRows, IDC_SPECIFICATION, "Specification");
    AddCombo(this, cylinderRows, IDC_VALVE, "Valve", 200, wxCB_READONLY);
    AddEdit(this, cylinderRows, IDC_OTHER_VALVE, "for Other enter");
    cylinder->Add(cylinderRows, 0, wxALL | wxEXPAND, 4);
    auto* checks = new wxBoxSizer(wxHORIZONTAL);
    AddCheck(this, checks, IDC_BOOT, "Boot");
    AddCheck(this, checks, IDC_BACKPACK, "Backpack");
    AddCheck(this, checks, IDC_VALVE_COVER, "Valve Cover");
    cylinder->Add(checks, 0, wxALL, 2);
    auto* cursory = new wxBoxSizer(wxHORIZONTAL);
    // A checked box means the cylinder passed the cursory evaluation, so the explanation is
    // enabled only while the box is clear.
    AddCheck(this, cursory, IDC_CURSORY, "Passed Cursory Cylinder Evaluation. If no explain");
    cursory->Add(
        new wxTextCtrl(this, IDC_CURSORY_EXPLANATION, "", wxDefaultPosition, wxSize(300, -1)), 1,
        wxALL, 2);
    cylinder->Add(cursory, 0, wxALL | wxEXPAND, 2);
    top->Add(cylinder, 0, wxALL | wxEXPAND, 4);
    SetSizer(top);

    BindOwnerList();
    for (int id : {IDC_MARKET, IDC_VALVE})
    {
        // Picking from the list updates the dependent fields at once.
        FindWindow(id)->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { UpdateOtherFields(); });
        FindWindow(id)->Bind(wxEVT_TEXT,
                             [this](wxCommandEvent& event)
                             {
                                 // Skip keeps the combo's own text handling.
                                 event.Skip();
                                 // While the combos are being filled their text events are
                                 // ignored, and OnInitDialog calls UpdateOtherFields once at the
                                 // end instead.
                                 if (!m_bFilling)
                                     UpdateOtherFields();
                             });
    }
    FindWindow(IDC_CURSORY)->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateOtherFields(); });
}

BOOL CVIPFormGeneralPage::OnInitDialog()
{
    // The flag is set before any combo is filled, so that the fill's text events do not trigger
    // the enabling midway.
    m_bFilling = true;
    const CPSIFormData& form = m_edit.m_form;
    const CString* currents[] = {
        &m_edit.m_strManufacturer, &form.m_strMarket,          &form.m_strMaterial,
        &form.m_strColor,          &form.m_strVolume,          &form.m_strWorkingPressure,
        &form.m_strValve,          &m_edit.m_strSpecification, &form.m_strRegulatoryAgency};
    // For example, index 1 pairs IDC_MARKET with value type 6 and form.m_strMarket. The host then
    // fills the market combo from type 6, with the stored market as the current choice.
    for (size_t index = 0; index < std::size(kLists); ++index)
        m_host.FillSelectionCombo(static_cast<wxComboBox*>(FindWindow(kLists[index].id)),
                                  kLists[index].valueType, *currents[index]);
    FillOwnerList();

    TakeStoredCustomerContacts();
    CPropertyPage::OnInitDialog();
    // This runs after the base initialisation, so the combos and the checkbox already show the
    // stored values the enabling reads.
    UpdateOtherFields();
    if (m_edit.m_bLocked)
        LockControls(this);
    m_bFilling = false;
    return TRUE;
}

void CVIPFormGeneralPage::DoDataExchange(CDataExchange* pDX)
{
    CPSIFormData& form = m_edit.m_form;
    DDX_CBString(pDX, IDC_OWNER, m_edit.m_strCustomerName);
    // The inspection date goes to the control only, and saving never overwrites it from the
    // disabled picker.
    if (!pDX->m_bSaveAndValidate)
        DDX_Date(pDX, IDC_DATE, m_edit.m_InspectionDate);
    DDX_Text(pDX, IDC_PHONE, form.m_strOwnerPhone);
    DDX_Text(pDX, IDC_CERTIFICATION, form.m_strCertificationAgency);
    DDX_Text(pDX, IDC_ADDRESS, form.m_strOwnerAddress);
    DDX_Text(pDX, IDC_CITY, form.m_strOwnerCity);
    DDX_Text(pDX, IDC_STATE, form.m_strOwnerState);
    DDX_Text(pDX, IDC_ZIP, form.m_strOwnerZip);
    DDX_Text(pDX, IDC_EMAIL, form.m_strEmailAddress);
    DDX_Text(pDX, IDC_INVOICE, form.m_strInvoiceNumber);
    DDX_CBString(pDX, IDC_MANUFACTURER, m_edit.m_strManufacturer);
    DDX_CBString(pDX, IDC_MARKET, form.m_strMarket);
    DDX_Text(pDX, IDC_OTHER_MARKET, form.m_strOtherMarket);
    DDX_Text(pDX, IDC_SERIAL, m_edit.m_strSerialNumber);
    DDX_CBString(pDX, IDC_MATERIAL, form.m_strMaterial);
    DDX_CBString(pDX, IDC_COLOR, form.m_strColor);
    DDX_CBString(pDX, IDC_VOLUME, form.m_strVolume);
    DDX_CBString(pDX, IDC_PRESSURE, form.m_strWorkingPressure);
    DDX_Date(pDX, IDC_FIRST_HYDRO, m_edit.m_MfgDate);
    DDX_Date(pDX, IDC_CURRENT_HYDRO, m_edit.m_LastHydroDate);
    DDX_CBString(pDX, IDC_AGENCY, form.m_strRegulatoryAgency);
    DDX_CBString(pDX, IDC_SPECIFICATION, m_edit.m_strSpecification);
    DDX_CBString(pDX, IDC_VALVE, form.m_strValve);
    DDX_Text(pDX, IDC_OTHER_VALVE, form.m_strOtherValve);
    DDX_Check(pDX, IDC_BOOT, form.m_nBoot);
    DDX_Check(pDX, IDC_BACKPACK, form.m_nBackpack);
    DDX_Check(pDX, IDC_VALVE_COVER, form.m_nValveCover);
    DDX_Check(pDX, IDC_CURSORY, form.m_nPassedCursoryEvaluation);
    DDX_Text(pDX, IDC_CURSORY_EXPLANATION, form.m_strCursoryExplanation);
}

void CVIPFormGeneralPage::UpdateOtherFields()
{
    if (m_edit.m_bLocked)
        return;
    // The checkbox and combo texts are read straight from the controls, not from the form. This
    // gives the right state before any UpdateData(TRUE).
    auto* cursory = static_cast<wxCheckBox*>(FindWindow(IDC_CURSORY));
    EnableControl(this, IDC_CURSORY_EXPLANATION, !cursory->GetValue());
    // The market combo is read-only, so its text is always one of the host's list entries.
    EnableControl(this, IDC_OTHER_MARKET, IsOtherChoice(GetControlText(FindWindow(IDC_MARKET))));
    EnableControl(this, IDC_OTHER_VALVE, IsOtherChoice(GetControlText(FindWindow(IDC_VALVE))));
}
