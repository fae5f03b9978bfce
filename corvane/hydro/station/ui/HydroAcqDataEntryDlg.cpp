/*
 * Runs the hydro data entry dialog for one cylinder at a time: header fields (serial, manufacture
 * date, drop-down lists, tracking numbers, REE), a visual result with comments, and a log.
 * Look-up, storing and the hand-off to a Corvane inspection go to a CHydroDataEntry, which reads
 * and writes the values through EntryFields(). m_nMode selects the layout: data-entry-only
 * disables the visual group; data-entry-and-visual enables the result buttons; visual-only
 * disables the header, and Enter in the serial edit looks the record up before a result can be
 * given. DoModal arms a flag so the setup in OnInitDialog runs once per DoModal. The opener may
 * supply m_fillSelection, m_lookupValve and m_showSaved callbacks.
 */
#include "hydro/station/ui/HydroAcqDataEntryDlg.h"

#include "base/MessageBox.h"
#include "document/CorvaneDoc.h"
#include "hydro/station/HydroCalibrationEntry.h"
#include "hydro/station/HydroDataEntry.h"
#include "hydro/station/HydroSaveModified.h"
#include "hydro/station/ui/HydroDataExchange.h"
#include "ui/DataExchange.h"
#include "ui/WxText.h"

#include <wx/accel.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <iterator>
#include <utility>
#include <vector>

namespace
{
using Fields = CHydroDataEntry::Fields;

// A read-only list shows nothing chosen; a list that keeps no selection
// (as GTK's own does when told none) is filled again without one.
void ClearList(wxComboBox* list)
{
    if (list == nullptr)
        return;
    // Refilling keeps only the strings, so any client data, such as the owner IDs, is lost until
    // FillOwners runs again.
    list->SetSelection(wxNOT_FOUND);
    if (list->GetValue().empty())
        return;
    wxArrayString items = list->GetStrings();
    list->Clear();
    list->Append(items);
}

void* ItemData(int id)
{
    // Packs an integer ID into the pointer-sized client data; SelectOwnerByID compares these
    // pointers for equality.
    return reinterpret_cast<void*>(static_cast<intptr_t>(id));
}
} // namespace

