#include "program/DatabaseSettings.h"

#include "base/MessageBox.h"
#include "database/core/ConnectionType.h"
#include "program/DataSourceList.h"
#include "ui/DataExchange.h"
#include "ui/WxText.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choicdlg.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cctype>
#include <climits>

namespace
{
constexpr int kSettingsGap = 6;
constexpr const char* kFrequencies[] = {"1", "7", "30", "90", "180", "356"};

// The number of leading decimal digits of the text.
int ParseFrequencyDigits(const CString& text)
{
    int count = 0;
    while (count < text.GetLength() && std::isdigit(static_cast<unsigned char>(text[count])))
        ++count;
    return count;
}

bool ChooseFromList(wxWindow* parent, const std::vector<CString>& names, CString& chosen)
{
    wxArrayString items;
    for (const CString& name : names)
        items.Add(ToWx(name));
    wxSingleChoiceDialog dialog(
        parent, "Choose the ODBC data source of the database:", "Select Data Source", items);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    chosen = FromWx(dialog.GetStringSelection());
    return true;
}
} // namespace

CDatabaseSettings::CDatabaseSettings(wxWindow* parent, const CString& applicationFolder)
    : CDialog(parent, "Database Settings"), m_strApplicationFolder(applicationFolder)
{
    m_chooseDataSource = [this](const std::vector<CString>& names, CString& chosen)
    { return ChooseFromList(this, names, chosen); };

    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* connection = new wxStaticBoxSizer(wxVERTICAL, this, "Database Connection");
    wxWindow* box = connection->GetStaticBox();
    connection->Add(new wxRadioButton(box, IDC_ACCESS_FILE,
                                      "Default embedded database in data folder", wxDefaultPosition,
                                      wxDefaultSize, wxRB_GROUP),
                    0, wxALL, kSettingsGap);
    connection->Add(new wxStaticText(box, IDC_DATABASE_PATH, wxString()), 0,
                    wxLEFT | wxRIGHT | wxBOTTOM, 4 * kSettingsGap);
    connection->Add(new wxRadioButton(box, IDC_DATA_SOURCE, "ODBC DSN"), 0, wxALL, kSettingsGap);
    auto* dsnRow = new wxBoxSizer(wxHORIZONTAL);
    dsnRow->Add(new wxTextCtrl(box, IDC_DSN, wxString(), wxDefaultPosition, wxSize(240, -1)), 1,
                wxRIGHT, kSettingsGap);
    dsnRow->Add(new wxButton(box, IDC_BROWSE, "Browse"));
    connection->Add(dsnRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 4 * kSettingsGap);
    top->Add(connection, 0, wxEXPAND | wxALL, 10);

    auto* options = new wxStaticBoxSizer(wxVERTICAL, this, "Database Options");
    box = options->GetStaticBox();
    options->Add(new wxCheckBox(box, IDC_STORE_FILES,
                                "Store inspection results in database. Switches F8 to Save To "
                                "Database function."),
                 0, wxALL, kSettingsGap);
    options->Add(new wxCheckBox(box, IDC_SHOW_PREVIOUS,
                                "Show list of previous inspections if the current cylinder has "
                                "been inspected already."),
                 0, wxALL, kSettingsGap);
    auto* reminderRow = new wxBoxSizer(wxHORIZONTAL);
    reminderRow->Add(new wxCheckBox(box, IDC_BACKUP_REMINDERS,
                                    "Enable reminders to backup all data. Remind every"),
                     0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kSettingsGap);
    reminderRow->Add(new wxComboBox(box, IDC_REMINDER_FREQUENCY, wxString(), wxDefaultPosition,
                                    wxSize(80, -1), 0, nullptr, wxCB_DROPDOWN),
                     0, wxRIGHT, kSettingsGap);
    reminderRow->Add(new wxStaticText(box, wxID_ANY, "days."), 0, wxALIGN_CENTER_VERTICAL);
    options->Add(reminderRow, 0, wxALL, kSettingsGap);
    auto* timeoutRow = new wxBoxSizer(wxHORIZONTAL);
    timeoutRow->Add(new wxStaticText(box, wxID_ANY, "Stop waiting for the database after"), 0,
                    wxALIGN_CENTER_VERTICAL | wxRIGHT, kSettingsGap);
    timeoutRow->Add(new wxTextCtrl(box, IDC_TIMEOUT, wxString(), wxDefaultPosition, wxSize(60, -1)),
                    0, wxRIGHT, kSettingsGap);
    timeoutRow->Add(new wxStaticText(box, wxID_ANY, "seconds."), 0, wxALIGN_CENTER_VERTICAL);
    options->Add(timeoutRow, 0, wxALL, kSettingsGap);
    top->Add(options, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);

    top->Add(CreateOkCancelRow(10), 0, wxALIGN_RIGHT | wxALL, 10);
    SetSizerAndFit(top);
    CentreOnParent();

    Bind(
        wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateEnabling(); }, IDC_ACCESS_FILE);
    Bind(
        wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateEnabling(); }, IDC_DATA_SOURCE);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); }, IDC_BROWSE);
}

