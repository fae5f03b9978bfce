/*
 * Runs a dialog where the operator types a calibration cylinder's serial number, owner, total and
 * permanent expansion, test pressure, result code and remarks, then hands them to a
 * CHydroCalibrationEntry to store. The entry also keeps the log text shown below the fields.
 * OnInitDialog has to run first: it copies the operator, supervisor and save hook into the entry,
 * and it fills the owner and code lists. Store (button or F2) validates the fields through
 * DoDataExchange, builds a Values and calls Store. Clear (button or F5) resets the fields. Each
 * list item carries an integer in its client data: a customer ID for owners, or the code text's
 * first character for codes.
 */
#include "hydro/station/ui/HydroAcqCalibrationDataEntryDlg.h"

#include "base/MessageBox.h"
#include "hydro/station/HydroCalibrationEntry.h"
#include "hydro/station/ui/HydroDataExchange.h"
#include "ui/DataExchange.h"
#include "ui/UserException.h"
#include "ui/WxText.h"

#include <wx/accel.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CHydroAcqCalibrationDataEntryDlg::CHydroAcqCalibrationDataEntryDlg(wxWindow* parent,
                                                                   CCorvaneDoc& document,
                                                                   CDatabaseConnection* connection)
    : CDialog(parent, "Hydro Calibration Data Entry"),
      m_pEntry(std::make_unique<CHydroCalibrationEntry>(document, connection)),
      m_pConnection(connection)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    // Two columns, label then control; only column 1 grows, so the controls stretch with the
    // dialog and the labels keep their width.
    auto* grid = new wxFlexGridSizer(2, FromDIP(wxSize(8, 6)));
    grid->AddGrowableCol(1);
    const auto row = [&](const char* label, wxWindow* control)
    {
        grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(control, 1, wxEXPAND);
    };
    const wxSize wide = FromDIP(wxSize(300, -1));
    m_serial = new wxTextCtrl(this, IDC_SERIAL_NUMBER, wxString(), wxDefaultPosition, wide);
    row("Serial #", m_serial);
    // The owner list is editable and sorted, not read-only, so the operator can type an owner that
    // is not yet a customer; Store may then report a new customer ID for it.
    m_owner = new wxComboBox(this, IDC_OWNER, wxString(), wxDefaultPosition, wide, 0, nullptr,
                             wxCB_DROPDOWN | wxCB_SORT);
    row("Customer/Owner", m_owner);
    // These edits are not kept as members; DoDataExchange reaches them only through their IDs.
    row("Total Expansion (CC)", new wxTextCtrl(this, IDC_TOTAL));
    row("Permanent Expansion (CC)", new wxTextCtrl(this, IDC_PERMANENT));
    row("Test Pressure", new wxTextCtrl(this, IDC_PRESSURE));
    m_code = new wxComboBox(this, IDC_CODE, wxString(), wxDefaultPosition, wide, 0, nullptr,
                            wxCB_DROPDOWN | wxCB_READONLY);
    row("Test Result Code", m_code);
    row("Remarks", new wxTextCtrl(this, IDC_REMARKS));
    top->Add(grid, 0, wxEXPAND | wxALL, FromDIP(8));
    top->Add(new wxStaticText(this, wxID_ANY, "Log"), 0, wxLEFT, FromDIP(8));
    m_log = new wxTextCtrl(this, IDC_LOG, wxString(), wxDefaultPosition, FromDIP(wxSize(560, 160)),
                           wxTE_MULTILINE | wxTE_READONLY);
    top->Add(m_log, 1, wxEXPAND | wxALL, FromDIP(8));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, ID_STORE_RECORD, "Store Record (F2)"), 0, wxRIGHT, FromDIP(8));
    buttons->Add(new wxButton(this, ID_CLEAR_ALL, "Clear All Fields (F5)"));
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, FromDIP(8));
    SetSizerAndFit(top);
    CentreOnParent();

    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnStoreRecord(); }, ID_STORE_RECORD);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnClearAllFields(); }, ID_CLEAR_ALL);
    // Accelerators send menu events carrying the button IDs, so the two wxEVT_MENU bindings below
    // are needed as well; without them F2 and F5 would do nothing.
    wxAcceleratorEntry keys[] = {{wxACCEL_NORMAL, WXK_F2, ID_STORE_RECORD},
                                 {wxACCEL_NORMAL, WXK_F5, ID_CLEAR_ALL}};
    SetAcceleratorTable(wxAcceleratorTable(2, keys));
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnStoreRecord(); }, ID_STORE_RECORD);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnClearAllFields(); }, ID_CLEAR_ALL);
}

CHydroAcqCalibrationDataEntryDlg::~CHydroAcqCalibrationDataEntryDlg() = default;