CHydroAcqDataEntryDlg::CHydroAcqDataEntryDlg(wxWindow* parent, CCorvaneDoc& document,
                                             CDatabaseConnection* connection)
    : CDialog(parent, "Hydro Data Entry"),
      m_pEntry(std::make_unique<CHydroDataEntry>(document, connection)), m_document(document),
      m_pConnection(connection)
{
    const wxSize wide = FromDIP(wxSize(220, -1));
    // Every list is a read-only drop-down, so it can show only its own items; this is why
    // AddValuesTheListsLack exists.
    const auto list = [&](int id)
    {
        return new wxComboBox(this, id, wxString(), wxDefaultPosition, wide, 0, nullptr,
                              wxCB_DROPDOWN | wxCB_READONLY);
    };
    // Four columns hold two label/control pairs per row; columns 1 and 3, the controls, grow.
    auto* fields = new wxFlexGridSizer(4, FromDIP(wxSize(8, 6)));
    fields->AddGrowableCol(1);
    fields->AddGrowableCol(3);
    const auto row = [&](const char* label, wxWindow* control)
    {
        fields->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        fields->Add(control, 1, wxEXPAND);
    };
    // wxTE_PROCESS_ENTER makes Enter raise wxEVT_TEXT_ENTER, which is bound to OnOK below.
    m_serial = new wxTextCtrl(this, IDC_SERIAL_NUMBER, wxString(), wxDefaultPosition, wide,
                              wxTE_PROCESS_ENTER);
    row("Serial #", m_serial);
    auto* date = new wxBoxSizer(wxHORIZONTAL);
    m_month =
        new wxTextCtrl(this, IDC_MFG_MONTH, wxString(), wxDefaultPosition, FromDIP(wxSize(40, -1)));
    m_year =
        new wxTextCtrl(this, IDC_MFG_YEAR, wxString(), wxDefaultPosition, FromDIP(wxSize(60, -1)));
    date->Add(m_month, 0, wxRIGHT, FromDIP(4));
    date->Add(new wxStaticText(this, wxID_ANY, "/"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
              FromDIP(4));
    date->Add(m_year);
    // The date is a sizer, not a window, so it is added directly rather than through row.
    fields->Add(new wxStaticText(this, wxID_ANY, "Mfg. Date (M/Y)"), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(date);
    row("Mfg.", list(IDC_MANUFACTURER));
    m_owner = list(IDC_OWNER);
    row("Customer/Owner", m_owner);
    row("Regulatory Agency", list(IDC_AGENCY));
    m_reeSource = list(IDC_REE_SOURCE);
    row("REE Source", m_reeSource);
    row("Specification", list(IDC_SPECIFICATION));
    row("Pressure (psi)", list(IDC_PRESSURE));
    row("Service Size (DIA. X LGTH.)", list(IDC_SERVICE_SIZE));
    row("Gas Service", list(IDC_GAS_SERVICE));
    row("Market", list(IDC_MARKET));
    m_tracking = new wxTextCtrl(this, IDC_CUSTOMER_TRACKING);
    row("Customer Tracking Number/ID", m_tracking);
    row("Valve Tracking No.", new wxTextCtrl(this, IDC_VALVE_TRACKING));
    row("REE", new wxTextCtrl(this, IDC_REE));
    m_lock = new wxCheckBox(this, IDC_LOCK, "Check this box to lock fields in this group");

    auto* visualBox = new wxStaticBox(this, IDC_VISUAL_FRAME, "Visual Inspection");
    auto* visual = new wxStaticBoxSizer(visualBox, wxVERTICAL);
    auto* results = new wxBoxSizer(wxHORIZONTAL);
    const char* const texts[] = {"Pass (F10)", "Reject (F11)", "Condemn (F12)"};
    const int ids[] = {IDC_PASS, IDC_REJECT, IDC_CONDEMN};
    for (int i = 0; i < 3; ++i)
    {
        // Index i is the value DoDataExchange writes to m_nVisualResult; wxRB_GROUP on the first
        // button makes the three buttons one group.
        m_results[i] = new wxRadioButton(visualBox, ids[i], texts[i], wxDefaultPosition,
                                         wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        results->Add(m_results[i], 0, wxRIGHT, FromDIP(12));
        m_results[i]->Bind(wxEVT_RADIOBUTTON, [this, i](wxCommandEvent&) { OnVisualResult(i); });
    }
    visual->Add(results, 0, wxALL, FromDIP(4));
    visual->Add(new wxStaticText(visualBox, IDC_COMMENTS_LABEL, "Comments (for Reject or Condemn)"),
                0, wxLEFT | wxTOP, FromDIP(4));
    m_comments = new wxTextCtrl(visualBox, IDC_COMMENTS, wxString(), wxDefaultPosition,
                                FromDIP(wxSize(-1, 50)), wxTE_MULTILINE);
    visual->Add(m_comments, 0, wxEXPAND | wxALL, FromDIP(4));

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(fields, 0, wxEXPAND | wxALL, FromDIP(8));
    top->Add(m_lock, 0, wxLEFT | wxRIGHT, FromDIP(8));
    top->Add(visual, 0, wxEXPAND | wxALL, FromDIP(8));
    top->Add(new wxStaticText(this, wxID_ANY, "Log"), 0, wxLEFT, FromDIP(8));
    m_log = new wxTextCtrl(this, IDC_LOG, wxString(), wxDefaultPosition, FromDIP(wxSize(640, 110)),
                           wxTE_MULTILINE | wxTE_READONLY);
    top->Add(m_log, 1, wxEXPAND | wxALL, FromDIP(8));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    const auto button = [&](int id, const char* text)
    { buttons->Add(new wxButton(this, id, text), 0, wxRIGHT, FromDIP(8)); };
    button(ID_INSPECT_WITH_CORVANE, "Inspect with Corvane");
    button(ID_STORE_RECORD, "Store Record (F2)");
    button(ID_CLEAR_ALL, "Clear All Fields (F5)");
    button(ID_LOOKUP_VALVE, "Lookup Valve (F6)");
    buttons->Add(new wxButton(this, wxID_CANCEL, "Close"));
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, FromDIP(8));
    SetSizerAndFit(top);
    CentreOnParent();

    // Each command answers both the button and the accelerator, which sends a menu event with the
    // same ID.
    const auto command = [this](int id, std::function<void()> action)
    {
        Bind(
            wxEVT_BUTTON, [action](wxCommandEvent&) { action(); }, id);
        Bind(
            wxEVT_MENU, [action](wxCommandEvent&) { action(); }, id);
    };
    command(ID_STORE_RECORD, [this] { OnStoreRecord(); });
    command(ID_CLEAR_ALL, [this] { OnClearAllFields(); });
    command(ID_INSPECT_WITH_CORVANE, [this] { OnInspectWithCorvane(); });
    command(ID_LOOKUP_VALVE,
            [this]
            {
                // Without an m_lookupValve callback, F6 and the button do nothing.
                if (m_lookupValve)
                    m_lookupValve();
            });
    // The result keys act only while their button is enabled.
    for (int i = 0; i < 3; ++i)
        Bind(
            wxEVT_MENU,
            [this, i](wxCommandEvent&)
            {
                if (m_results[i]->IsEnabled())
                    OnVisualResult(i);
            },
            ids[i]);
    // Enter in the serial number goes to OnOK, which acts only in visual-only mode.
    m_serial->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { OnOK(); });
    m_lock->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnLockFields(); });
    wxAcceleratorEntry keys[] = {
        {wxACCEL_NORMAL, WXK_F2, ID_STORE_RECORD}, {wxACCEL_NORMAL, WXK_F5, ID_CLEAR_ALL},
        {wxACCEL_NORMAL, WXK_F6, ID_LOOKUP_VALVE}, {wxACCEL_NORMAL, WXK_F10, IDC_PASS},
        {wxACCEL_NORMAL, WXK_F11, IDC_REJECT},     {wxACCEL_NORMAL, WXK_F12, IDC_CONDEMN}};
    // The count passed must match the six entries above.
    SetAcceleratorTable(wxAcceleratorTable(6, keys));
}

