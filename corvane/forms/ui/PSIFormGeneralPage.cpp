/*
 * Builds the General page's controls for the cylinder owner and the cylinder's description, fills
 * its combo lists from the host's selection lists, and exchanges their values with the edit's form
 * data. The working pressure is stored as one string: OnInitDialog splits it into a number and a
 * unit index, and the save exchange joins them back with ComposeWorkingPressure. If that fails, it
 * shows a message and fails the exchange. m_bFilling stops the page's own filling from counting as
 * an edit. m_bChanged collects changes to the pressure, unit and manufacture date, so OnKillActive
 * calls m_onPressureChanged once, when the page is left. OnInitDialog looks controls up by id, so
 * it must run after OnCreatePage.
 */
#include "forms/ui/PSIFormGeneralPage.h"

#include "forms/psi/InspectionFormEdit.h"
#include "forms/psi/WorkingPressure.h"
#include "ui/DataExchange.h"
#include "forms/ui/FormControls.h"
#include "forms/ui/IInspectionFormHost.h"
#include "ui/WxText.h"

#include "base/MessageBox.h"

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

using namespace FormControls;

namespace
{
// Shown when ComposeWorkingPressure rejects the pressure on a save exchange; the exchange then
// fails.
constexpr const char* kPressureNotANumber = "Please enter the working pressure as a whole number.";

// Selection value types of the lists.
enum SelectionList
{
    // Passed to FillSelectionCombo as the list type. They are paired with the combos by position
    // in OnInitDialog's types array, not by value.
    listManufacturer = 1,
    listMaterial = 2,
    listVolume = 3,
    listColor = 4,
    listPressure = 5,
    listMarket = 6,
    listValve = 7,
    listGas = 8,
    listSpecification = 9,
    listSize = 10,
    listAgency = 11,
};
} // namespace

CPSIFormGeneralPage::CPSIFormGeneralPage(CInspectionFormEdit& edit, IInspectionFormHost& host)
    : CFormGeneralPage("General", edit, host, kAddressAndPhone,
                       {IDC_ADDRESS, IDC_CITY, IDC_STATE, IDC_ZIP, IDC_PHONE})
{
}

void CPSIFormGeneralPage::OnCreatePage()
{
    // The owner box keeps its natural width. The cylinder box gets proportion 1, so it takes the
    // extra width.
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* owner = new wxStaticBoxSizer(wxVERTICAL, this, "Cylinder Owner");
    wxFlexGridSizer* ownerRows = MakeRows();
    AddCombo(this, ownerRows, IDC_OWNER, "Name");
    // The inspection date is only displayed: DoDataExchange loads it but never saves it back.
    AddDate(this, ownerRows, IDC_DATE, "Date")->Disable();
    AddEdit(this, ownerRows, IDC_ADDRESS, "Address");
    AddEdit(this, ownerRows, IDC_CITY, "City");
    AddEdit(this, ownerRows, IDC_STATE, "State");
    AddEdit(this, ownerRows, IDC_ZIP, "Zip");
    AddEdit(this, ownerRows, IDC_PHONE, "Phone");
    owner->Add(ownerRows, 0, wxALL | wxEXPAND, 4);
    top->Add(owner, 0, wxALL, 4);

    auto* cylinder = new wxStaticBoxSizer(wxVERTICAL, this, "Cylinder Information");
    // The cylinder grid gets four columns, where the owner grid uses MakeRows' default.
    wxFlexGridSizer* rows = MakeRows(4);
    AddEdit(this, rows, IDC_SERIAL, "Serial #", 0, 140);
    AddEdit(this, rows, IDC_TRACKING, "Customer Tracking No.", 0, 140);
    AddCombo(this, rows, IDC_MANUFACTURER, "Mfg.", 140);
    AddMonthYear(this, rows, IDC_MFG_DATE, "Mfg. Date");
    AddCombo(this, rows, IDC_AGENCY, "Regulatory Agency", 140);
    AddMonthYear(this, rows, IDC_CURRENT_HYDRO, "Current Hydro");
    AddCombo(this, rows, IDC_SPECIFICATION, "Specification", 140);
    AddCombo(this, rows, IDC_GAS, "Gas", 140);
    AddCombo(this, rows, IDC_PRESSURE, "Pressure", 140);
    AddChoice(this, rows, IDC_UNITS, "Unit", {"PSI", "BAR", "KPA"}, 80);
    AddCombo(this, rows, IDC_SIZE, "Size (Dia. x Lgth.)", 140);
    AddCombo(this, rows, IDC_VOLUME, "Volume", 140);
    AddCombo(this, rows, IDC_MATERIAL, "Material", 140);
    AddCombo(this, rows, IDC_MARKET, "Market", 140);
    AddCombo(this, rows, IDC_VALVE, "Valve", 140);
    AddCombo(this, rows, IDC_COLOR, "Color", 140);
    cylinder->Add(rows, 0, wxALL | wxEXPAND, 4);
    auto* checks = new wxBoxSizer(wxHORIZONTAL);
    AddCheck(this, checks, IDC_BOOT, "Boot");
    AddCheck(this, checks, IDC_BACKPACK, "Backpack");
    AddCheck(this, checks, IDC_VALVE_COVER, "Valve Cover");
    cylinder->Add(checks, 0, wxALL, 4);
    top->Add(cylinder, 1, wxALL | wxEXPAND, 4);
    SetSizer(top);

    BindOwnerList();
    auto* pressure = static_cast<wxComboBox*>(FindWindow(IDC_PRESSURE));
    // Picking a list entry goes through OnPressureChosen, which splits a stored entry into the
    // number and the unit.
    pressure->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnPressureChosen(); });
    pressure->Bind(wxEVT_TEXT,
                   [this](wxCommandEvent&)
                   {
                       // Typing marks the page changed. Text events raised while the code fills or
                       // reselects the combo are ignored, because m_bFilling is set then.
                       if (!m_bFilling)
                           m_bChanged = true;
                   });
    FindWindow(IDC_UNITS)->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnUnitChosen(); });
    // The manufacture date counts as a pressure change, so leaving the page after changing it also
    // calls m_onPressureChanged.
    FindWindow(IDC_MFG_DATE)->Bind(wxEVT_DATE_CHANGED, [this](wxDateEvent&) { m_bChanged = true; });
}