BOOL CHydroAcqCalibrationDataEntryDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The opener sets these public fields before the dialog shows; they are copied only here, so
    // changing them later does not reach the entry.
    m_pEntry->m_strOperatorName = m_strOperatorName;
    m_pEntry->m_nOperatorID = m_nOperatorID;
    m_pEntry->m_strSupervisorName = m_strSupervisorName;
    m_pEntry->m_nSupervisorID = m_nSupervisorID;
    m_pEntry->m_saveModified = m_saveModified;
    m_owner->Clear();
    for (const auto& customer : CHydroCalibrationEntry::LoadCustomers(m_pConnection))
        m_owner->SetClientData(m_owner->Append(ToWx(customer.m_strName)),
                               reinterpret_cast<void*>(static_cast<intptr_t>(customer.m_nID)));
    m_code->Clear();
    // Each code's client data is its text's first character, which OnStoreRecord formats back into
    // a one-character code. A text starting with X is stored as the code "X".
    for (const char* text : CHydroCalibrationEntry::kCodeTexts)
        m_code->SetClientData(m_code->Append(text),
                              reinterpret_cast<void*>(static_cast<intptr_t>(text[0])));
    SelectDefaultCode();
    return TRUE;
}

void CHydroAcqCalibrationDataEntryDlg::SelectDefaultCode()
{
    m_code->SetSelection(0);
}

void CHydroAcqCalibrationDataEntryDlg::DoDataExchange(CDataExchange* pDX)
{
    // The code list is not exchanged here; OnStoreRecord reads its selection directly.
    HydroDataExchange::TextNotBlank(pDX, IDC_SERIAL_NUMBER, m_strSerialNumber, false);
    HydroDataExchange::TextNotBlank(pDX, IDC_OWNER, m_strOwner, true);
    DDX_Text(pDX, IDC_TOTAL, m_dTotalExpansion);
    DDX_Text(pDX, IDC_PERMANENT, m_dPermanentExpansion);
    DDX_Text(pDX, IDC_PRESSURE, m_dTestPressure);
    DDX_Text(pDX, IDC_REMARKS, m_strRemarks);
}

void CHydroAcqCalibrationDataEntryDlg::OnStoreRecord()
{
    // A failed field read leaves everything as typed, with nothing stored.
    if (!UpdateData(TRUE))
        return;
    CHydroCalibrationEntry::Values values;
    values.m_strSerialNumber = m_strSerialNumber;
    values.m_strOwner = m_strOwner;
    values.m_dTotalExpansion = m_dTotalExpansion;
    values.m_dPermanentExpansion = m_dPermanentExpansion;
    values.m_dTestPressure = m_dTestPressure;
    values.m_strRemarks = m_strRemarks;
    // With no code selected, m_strCode is left as Values sets it.
    const int selected = m_code->GetSelection();
    if (selected != wxNOT_FOUND)
        values.m_strCode.Format(
            "%c", static_cast<int>(reinterpret_cast<intptr_t>(m_code->GetClientData(selected))));
    int newCustomerID = 0;
    const bool stored = m_pEntry->Store(values, newCustomerID);
    // This is checked before the store result because a customer can be created even when the
    // store then fails. Append returns the sorted position, and the case-sensitive FindString
    // reselects the new owner.
    if (newCustomerID != 0)
    {
        const int index = m_owner->Append(ToWx(values.m_strOwner));
        m_owner->SetClientData(index,
                               reinterpret_cast<void*>(static_cast<intptr_t>(newCustomerID)));
        m_owner->SetSelection(m_owner->FindString(ToWx(values.m_strOwner), true));
    }
    if (!stored)
        return;
    m_log->SetValue(ToWx(m_pEntry->GetLog()));
    // After a store, only the three measurements are zeroed; serial, owner, remarks and code stay
    // for the next entry.
    m_dTotalExpansion = 0.0;
    m_dPermanentExpansion = 0.0;
    m_dTestPressure = 0.0;
    m_strSerialNumber = values.m_strSerialNumber;
    m_strOwner = values.m_strOwner;
    UpdateData(FALSE);
    m_serial->SetFocus();
}

void CHydroAcqCalibrationDataEntryDlg::OnClearAllFields()
{
    // The owner is kept, unlike the other text fields, and the code returns to the first entry.
    m_strSerialNumber.Empty();
    m_strRemarks.Empty();
    m_dTotalExpansion = 0.0;
    m_dPermanentExpansion = 0.0;
    m_dTestPressure = 0.0;
    SelectDefaultCode();
    UpdateData(FALSE);
    m_serial->SetFocus();
}

int CHydroAcqCalibrationDataEntryDlg::GetStoredCount() const
{
    return m_pEntry->GetStoredCount();
}