CHydroAcqDataEntryDlg::~CHydroAcqDataEntryDlg() = default;

INT_PTR CHydroAcqDataEntryDlg::DoModal()
{
    // OnInitDialog sets up only while this flag is armed, and it disarms it, so each DoModal
    // repeats the setup exactly once.
    m_bSetUpPending = true;
    return CDialog::DoModal();
}

BOOL CHydroAcqDataEntryDlg::OnInitDialog()
{
    if (!m_bSetUpPending)
        return TRUE;
    m_bSetUpPending = false;
    CHydroDataEntry& entry = *m_pEntry;
    entry.m_nMode = m_nMode;
    entry.m_strOperatorName = m_strOperatorName;
    entry.m_nOperatorID = m_nOperatorID;
    entry.m_bReopened = m_bReopened;
    entry.m_nLabelsToPrint = m_nLabelsToPrint;
    entry.m_strLabelTemplatePath = m_strLabelTemplatePath;
    FillLists();
    FillOwners();

    // Shown again after "Inspect with Corvane", the dialog starts as it
    // opens: the serial number a look-up left disabled takes a new one.
    m_serial->Enable(true);
    // The visual group and Corvane button are off only in data-entry-only mode. Result buttons
    // start enabled only in data-entry-and-visual. Visual-only disables every header field and the
    // lock, leaving comments editable but the results off until a look-up.
    EnableIds({IDC_VISUAL_FRAME, IDC_COMMENTS_LABEL, IDC_COMMENTS, ID_INSPECT_WITH_CORVANE},
              m_nMode != CHydroDataEntry::kDataEntryOnly);
    EnableResultButtons(m_nMode == CHydroDataEntry::kDataEntryAndVisual);
    if (m_nMode == CHydroDataEntry::kVisualOnly)
    {
        EnableIds({IDC_AGENCY, IDC_OWNER, IDC_MANUFACTURER, IDC_PRESSURE, IDC_GAS_SERVICE,
                   IDC_MARKET, IDC_SPECIFICATION, IDC_SERVICE_SIZE, IDC_REE_SOURCE, IDC_MFG_YEAR,
                   IDC_MFG_MONTH, IDC_CUSTOMER_TRACKING, IDC_VALVE_TRACKING, IDC_REE, IDC_LOCK},
                  false);
        EnableIds({IDC_COMMENTS}, true);
    }

    // Control contents come from the members before the reopened cases adjust them.
    UpdateData(FALSE);
    if (!m_bReopened)
        ClearMfgDate();
    else if (m_document.m_nInspectionResult == CCorvaneDoc::kResultFailed)
    {
        // Condemned by the eddy-current inspection just made.
        m_nVisualResult = CHydroDataEntry::kCondemn;
        EnableResultButtons(false);
        m_strComments = kEddyFailedComment;
        // A second load shows the forced Condemn result and the comment.
        UpdateData(FALSE);
    }
    else if (m_nMode == CHydroDataEntry::kVisualOnly)
    {
        EnableIds({IDC_COMMENTS}, true);
        EnableResultButtons(true);
    }
    ShowLog();
    m_serial->SetFocus();
    return TRUE;
}