BOOL CPSIFormGeneralPage::OnInitDialog()
{
    // Set before any combo is filled, so the wxEVT_TEXT events that filling raises leave
    // m_bChanged alone.
    m_bFilling = true;
    const FormPreferences preferences = m_host.GetPreferences();
    // The stored string is split into the bare number and a unit index, with the preferred PSI
    // working-pressure unit passed in. The combo then shows only the number, and the Unit choice
    // shows the index.
    const WorkingPressureParts parts = SplitWorkingPressure(m_edit.m_form.m_strWorkingPressure,
                                                            preferences.m_nPSIWorkingPressureUnits);
    m_strPressure = parts.m_strNumber;
    m_nUnitIndex = parts.m_nUnitIndex;

    const CPSIFormData& form = m_edit.m_form;
    // Each combo is paired with the value it should show. The pressure combo gets the split
    // number, not the stored string.
    const std::pair<int, const CString*> lists[] = {
        {IDC_MANUFACTURER, &m_edit.m_strManufacturer},
        {IDC_MATERIAL, &form.m_strMaterial},
        {IDC_VOLUME, &form.m_strVolume},
        {IDC_COLOR, &form.m_strColor},
        {IDC_PRESSURE, &m_strPressure},
        {IDC_MARKET, &form.m_strMarket},
        {IDC_VALVE, &form.m_strValve},
        {IDC_GAS, &form.m_strGas},
        {IDC_SPECIFICATION, &m_edit.m_strSpecification},
        {IDC_SIZE, &form.m_strSize},
        {IDC_AGENCY, &form.m_strRegulatoryAgency},
    };
    // Must stay in the same order as lists: the loop pairs the two arrays by index.
    const int types[] = {listManufacturer,  listMaterial, listVolume, listColor,
                         listPressure,      listMarket,   listValve,  listGas,
                         listSpecification, listSize,     listAgency};
    for (size_t index = 0; index < std::size(lists); ++index)
    {
        m_host.FillSelectionCombo(static_cast<wxComboBox*>(FindWindow(lists[index].first)),
                                  types[index], *lists[index].second);
    }
    FillOwnerList();

    TakeStoredCustomerContacts();
    // Runs while m_bFilling is still set, so any text events it raises do not count as edits.
    CFormPage::OnInitDialog();
    m_bFilling = false;
    // Cleared last, so merely opening the page never triggers m_onPressureChanged.
    m_bChanged = false;
    return TRUE;
}

