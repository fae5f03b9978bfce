/*
 * Builds the "Hydro" page: a three-column grid of the gauge's and four jackets' port lists, each
 * jacket's "Enabled" check and the jacket count, followed by the measurement and test defaults.
 * Jacket k's enabled state is bit 1 << k of m_nHydroJacketEnableMask. OnInitDialog sets the checks
 * and lists from that mask, clicks flip the bits, and the typed jacket count decides which of
 * jackets #2 to #4 can be ticked. The country and units lists are read in OnKillActive, and the
 * other controls through DoDataExchange.
 */
#include "program/PreferencesPageHydroEquipment.h"

#include "ui/DataExchange.h"
#include "program/PreferencesControls.h"
#include "program/panes/SelectionCombo.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

using namespace PreferencesControls;

namespace
{
// Serves both as the grid's row gap and as the border around the grid.
constexpr int kJacketGap = 4;

wxStaticText* Label(wxWindow* parent, const char* text)
{
    return new wxStaticText(parent, wxID_ANY, wxString::FromUTF8(text));
}
} // namespace

CPreferencesPageHydroEquipment::CPreferencesPageHydroEquipment() : CPropertyPage("Hydro") {}

void CPreferencesPageHydroEquipment::OnCreatePage()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* ports = new wxStaticBoxSizer(wxVERTICAL, this, "Hydro Equipment Serial Ports");
    wxWindow* box = ports->GetStaticBox();
    auto* grid = new wxFlexGridSizer(3, kJacketGap, 8);
    grid->Add(Label(box, "Pressure Gauge"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(CreateList(box, IDC_GAUGE_PORT));
    // Every row fills three columns; the gauge and count rows have no check, so an empty spacer
    // takes the third cell.
    grid->AddSpacer(0);
    for (int jacket = 0; jacket < kJackets; ++jacket)
    {
        grid->Add(new wxStaticText(box, wxID_ANY, wxString::Format("Jacket/Scale #%d", jacket + 1)),
                  0, wxALIGN_CENTER_VERTICAL);
        grid->Add(CreateList(box, IDC_SCALE_PORT[jacket]));
        auto* enabled = new wxCheckBox(box, IDC_JACKET_ENABLED[jacket], "Enabled");
        grid->Add(enabled, 0, wxALIGN_CENTER_VERTICAL);
        // jacket is captured by value, so each check reports its own index.
        enabled->Bind(wxEVT_CHECKBOX, [this, jacket](wxCommandEvent&) { OnJacketEnabled(jacket); });
    }
    // The station's number of jackets, in the grid's columns below the
    // jackets it counts.
    grid->Add(Label(box, "Water jackets (1 to 4)"), 0, wxALIGN_CENTER_VERTICAL);
    auto* count =
        new wxTextCtrl(box, IDC_JACKET_COUNT, wxString(), wxDefaultPosition, wxSize(70, -1));
    grid->Add(count);
    grid->AddSpacer(0);
    // Because this is bound to wxEVT_TEXT, the checks are updated on each keystroke, before any
    // validation of the count.
    count->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnJacketCountChanged(); });
    ports->Add(grid, 0, wxALL, kJacketGap);
    top->Add(ports, 0, wxALL, 8);

    auto* rows = new wxBoxSizer(wxVERTICAL);
    AddCheck(this, rows, IDC_EXT_PERM_EXP,
             "Enable Extended Permanent Expansion Measurement Mode by Default");
    AddNumberRow(this, rows, IDC_EXT_PERM_EXP_PERIOD,
                 "Extended Permanent Expansion Measurement Period", "seconds");
    AddCheck(this, rows, IDC_DISABLE_REE,
             "Disable REE field. This facility does not process cylinders that require REE value "
             "to be entered.");
    const std::pair<int, const char*> lists[] = {
        {IDC_COUNTRY,
         "Use regulations for this country (determines specified test pressure, etc.)"},
        {IDC_UNITS, "Default pressure units on hydro page. Set to units on your test pressure "
                    "gauge."},
    };
    for (const auto& [id, text] : lists)
    {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(CreateList(this, id, 90), 0, wxRIGHT, 6);
        row->Add(Label(this, text), 0, wxALIGN_CENTER_VERTICAL);
        rows->Add(row, 0, wxBOTTOM, 6);
    }
    AddNumberRow(this, rows, IDC_TEST_DURATION, "Default Test Duration Value");
    AddNumberRow(this, rows, IDC_REJECT_PERCENT, "Default Reject % Permanent Expansion Value");
    AddNumberRow(this, rows, IDC_BARCODE_LABELS,
                 "Number of barcode labels to print for each cylinder");
    top->Add(rows, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizer(top);
}