std::vector<std::pair<int, CString*>> CHydroAcqDataEntryDlg::Lists()
{
    // The order here must match the types array in FillLists, which pairs them by index.
    return {{IDC_MANUFACTURER, &m_strManufacturer},   {IDC_PRESSURE, &m_strPressure},
            {IDC_GAS_SERVICE, &m_strGasService},      {IDC_MARKET, &m_strMarket},
            {IDC_SPECIFICATION, &m_strSpecification}, {IDC_SERVICE_SIZE, &m_strServiceSize},
            {IDC_AGENCY, &m_strRegulatoryAgency},     {IDC_REE_SOURCE, &m_strREESource}};
}

void CHydroAcqDataEntryDlg::FillLists()
{
    // Without a fill callback the lists keep their current items.
    if (!m_fillSelection)
        return;
    const auto lists = Lists();
    const int types[] = {kManufacturerType,  kPressureType,    kGasServiceType, kMarketType,
                         kSpecificationType, kServiceSizeType, kAgencyType,     kREESourceType};
    for (size_t i = 0; i < lists.size(); ++i)
        if (auto* combo = dynamic_cast<wxComboBox*>(FindWindow(lists[i].first)))
        {
            // Shown again, the dialog fills its lists afresh.
            combo->Clear();
            m_fillSelection(combo, types[i], *lists[i].second);
        }
}

void CHydroAcqDataEntryDlg::AddValuesTheListsLack()
{
    // A drop-down list shows only its own items: a record's value that is
    // not among them (a selection value removed, or added at another
    // workstation after the list was filled) would read blank, and as these
    // fields are disabled here, the store would refuse the cylinder for a
    // field the operator cannot give.
    for (const auto& [id, text] : Lists())
    {
        auto* combo = dynamic_cast<wxComboBox*>(FindWindow(id));
        // FindString with true is case-sensitive, so a value that differs only in case is appended
        // as a separate item.
        if (combo != nullptr && !text->IsEmpty() &&
            combo->FindString(ToWx(*text), true) == wxNOT_FOUND)
            combo->Append(ToWx(*text));
    }
}

void CHydroAcqDataEntryDlg::FillOwners()
{
    m_owner->Clear();
    // Each owner's client data is its customer ID. The owner kept in m_strOwner is then reselected
    // ignoring case, and it takes the list's spelling: "north yard" becomes "North Yard" when that
    // is the item.
    for (const auto& customer : CHydroCalibrationEntry::LoadCustomers(m_pConnection))
        m_owner->SetClientData(m_owner->Append(ToWx(customer.m_strName)), ItemData(customer.m_nID));
    for (unsigned i = 0; i < m_owner->GetCount(); ++i)
        if (FromWx(m_owner->GetString(i)).CompareNoCase(m_strOwner) == 0)
        {
            m_owner->SetSelection(static_cast<int>(i));
            m_strOwner = FromWx(m_owner->GetString(i));
            break;
        }
}

void CHydroAcqDataEntryDlg::RefillOwners()
{
    // The list is the customers table as it is now: another window or
    // workstation may have stored customers since the dialog opened.
    FillOwners();
}

bool CHydroAcqDataEntryDlg::SelectOwnerByID(int customerID)
{
    // The match is by the customer ID in client data, not by name; false when no item carries it.
    for (unsigned i = 0; i < m_owner->GetCount(); ++i)
        if (m_owner->GetClientData(i) == ItemData(customerID))
        {
            m_owner->SetSelection(static_cast<int>(i));
            m_strOwner = FromWx(m_owner->GetString(i));
            return true;
        }
    return false;
}

void CHydroAcqDataEntryDlg::EnableIds(std::initializer_list<int> ids, bool enable)
{
    for (int id : ids)
        if (wxWindow* control = FindWindow(id))
            control->Enable(enable);
}

void CHydroAcqDataEntryDlg::EnableResultButtons(bool enable)
{
    for (wxRadioButton* button : m_results)
        button->Enable(enable);
}