void CDatabaseSettings::DoDataExchange(CDataExchange* pDX)
{
    auto* fileChoice = static_cast<wxRadioButton*>(pDX->PrepareCtrl(IDC_ACCESS_FILE));
    auto* sourceChoice = static_cast<wxRadioButton*>(FindWindow(IDC_DATA_SOURCE));
    if (pDX->m_bSaveAndValidate)
        m_nConnectionType =
            sourceChoice->GetValue() ? ConnectionType::kDataSource : ConnectionType::kAccessFile;
    else
        (m_nConnectionType == ConnectionType::kDataSource ? sourceChoice : fileChoice)
            ->SetValue(true);
    DDX_Text(pDX, IDC_DSN, m_strDSN);
    DDX_Text(pDX, IDC_DATABASE_PATH, m_strDatabasePath);
    DDX_Check(pDX, IDC_STORE_FILES, m_nStoreFilesToDatabase);
    DDX_Check(pDX, IDC_SHOW_PREVIOUS, m_nShowPreviousInspections);
    DDX_Check(pDX, IDC_BACKUP_REMINDERS, m_nEnableBackupReminders);
    DDX_CBString(pDX, IDC_REMINDER_FREQUENCY, m_strReminderFrequency);
    CString timeout;
    timeout.Format("%d", m_nTimeoutSeconds);
    DDX_Text(pDX, IDC_TIMEOUT, timeout);
    if (pDX->m_bSaveAndValidate)
    {
        timeout.Trim();
        const int seconds = ParseFrequency(timeout);
        m_nTimeoutSeconds =
            !timeout.IsEmpty() && ParseFrequencyDigits(timeout) == timeout.GetLength() ? seconds
                                                                                       : -1;
    }
}

void CDatabaseSettings::UpdateEnabling()
{
    const bool dataSource = static_cast<wxRadioButton*>(FindWindow(IDC_DATA_SOURCE))->GetValue();
    m_nConnectionType = dataSource ? ConnectionType::kDataSource : ConnectionType::kAccessFile;
    FindWindow(IDC_DATABASE_PATH)->Enable(!dataSource);
    for (int id : {IDC_DSN, IDC_BROWSE})
        FindWindow(id)->Enable(dataSource);
}

BOOL CDatabaseSettings::OnInitDialog()
{
    m_strDatabasePath = m_strApplicationFolder + kDatabaseFileName;
    auto* frequency = static_cast<wxComboBox*>(FindWindow(IDC_REMINDER_FREQUENCY));
    for (const char* days : kFrequencies)
        frequency->Append(days);
    m_strReminderFrequency.Format("%d", m_nBackupReminderFrequency);
    UpdateData(FALSE);
    UpdateEnabling();
    return TRUE;
}

void CDatabaseSettings::OnBrowse()
{
    UpdateData(TRUE);
    std::vector<CString> names;
    for (const auto& source : DataSourceList::EnumerateDataSources())
        names.push_back(source.m_strName);
    CString chosen;
    // As with the system's prompt, a cancelled choice leaves no name.
    if (!m_chooseDataSource(names, chosen))
        chosen.Empty();
    m_strDSN = chosen;
    UpdateData(FALSE);
}

int CDatabaseSettings::ParseFrequency(const CString& text)
{
    // As the C library's conversion: every leading digit counts, and a
    // number too large for an int stays at the largest one.
    long long value = 0;
    for (int i = 0; i < text.GetLength() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = std::min<long long>(value * 10 + (text[i] - '0'), INT_MAX);
    return static_cast<int>(value);
}

bool CDatabaseSettings::IsValidDataSourceName(const CString& dsn)
{
    // Characters ODBC keeps out of data source names; they would add
    // attributes of their own to the connection string.
    return dsn.FindOneOf("[]{}(),;?*=!@\\") < 0;
}

void CDatabaseSettings::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (m_nConnectionType == ConnectionType::kDataSource && !IsValidDataSourceName(m_strDSN))
    {
        AfxMessageBox(kBadDataSourceNameMessage, MB_ICONEXCLAMATION);
        FindWindow(IDC_DSN)->SetFocus();
        return;
    }
    if (!IsValidTimeout(m_nTimeoutSeconds))
    {
        AfxMessageBox(kBadTimeoutMessage, MB_ICONEXCLAMATION);
        FindWindow(IDC_TIMEOUT)->SetFocus();
        return;
    }
    m_nBackupReminderFrequency = ParseFrequency(m_strReminderFrequency);
    EndDialog(IDOK);
}