BOOL CPreferencesPageHydroEquipment::OnInitDialog()
{
    FillPortList(static_cast<wxComboBox*>(FindWindow(IDC_GAUGE_PORT)), m_comPorts);
    for (int jacket = 0; jacket < kJackets; ++jacket)
    {
        FillPortList(static_cast<wxComboBox*>(FindWindow(IDC_SCALE_PORT[jacket])), m_comPorts);
        // Jacket 0 reads bit 1 and jacket 3 reads bit 8: mask 5 ticks jackets #1 and #3 and opens
        // only their port lists.
        const bool enabled = (m_nHydroJacketEnableMask & (1 << jacket)) != 0;
        auto* check = static_cast<wxCheckBox*>(FindWindow(IDC_JACKET_ENABLED[jacket]));
        check->SetValue(enabled);
        FindWindow(IDC_SCALE_PORT[jacket])->Enable(enabled);
    }
    // ChangeValue sends no text event, so OnJacketCountChanged does not run here; the next call
    // sets the checks instead.
    static_cast<wxTextCtrl*>(FindWindow(IDC_JACKET_COUNT))
        ->ChangeValue(wxString::Format("%d", m_nJacketCount));
    EnableJacketChecks(m_nJacketCount);
    // Country values are 0 for USA and 1 for Canada.
    FillValueList(static_cast<wxComboBox*>(FindWindow(IDC_COUNTRY)), {{"USA", 0}, {"Canada", 1}},
                  m_nHydroRegulationsCountry);
    auto* units = static_cast<wxComboBox*>(FindWindow(IDC_UNITS));
    units->Clear();
    SelectionCombo::FillThreeItemCombo(*units, m_nHydroDefaultUnits);
    return CPropertyPage::OnInitDialog();
}

BOOL CPreferencesPageHydroEquipment::OnKillActive()
{
    // These two lists are not in DoDataExchange, so their picks are taken into the members when
    // the page is left; with nothing picked, the members keep their values.
    TakeSelectedValue(static_cast<wxComboBox*>(FindWindow(IDC_COUNTRY)),
                      m_nHydroRegulationsCountry);
    TakeSelectedValue(static_cast<wxComboBox*>(FindWindow(IDC_UNITS)), m_nHydroDefaultUnits);
    return CPropertyPage::OnKillActive();
}

void CPreferencesPageHydroEquipment::OnJacketEnabled(int jacket)
{
    UpdateData(TRUE);
    // The bit is flipped, not read from the box: mask 15 and a click on jacket #2 (index 1) give
    // 15 ^ 2 = 13.
    m_nHydroJacketEnableMask ^= 1 << jacket;
    const bool enabled =
        static_cast<wxCheckBox*>(FindWindow(IDC_JACKET_ENABLED[jacket]))->GetValue();
    // The port list follows the box's own state.
    FindWindow(IDC_SCALE_PORT[jacket])->Enable(enabled);
}

void CPreferencesPageHydroEquipment::EnableJacketChecks(int count)
{
    // Jacket 1 is always there; the others can be ticked only when the
    // station has them. Each box shows its bit as stored, and its port list
    // is open exactly when it is ticked.
    for (int jacket = 1; jacket < kJackets; ++jacket)
    {
        const bool ticked = (m_nHydroJacketEnableMask & (1 << jacket)) != 0;
        auto* check = static_cast<wxCheckBox*>(FindWindow(IDC_JACKET_ENABLED[jacket]));
        // Index jacket is jacket number jacket + 1, so count 2 allows only #2. A count of 0 or
        // below allows none of the three, and a count of 9 allows all three.
        check->Enable(jacket < count);
        check->SetValue(ticked);
        FindWindow(IDC_SCALE_PORT[jacket])->Enable(ticked);
    }
}

void CPreferencesPageHydroEquipment::OnJacketCountChanged()
{
    long count = 0;
    // Text that is not a number, such as an empty field, leaves the checks as they are; "3" allows
    // jackets #2 and #3.
    if (static_cast<wxTextCtrl*>(FindWindow(IDC_JACKET_COUNT))->GetValue().ToLong(&count))
        EnableJacketChecks(static_cast<int>(count));
}

void CPreferencesPageHydroEquipment::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_JACKET_COUNT, m_nJacketCount);
    // The count is held to 1 to kJackets and the barcode count below to 1 to 20. The test duration
    // and reject percent go across as text with no range check.
    DDV_MinMaxInt(pDX, m_nJacketCount, 1, kJackets);
    DDX_Port(pDX, IDC_GAUGE_PORT, m_strDataPortHydroPressureGauge);
    for (int jacket = 0; jacket < kJackets; ++jacket)
        DDX_Port(pDX, IDC_SCALE_PORT[jacket], m_strDataPortHydroScale[static_cast<size_t>(jacket)]);
    DDX_Check(pDX, IDC_EXT_PERM_EXP, m_nEnableExtPermExpMeasurementMode);
    DDX_Text(pDX, IDC_EXT_PERM_EXP_PERIOD, m_nExtPermExpMeasurementModeDurationSEC);
    DDX_Check(pDX, IDC_DISABLE_REE, m_nDisableHydroREE);
    DDX_Text(pDX, IDC_TEST_DURATION, m_strDefaultHydroTestDuration);
    DDX_Text(pDX, IDC_REJECT_PERCENT, m_strDefaultHydroRejectPercentPermanent);
    DDX_Text(pDX, IDC_BARCODE_LABELS, m_nHydroBarcodeLabelsToPrint);
    DDV_MinMaxInt(pDX, m_nHydroBarcodeLabelsToPrint, 1, 20);
}