void CHydroAcqDataEntryDlg::ClearMfgDate()
{
    // A null date makes the load path of DoDataExchange leave the edits alone; ChangeValue empties
    // them without raising text events.
    m_MfgDate.SetStatus(COleDateTime::null);
    m_month->ChangeValue(wxString());
    m_year->ChangeValue(wxString());
}

void CHydroAcqDataEntryDlg::ShowLog()
{
    m_log->SetValue(ToWx(m_pEntry->GetLog()));
}

void CHydroAcqDataEntryDlg::DoDataExchange(CDataExchange* pDX)
{
    HydroDataExchange::TextNotBlank(pDX, IDC_SERIAL_NUMBER, m_strSerialNumber, false);
    // On save, the month must read 1 to 12 and the year any integer, and the date is built for day
    // 1. A year COleDateTime cannot hold gives an invalid status and fails the read. On load, the
    // edits are written only for a valid date.
    if (pDX->m_bSaveAndValidate)
    {
        int month = 0;
        int year = 0;
        HydroDataExchange::Int(pDX, IDC_MFG_MONTH, month, 1, 12);
        HydroDataExchange::Int(pDX, IDC_MFG_YEAR, year);
        const COleDateTime date(year, month, 1, 0, 0, 0);
        if (date.GetStatus() != COleDateTime::valid)
            HydroDataExchange::Fail(pDX, kInvalidDateMessage);
        m_MfgDate = date;
    }
    else if (m_MfgDate.GetStatus() == COleDateTime::valid)
    {
        m_month->ChangeValue(wxString::Format("%d", m_MfgDate.GetMonth()));
        m_year->ChangeValue(wxString::Format("%d", m_MfgDate.GetYear()));
    }
    HydroDataExchange::TextNotBlank(pDX, IDC_MANUFACTURER, m_strManufacturer, true);
    HydroDataExchange::TextNotBlank(pDX, IDC_OWNER, m_strOwner, true);
    HydroDataExchange::TextNotBlank(pDX, IDC_AGENCY, m_strRegulatoryAgency, true);
    // The REE source may stay empty; only surrounding spaces are trimmed on save.
    DDX_CBString(pDX, IDC_REE_SOURCE, m_strREESource);
    if (pDX->m_bSaveAndValidate)
        m_strREESource.Trim();
    HydroDataExchange::TextNotBlank(pDX, IDC_SPECIFICATION, m_strSpecification, true);
    HydroDataExchange::TextNotBlank(pDX, IDC_PRESSURE, m_strPressure, true);
    HydroDataExchange::TextNotBlank(pDX, IDC_SERVICE_SIZE, m_strServiceSize, true);
    HydroDataExchange::TextNotBlank(pDX, IDC_GAS_SERVICE, m_strGasService, true);
    // The market may stay empty: it only decides whether the alloy rules
    // apply, and a shop outside those markets has nothing to pick.
    DDX_CBString(pDX, IDC_MARKET, m_strMarket);
    if (pDX->m_bSaveAndValidate)
        m_strMarket.Trim();
    if (pDX->m_bSaveAndValidate)
    {
        // -1 means no button is checked. A result is required in every mode but data-entry-only;
        // PrepareCtrl makes the failure point at the Pass button.
        m_nVisualResult = -1;
        for (int i = 0; i < 3; ++i)
            if (m_results[i]->GetValue())
                m_nVisualResult = i;
        if (m_nMode != CHydroDataEntry::kDataEntryOnly &&
            (m_nVisualResult < 0 || m_nVisualResult > 2))
        {
            pDX->PrepareCtrl(IDC_PASS);
            HydroDataExchange::Fail(pDX, kNoVisualResultMessage);
        }
    }
    else if (m_nVisualResult >= 0 && m_nVisualResult <= 2)
        m_results[m_nVisualResult]->SetValue(true);
    DDX_Text(pDX, IDC_COMMENTS, m_strComments);
    // The customer tracking number is limited to 29 characters.
    HydroDataExchange::TextMaxChars(pDX, IDC_CUSTOMER_TRACKING, m_strCustomerTrackingNumber, 29);
    DDX_Text(pDX, IDC_VALVE_TRACKING, m_strValveTrackingNumber);
    HydroDataExchange::Double(pDX, IDC_REE, m_dREE);
}

void CHydroAcqDataEntryDlg::OnOK()
{
    // In the other modes Enter does nothing, and the dialog does not close, because the base OnOK
    // is never called.
    if (m_nMode == CHydroDataEntry::kVisualOnly)
        Lookup();
}