void CPSIFormGeneralPage::DoDataExchange(CDataExchange* pDX)
{
    CPSIFormData& form = m_edit.m_form;
    DDX_CBString(pDX, IDC_OWNER, m_edit.m_strCustomerName);
    // Load only; a save exchange leaves m_InspectionDate untouched.
    if (!pDX->m_bSaveAndValidate)
        DDX_Date(pDX, IDC_DATE, m_edit.m_InspectionDate);
    DDX_Text(pDX, IDC_ADDRESS, form.m_strOwnerAddress);
    DDX_Text(pDX, IDC_CITY, form.m_strOwnerCity);
    DDX_Text(pDX, IDC_STATE, form.m_strOwnerState);
    DDX_Text(pDX, IDC_ZIP, form.m_strOwnerZip);
    DDX_Text(pDX, IDC_PHONE, form.m_strOwnerPhone);
    DDX_Text(pDX, IDC_SERIAL, m_edit.m_strSerialNumber);
    DDX_Text(pDX, IDC_TRACKING, form.m_strCustomerTrackingNumber);
    DDX_CBString(pDX, IDC_MANUFACTURER, m_edit.m_strManufacturer);
    DDX_Date(pDX, IDC_MFG_DATE, m_edit.m_MfgDate);
    DDX_Date(pDX, IDC_CURRENT_HYDRO, m_edit.m_LastHydroDate);
    DDX_CBString(pDX, IDC_AGENCY, form.m_strRegulatoryAgency);
    DDX_CBString(pDX, IDC_SPECIFICATION, m_edit.m_strSpecification);
    DDX_CBString(pDX, IDC_GAS, form.m_strGas);
    DDX_CBString(pDX, IDC_PRESSURE, m_strPressure);
    DDX_Choice(pDX, IDC_UNITS, m_nUnitIndex);
    DDX_CBString(pDX, IDC_SIZE, form.m_strSize);
    DDX_CBString(pDX, IDC_VOLUME, form.m_strVolume);
    DDX_CBString(pDX, IDC_MATERIAL, form.m_strMaterial);
    DDX_CBString(pDX, IDC_MARKET, form.m_strMarket);
    DDX_CBString(pDX, IDC_VALVE, form.m_strValve);
    DDX_CBString(pDX, IDC_COLOR, form.m_strColor);
    DDX_Check(pDX, IDC_BOOT, form.m_nBoot);
    DDX_Check(pDX, IDC_BACKPACK, form.m_nBackpack);
    DDX_Check(pDX, IDC_VALVE_COVER, form.m_nValveCover);
    if (pDX->m_bSaveAndValidate)
    {
        CString stored;
        // Points the exchange at the pressure combo before a possible Fail, so the failure refers
        // to that control.
        pDX->PrepareCtrl(IDC_PRESSURE);
        // Joins the number and unit index into the stored string. A number that does not compose
        // shows kPressureNotANumber and fails the exchange.
        if (!ComposeWorkingPressure(m_strPressure, m_nUnitIndex, stored))
        {
            AfxMessageBox(kPressureNotANumber);
            pDX->Fail();
        }
        form.m_strWorkingPressure = stored;
    }
}

// The chosen entry may carry its own unit. The current unit index is passed as the fallback, and
// both parts are kept.
void CPSIFormGeneralPage::OnPressureChosen()
{
    auto* list = static_cast<wxComboBox*>(FindWindow(IDC_PRESSURE));
    const CString chosen = FromWx(list->GetStringSelection());
    const WorkingPressureParts parts = SplitWorkingPressure(chosen, m_nUnitIndex);
    m_strPressure = parts.m_strNumber;
    m_nUnitIndex = parts.m_nUnitIndex;
    // Guards the SetSelection below, whose text event would otherwise set m_bChanged a second
    // time.
    m_bFilling = true;
    // The number alone is selected in the list, added when missing.
    int item = list->FindString(ToWx(m_strPressure), true);
    if (item == wxNOT_FOUND)
        item = list->Append(ToWx(m_strPressure));
    list->SetSelection(item);
    static_cast<wxChoice*>(FindWindow(IDC_UNITS))->SetSelection(m_nUnitIndex);
    m_bFilling = false;
    m_bChanged = true;
}

void CPSIFormGeneralPage::OnUnitChosen()
{
    // GetSelection yields wxNOT_FOUND (-1) when nothing is chosen, which matches the "none" index.
    m_nUnitIndex = static_cast<wxChoice*>(FindWindow(IDC_UNITS))->GetSelection();
    m_bChanged = true;
}

BOOL CPSIFormGeneralPage::OnKillActive()
{
    // A failed exchange keeps the user on the page without calling the callback.
    if (!UpdateData(TRUE))
        return FALSE;
    // The callback runs only when something relevant changed and a handler is set. The flag is
    // then cleared, so leaving the page again without edits does not repeat it.
    if (m_bChanged && m_onPressureChanged)
        m_onPressureChanged();
    m_bChanged = false;
    return TRUE;
}