void CHydroAcqDataEntryDlg::Lookup()
{
    // The serial is read straight from the edit rather than through UpdateData, so a look-up needs
    // no other field to be valid.
    Fields fields = EntryFields();
    fields.m_strSerialNumber = FromWx(m_serial->GetValue());
    int customerID = 0;
    const bool found = m_pEntry->Lookup(fields, customerID);
    // The fields are copied back even when nothing is found, so the load shows whatever Lookup
    // left in them.
    EntryFields() = fields;
    if (!found)
    {
        UpdateData(FALSE);
        return;
    }
    // Disabling the serial ties the dialog to the record just found until a store or clear enables
    // it again.
    m_serial->Enable(false);
    AddValuesTheListsLack();
    UpdateData(FALSE);
    // The owner was stored after the list was filled: the list is filled
    // afresh, or the owner stays blank and the cylinder cannot be stored.
    if (!SelectOwnerByID(customerID))
    {
        RefillOwners();
        SelectOwnerByID(customerID);
    }
    // If the record fails to load, the result buttons stay disabled and no result can be given.
    if (!m_pEntry->LoadRecord())
        return;
    EnableIds({IDC_COMMENTS}, true);
    EnableResultButtons(true);
    fields = EntryFields();
    // WarnAboutAlloy takes the fields by reference and may change them, so they are copied back.
    m_pEntry->WarnAboutAlloy(fields);
    EntryFields() = fields;
    // The serial number's edit had the focus and is now disabled: without
    // a focus inside the dialog its keys (F2 and the results) would not
    // reach it.
    m_comments->SetFocus();
}

void CHydroAcqDataEntryDlg::OnVisualResult(int result)
{
    // The read sets m_nVisualResult from whichever button is checked. An accelerator does not
    // check its button, so the chosen result is then set explicitly and loaded back to check it.
    if (!UpdateData(TRUE))
        return;
    m_nVisualResult = result;
    UpdateData(FALSE);
    m_comments->Enable(true);
    m_comments->SetFocus();
}

void CHydroAcqDataEntryDlg::OnLockFields()
{
    // In visual-only mode these fields are already disabled and must stay so. Otherwise a checked
    // box disables the batch fields and an unchecked one enables them; manufacturer, serial and
    // date stay editable.
    if (m_nMode == CHydroDataEntry::kVisualOnly)
        return;
    EnableIds({IDC_OWNER, IDC_CUSTOMER_TRACKING, IDC_AGENCY, IDC_SPECIFICATION, IDC_PRESSURE,
               IDC_SERVICE_SIZE, IDC_GAS_SERVICE, IDC_MARKET},
              !m_lock->GetValue());
}

void CHydroAcqDataEntryDlg::OnInspectWithCorvane()
{
    if (!UpdateData(TRUE))
        return;
    // The cylinder gets a new inspection in the main window, in place of
    // the one open there.
    if (!HydroSaveModified::Ask(m_pEntry->m_saveModified, m_document))
        return;
    // The dialog ends with the command's ID, so the opener can tell this close from Cancel and can
    // later show the dialog again as reopened.
    m_pEntry->InspectWithCorvane(EntryFields());
    EndDialog(ID_INSPECT_WITH_CORVANE);
}

void CHydroAcqDataEntryDlg::OnStoreRecord()
{
    CHydroDataEntry& entry = *m_pEntry;
    // A failed field read stops both stores: in mode 2 the header fields
    // come from the database and cannot be corrected here.
    if (!UpdateData(TRUE))
        return;
    Fields fields = EntryFields();
    // The entry decides which store applies.
    if (entry.UsesVisualOnlyStore())
    {
        const bool stored = entry.StoreVisualOnly(fields);
        EntryFields() = fields;
        if (!stored)
            return;
        // Clearing the reopened flag keeps OnInitDialog's reopened branches from acting on the
        // next cylinder.
        m_bReopened = 0;
        ShowLog();
        ClearAfterVisualOnlyStore();
        if (m_showSaved)
            m_showSaved();
        return;
    }

    int newCustomerID = 0;
    const bool stored = entry.Store(fields, newCustomerID);
    EntryFields() = fields;
    // This is checked before the store result, as in the calibration dialog, because a customer
    // can be created even when the store fails.
    if (newCustomerID != 0)
    {
        const int index = m_owner->Append(ToWx(m_strOwner));
        m_owner->SetClientData(index, ItemData(newCustomerID));
        m_owner->SetSelection(m_owner->FindString(ToWx(m_strOwner), true));
    }
    if (!stored)
        return;
    // The cylinder the eddy-current system inspected is stored; the next
    // one starts afresh, with its own visual result to give.
    m_bReopened = 0;
    if (m_nMode == CHydroDataEntry::kDataEntryAndVisual)
        EnableResultButtons(true);
    ShowLog();
    // Only this cylinder's fields are cleared; owner, agency, specification, pressure, size, gas
    // service, market and customer tracking stay for the next cylinder.
    m_strSerialNumber.Empty();
    m_strManufacturer.Empty();
    m_strComments.Empty();
    m_strValveTrackingNumber.Empty();
    m_strREESource.Empty();
    m_dREE = 0.0;
    m_nVisualResult = CHydroDataEntry::kPass;
    UpdateData(FALSE);
    // The load leaves empty strings in these lists; ClearList makes sure they then show nothing
    // selected.
    ClearList(m_reeSource);
    ClearList(dynamic_cast<wxComboBox*>(FindWindow(IDC_MANUFACTURER)));
    m_comments->Enable(true);
    ClearMfgDate();
    if (m_nMode == CHydroDataEntry::kVisualOnly)
    {
        // In visual-only mode the next cylinder needs a look-up first, so the results are turned
        // off and the serial is editable again.
        EnableResultButtons(false);
        m_serial->Enable(true);
    }
    m_serial->SetFocus();
}

void CHydroAcqDataEntryDlg::ClearAfterVisualOnlyStore()
{
    // The valve tracking number and the R.E.E. with its source stay until
    // the next look-up gives the next cylinder's.
    for (CString* text :
         {&m_strOwner, &m_strSerialNumber, &m_strManufacturer, &m_strPressure, &m_strGasService,
          &m_strMarket, &m_strSpecification, &m_strCustomerTrackingNumber, &m_strRegulatoryAgency,
          &m_strServiceSize, &m_strComments})
        text->Empty();
    m_nVisualResult = CHydroDataEntry::kPass;
    UpdateData(FALSE);
    // The REE source list is not cleared here, matching the values kept above.
    for (int id : {IDC_OWNER, IDC_MANUFACTURER, IDC_PRESSURE, IDC_GAS_SERVICE, IDC_MARKET,
                   IDC_SPECIFICATION, IDC_AGENCY, IDC_SERVICE_SIZE})
        ClearList(dynamic_cast<wxComboBox*>(FindWindow(id)));
    ClearMfgDate();
    // The entry drops the looked-up record, so the next store cannot reuse it.
    m_pEntry->ForgetRecord();
    m_comments->Enable(false);
    EnableResultButtons(false);
    m_serial->Enable(true);
    m_serial->SetFocus();
}

void CHydroAcqDataEntryDlg::OnClearAllFields()
{
    // Unlike a store, this clears everything, owner, tracking numbers and REE included.
    for (CString* text :
         {&m_strOwner, &m_strSerialNumber, &m_strManufacturer, &m_strPressure, &m_strGasService,
          &m_strMarket, &m_strSpecification, &m_strRegulatoryAgency, &m_strServiceSize,
          &m_strComments, &m_strCustomerTrackingNumber, &m_strValveTrackingNumber, &m_strREESource})
        text->Empty();
    m_nVisualResult = CHydroDataEntry::kPass;
    m_dREE = 0.0;
    UpdateData(FALSE);
    for (int id : {IDC_MANUFACTURER, IDC_PRESSURE, IDC_GAS_SERVICE, IDC_MARKET, IDC_SPECIFICATION,
                   IDC_AGENCY, IDC_SERVICE_SIZE, IDC_REE_SOURCE, IDC_OWNER})
        ClearList(dynamic_cast<wxComboBox*>(FindWindow(id)));
    ClearMfgDate();
    // Comments are enabled for the modes that allow typing, then turned off again in visual-only
    // mode until a look-up.
    m_comments->Enable(true);
    m_pEntry->ForgetRecord();
    if (m_nMode == CHydroDataEntry::kVisualOnly)
    {
        m_comments->Enable(false);
        EnableResultButtons(false);
        m_serial->Enable(true);
    }
    m_serial->SetFocus();
}
