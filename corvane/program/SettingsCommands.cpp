// The main frame's settings commands: File > Preferences (the six pages),
// Database > Settings and File > Shop Information. The preferences are
// applied in a fixed order: the unit's port first, so that a running
// acquisition stops before its port changes, then the hydro devices, the
// held values, the Quillon unit, and at last every setting is written.

#include "program/MainFrame.h"

#include "base/MessageBox.h"
#include "base/OleDateTimeSpan.h"
#include "document/ApplicationPreferences.h"
#include "document/CorvaneDoc.h"
#include "document/DataFolderRule.h"
#include "hydro/station/ui/HydroAcqDataEntryDlg.h"
#include "instruments/CorvaneLink.h"
#include "instruments/ui/FindComPortDlg.h"
#include "program/CorvaneApp.h"
#include "program/DatabaseSettings.h"
#include "program/PreferencesPageDataManagement.h"
#include "program/PreferencesPageDefaults.h"
#include "program/PreferencesPageGeneral.h"
#include "program/PreferencesPageHydroEquipment.h"
#include "program/PreferencesPagePrinting.h"
#include "program/PreferencesPageQD.h"
#include "program/ProgramDatabase.h"
#include "program/SelectShopDlg.h"
#include "program/panes/InspectionInfoView.h"
#include "ui/PropertySheet.h"

#include "forms/records/QDMeasurement.h"

namespace
{
constexpr const char* kSettings = "Settings";
constexpr const char* kPreferences = "Preferences";
constexpr const char* kDefaults = "Defaults";

// Writes settings and remembers those the store refused, so that the user
// hears of them now instead of finding defaults at the next start.
class SettingsWriter
{
public:
    explicit SettingsWriter(CWinApp& app) : m_app(app) {}
    void Int(const char* section, const CString& entry, int value)
    {
        if (!m_app.WriteProfileInt(section, entry, value))
            m_failed.push_back(entry);
    }
    void Text(const char* section, const CString& entry, const CString& value)
    {
        if (!m_app.WriteProfileString(section, entry, value))
            m_failed.push_back(entry);
    }
    // Shows which settings were not saved; true when all were.
    bool Report() const
    {
        if (m_failed.empty())
            return true;
        CString names;
        for (const CString& name : m_failed)
            names += (names.IsEmpty() ? "\"" : ", \"") + name + "\"";
        AfxMessageBox(CString(CMainFrame::kSettingsNotSavedMessage) + names, MB_ICONEXCLAMATION);
        return false;
    }

private:
    CWinApp& m_app;
    std::vector<CString> m_failed;
};

// The plain values a dialog shows as they are held and, on OK, hands back
// as they stand: one list serves both directions, so that a value shown is
// never forgotten on the way back.
class HeldValues
{
public:
    void Link(int& shown, int& held) { m_numbers.push_back({&shown, &held}); }
    void Link(CString& shown, CString& held) { m_texts.push_back({&shown, &held}); }
    void Show() const
    {
        Copy(m_numbers, false);
        Copy(m_texts, false);
    }
    void Take() const
    {
        Copy(m_numbers, true);
        Copy(m_texts, true);
    }

private:
    template <class T> static void Copy(const std::vector<std::pair<T*, T*>>& links, bool back)
    {
        for (const auto& [shown, held] : links)
        {
            if (back)
                *held = *shown;
            else
                *shown = *held;
        }
    }

    std::vector<std::pair<int*, int*>> m_numbers;
    std::vector<std::pair<CString*, CString*>> m_texts;
};

std::vector<CString> ComPortsOf(CCorvaneApp& app)
{
    CStringArray ports;
    std::vector<CString> list;
    if (app.EnumerateComPorts(ports))
        for (int i = 0; i < ports.GetSize(); ++i)
            list.push_back(ports[i]);
    return list;
}
} // namespace

void CMainFrame::OnPreferences()
{
    CCorvaneDoc& doc = m_document;
    CApplicationPreferences& prefs = m_app.GetPreferences();
    const std::vector<CString> ports = ComPortsOf(m_app);
    const int jackets = m_app.GetHydroScaleCount();

    CPropertySheet sheet(this, "Preferences");
    auto* general = sheet.AddPage(std::make_unique<CPreferencesPageGeneral>());
    auto* data = sheet.AddPage(std::make_unique<CPreferencesPageDataManagement>());
    auto* printing = sheet.AddPage(std::make_unique<CPreferencesPagePrinting>());
    auto* defaults = sheet.AddPage(std::make_unique<CPreferencesPageDefaults>());
    auto* hydro = sheet.AddPage(std::make_unique<CPreferencesPageHydroEquipment>());
    auto* qd = sheet.AddPage(std::make_unique<CPreferencesPageQD>());

    HeldValues values;
    values.Link(general->m_nAutoDisplayPSIFormIfPSINumberIsEntered,
                doc.m_nAutoDisplayPSIFormIfPSINumberIsEntered);
    values.Link(general->m_nPerformAutoAnalysis, doc.m_nPerformAutoAnalysis);
    values.Link(general->m_nUseVIPFormInsteadOfPSI, doc.m_nUseVIPFormInsteadOfPSI);
    values.Link(general->m_nPrefillWithNOTENTERED, doc.m_nPrefillWithNOTENTERED);
    values.Link(general->m_nDOTSpecMandatory, doc.m_nDOTSpecMandatory);
    values.Link(data->m_strDataDirectory, doc.m_strDataDirectory);
    values.Link(data->m_nAddFailedCommentToFileName, doc.m_nAddFailedCommentToFileName);
    values.Link(data->m_nChangeFileNameToCustomerSerialNo, doc.m_nChangeFileNameToCustomerSerialNo);
    values.Link(data->m_nStoreFilesForEachCustomerInSepDirs,
                doc.m_nStoreFilesForEachCustomerInSepDirs);
    values.Link(printing->m_nAutoprintFileOnFirstSave, doc.m_nAutoprintFileOnFirstSave);
    values.Link(printing->m_nNoBackgroundOnPSIFormHeadings, prefs.m_nNoBackgroundOnPSIFormHeadings);
    values.Link(printing->m_nPrintShopInfoOnPSIForm, prefs.m_nPrintShopInfoOnPSIForm);
    values.Link(printing->m_nPrintProvincePostalInsteadOfStateZip,
                prefs.m_nPrintProvincePostalInsteadOfStateZip);
    values.Link(printing->m_nInspectionListPrintScale, prefs.m_nInspectionListPrintScale);
    values.Link(printing->m_nPrintedGraphLineThickness, prefs.m_nPrintedGraphLineThickness);
    values.Link(printing->m_nPrintedGraphFontSize, prefs.m_nPrintedGraphFontSize);
    values.Link(defaults->m_nPSIWorkingPressureUnits, prefs.m_nPSIWorkingPressureUnits);
    values.Link(hydro->m_nHydroJacketEnableMask, doc.m_nHydroJacketEnableMask);
    values.Link(hydro->m_nEnableExtPermExpMeasurementMode, doc.m_nEnableExtPermExpMeasurementMode);
    values.Link(hydro->m_nExtPermExpMeasurementModeDurationSEC,
                doc.m_nExtPermExpMeasurementModeDurationSEC);
    values.Link(hydro->m_nHydroRegulationsCountry, prefs.m_nHydroRegulationsCountry);
    values.Link(hydro->m_nHydroDefaultUnits, prefs.m_nHydroDefaultUnits);
    values.Link(hydro->m_strDefaultHydroTestDuration, prefs.m_strDefaultHydroTestDuration);
    values.Link(hydro->m_strDefaultHydroRejectPercentPermanent,
                prefs.m_strDefaultHydroRejectPercentPermanent);
    values.Link(hydro->m_nHydroBarcodeLabelsToPrint, prefs.m_nHydroBarcodeLabelsToPrint);
    values.Link(qd->m_nQDUnits, prefs.m_nQDUnits);
    values.Show();

    general->m_comPorts = ports;
    general->m_strDataPort = doc.m_strDataPort;
    general->m_findPort = [this, general](CString& port)
    {
        auto* link = dynamic_cast<CCorvaneLink*>(&m_document.GetUnitLink());
        if (link == nullptr)
            return false;
        CFindComPortDlg search(general, *link, &m_document);
        if (search.DoModal() != IDOK || !search.IsFound())
            return false;
        port = search.GetFoundPort();
        return true;
    };

    hydro->m_comPorts = ports;
    hydro->m_nJacketCount = jackets;
    hydro->m_strDataPortHydroPressureGauge = doc.m_strDataPortHydroPressureGauge;
    for (int jacket = 0; jacket < jackets && jacket < CPreferencesPageHydroEquipment::kJackets;
         ++jacket)
        hydro->m_strDataPortHydroScale[static_cast<size_t>(jacket)] =
            doc.m_strDataPortHydroScale[static_cast<size_t>(jacket)];
    hydro->m_nDisableHydroREE = doc.m_nDisableHydroREE;

    qd->m_comPorts = ports;
    qd->m_strDataPortQuillon = doc.m_strDataPortQuillon;
    qd->m_findPort = [this, qd](CString& port)
    {
        CFindComPortDlg search(qd, m_app.m_QuillonLink, &m_document);
        if (search.DoModal() != IDOK || !search.IsFound())
            return false;
        port = search.GetFoundPort();
        return true;
    };

    if (sheet.DoModal() != IDOK)
        return;
    // The unit's port: a case change counts, as the port name is kept as
    // the user typed it.
    if (general->m_strDataPort != doc.m_strDataPort)
    {
        doc.StopAcquisition();
        doc.m_strDataPort = general->m_strDataPort;
        doc.GetUnitLink().SetPortName(doc.m_strDataPort);
    }
    if (hydro->m_strDataPortHydroPressureGauge != doc.m_strDataPortHydroPressureGauge)
    {
        doc.m_strDataPortHydroPressureGauge = hydro->m_strDataPortHydroPressureGauge;
        m_app.SetHydroGaugePort(doc.m_strDataPortHydroPressureGauge);
    }
    // A new number of jackets makes the scales afresh, each on its port.
    const bool newScales = hydro->m_nJacketCount != jackets;
    if (newScales)
    {
        m_app.SetHydroScaleCount(hydro->m_nJacketCount);
        doc.m_strDataPortHydroScale.resize(static_cast<size_t>(m_app.GetHydroScaleCount()),
                                           CString("COM1"));
    }
    for (int jacket = 0;
         jacket < m_app.GetHydroScaleCount() && jacket < CPreferencesPageHydroEquipment::kJackets;
         ++jacket)
    {
        CString& held = doc.m_strDataPortHydroScale[static_cast<size_t>(jacket)];
        const CString& chosen = hydro->m_strDataPortHydroScale[static_cast<size_t>(jacket)];
        if (chosen != held || newScales)
        {
            held = chosen;
            m_app.SetHydroScalePort(jacket, held);
        }
    }

    values.Take();
    doc.m_nDisableHydroREE = hydro->m_nDisableHydroREE != 0 ? 1 : 0;
    doc.m_strDataDirectory = DataFolderRule::IsSet(doc.m_strDataDirectory)
                                 ? DataFolderRule::Resolve(doc.m_strDataDirectory)
                                 : CString();
    CQDMeasurement::SetPreferredUnitMetric(prefs.m_nQDUnits != 0);

    if (qd->m_strDataPortQuillon != doc.m_strDataPortQuillon)
    {
        doc.m_strDataPortQuillon = qd->m_strDataPortQuillon;
        m_app.SetQuillonPort(doc.m_strDataPortQuillon);
    }
    // The inspection is saved under the names and in the folder the new
    // preferences give: OK marks it modified, whatever changed.
    doc.SetModifiedFlag(TRUE);
    WritePreferences();
    Refresh();
}

void CMainFrame::WritePreferences()
{
    const CCorvaneDoc& doc = m_document;
    const CApplicationPreferences& prefs = m_app.GetPreferences();
    SettingsWriter write(m_app);
    write.Text(kSettings, "DataPort", doc.m_strDataPort);
    write.Text(kSettings, "DataPortQuillon", doc.m_strDataPortQuillon);
    write.Text(kSettings, "DataPortHydroPressureGauge", doc.m_strDataPortHydroPressureGauge);
    for (size_t jacket = 0; jacket < doc.m_strDataPortHydroScale.size(); ++jacket)
    {
        CString entry;
        entry.Format("DataPortHydroScale%d", static_cast<int>(jacket) + 1);
        write.Text(kSettings, entry, doc.m_strDataPortHydroScale[jacket]);
    }
    write.Int(kSettings, "HydroJacketEnableMask", doc.m_nHydroJacketEnableMask);
    write.Text(kPreferences, "Data Directory", doc.m_strDataDirectory);
    const std::pair<const char*, int> documentValues[] = {
        {"AddFailedCommentToFileName", doc.m_nAddFailedCommentToFileName},
        {"ChangeFileNameToCustomerSerialNo", doc.m_nChangeFileNameToCustomerSerialNo},
        {"StoreFilesForEachCustomerInSepDirs", doc.m_nStoreFilesForEachCustomerInSepDirs},
        {"AutoDisplayPSIFormIfPSINumberIsEntered", doc.m_nAutoDisplayPSIFormIfPSINumberIsEntered},
        {"PerformAutoAnalysis", doc.m_nPerformAutoAnalysis},
        {"UseVIPFormInsteadOfPSI", doc.m_nUseVIPFormInsteadOfPSI},
        {"PrefillWithNOTENTERED", doc.m_nPrefillWithNOTENTERED},
        {"DOTSpecMandatory", doc.m_nDOTSpecMandatory},
        {"Autoprint File On First Save", doc.m_nAutoprintFileOnFirstSave},
        {"AutoAccelViewInCalWizard", doc.m_nAutoAccelViewInCalWizard},
        {"No Background on PSI Form Headings", prefs.m_nNoBackgroundOnPSIFormHeadings},
        {"Print Shop Info On PSI Form", prefs.m_nPrintShopInfoOnPSIForm},
        {"PrintProvincePostalInsteadOfStateZip", prefs.m_nPrintProvincePostalInsteadOfStateZip},
        {"Inspection List Print Scale", prefs.m_nInspectionListPrintScale},
        {"Printed Graph Line Thickness", prefs.m_nPrintedGraphLineThickness},
        {"Printed Graph Font Size", prefs.m_nPrintedGraphFontSize},
        {"EnableExtPermExpMeasurementMode", doc.m_nEnableExtPermExpMeasurementMode},
        {"ExtPermExpMeasurementModeDurationSEC", doc.m_nExtPermExpMeasurementModeDurationSEC},
        {"DisableHydroREE", doc.m_nDisableHydroREE != 0 ? 1 : 0},
        {"HydroRegulationsCountry", prefs.m_nHydroRegulationsCountry},
        {"HydroDefaultUnits", prefs.m_nHydroDefaultUnits},
    };
    for (const auto& [entry, value] : documentValues)
        write.Int(kPreferences, entry, value);
    write.Text(kPreferences, "DefaultHydroTestDuration", prefs.m_strDefaultHydroTestDuration);
    write.Text(kPreferences, "DefaultHydroRejectPercentPermanent",
               prefs.m_strDefaultHydroRejectPercentPermanent);
    write.Int(kPreferences, "HydroBarcodeLabelsToPrint", prefs.m_nHydroBarcodeLabelsToPrint);
    write.Int(kDefaults, "PSIWorkingPressureUnits", prefs.m_nPSIWorkingPressureUnits);
    write.Int(kPreferences, "QD Units", prefs.m_nQDUnits);
    // The access codes are kept as they are held: hashes, never the codes.
    write.Text(kPreferences, "AdvMP", prefs.m_strAdvMP);
    write.Text(kPreferences, "SvcMP", prefs.m_strSvcMP);
    write.Report();
}

// ---- Database settings

void CMainFrame::OnDatabaseSettings()
{
    CDatabaseSettings dialog(this, m_app.GetApplicationPath());
    dialog.m_nConnectionType = m_app.m_nConnectionType;
    dialog.m_strDSN = m_app.m_strDSN;
    HeldValues values;
    values.Link(dialog.m_nStoreFilesToDatabase, m_app.m_nStoreFilesToDatabase);
    values.Link(dialog.m_nShowPreviousInspections, m_app.m_nShowPreviousInspections);
    values.Link(dialog.m_nEnableBackupReminders, m_app.m_nEnableBackupReminders);
    values.Link(dialog.m_nBackupReminderFrequency, m_app.m_nBackupReminderFrequency);
    values.Link(dialog.m_nTimeoutSeconds, m_app.m_nDatabaseTimeout);
    values.Show();
    if (dialog.DoModal() != IDOK)
        return;

    // Another database, or another meaning of F8, is taken up by a new
    // start: the program exits after storing the choice.
    const bool restart = dialog.m_nConnectionType != m_app.m_nConnectionType ||
                         dialog.m_strDSN != m_app.m_strDSN ||
                         dialog.m_nStoreFilesToDatabase != m_app.m_nStoreFilesToDatabase;
    const bool remindersChanged =
        dialog.m_nEnableBackupReminders != m_app.m_nEnableBackupReminders ||
        dialog.m_nBackupReminderFrequency != m_app.m_nBackupReminderFrequency;

    m_app.GetProgramDatabase().SetTimeout(dialog.m_nTimeoutSeconds);
    // OK on the same choice connects again a database that dropped out (or
    // that could not be opened at start), so that the user need not wait
    // for the next database step or restart the program.
    if (!restart)
    {
        CProgramDatabase& database = m_app.GetProgramDatabase();
        if (!database.IsOpen())
            m_app.ReopenDatabase(dialog.m_nConnectionType, dialog.m_strDSN);
        else if (database.IsConnectionLost())
            database.Reconnect();
    }

    m_app.m_nConnectionType = dialog.m_nConnectionType;
    m_app.m_strDSN = dialog.m_strDSN;
    values.Take();
    SettingsWriter write(m_app);
    if (remindersChanged)
    {
        const COleDateTime now = COleDateTime::GetCurrentTime();
        const COleDateTime today(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0);
        m_app.m_NextBackupReminder =
            today + COleDateTimeSpan(static_cast<double>(m_app.m_nBackupReminderFrequency));
        write.Text(CCorvaneApp::kDatabaseSection, "Next Backup Reminder",
                   m_app.m_NextBackupReminder.Format(VAR_DATEVALUEONLY));
    }
    write.Int(CCorvaneApp::kDatabaseSection, "ConnectionType", m_app.m_nConnectionType);
    write.Text(CCorvaneApp::kDatabaseSection, "DSN", m_app.m_strDSN);
    const std::pair<const char*, int> databaseValues[] = {
        {"Store Files To Database", m_app.m_nStoreFilesToDatabase},
        {"Show Previous Inspections", m_app.m_nShowPreviousInspections},
        {"Enable Backup Reminders", m_app.m_nEnableBackupReminders},
        {"Backup Reminder Frequency", m_app.m_nBackupReminderFrequency},
        {"Timeout", m_app.m_nDatabaseTimeout},
    };
    for (const auto& [entry, value] : databaseValues)
        write.Int(CCorvaneApp::kDatabaseSection, entry, value);
    write.Report();
    // The values are stored as chosen; the program goes on with them as a
    // start that read them would.
    m_app.UseDatabaseSettings();

    if (restart)
        ExitForDatabaseChange();
}

void CMainFrame::ExitForDatabaseChange()
{
    AfxMessageBox(kRestartForDatabaseMessage, MB_OK);
    // The database stays open until the window has really closed: the save
    // the close may ask for writes its record, and a close the user turns
    // down (the held hydro intake, "Save changes?", an automation client
    // that disabled closing) leaves a program that still saves its records.
    if (Close(false))
    {
        m_app.GetProgramDatabase().Close();
        return;
    }
    // The program runs on with the new setting: F8 says what it now does.
    LabelSaveCommands();
}

bool CMainFrame::ConfirmHydroIntakeEnds(const char* question)
{
    if (m_pHydroDataEntryDlg == nullptr)
        return true;
    // The intake's own cylinder: the main window may hold another
    // inspection by now.
    CString text;
    text.Format(question, static_cast<LPCTSTR>(m_pHydroDataEntryDlg->m_strSerialNumber));
    return AfxMessageBox(text, MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

// ---- Shop information

void CMainFrame::OnShopInformation()
{
    CSelectShopDlg dialog(this, m_app.GetProgramDatabase().GetShopDatabase());
    dialog.m_nShopID = m_app.m_nShopID;
    // "Close" ends the dialog with OK: the shop shown then is the choice.
    dialog.DoModal();
    m_app.m_nShopID = dialog.m_nShopID;
    m_app.GetProgramDatabase().SetShopID(m_app.m_nShopID);
    SettingsWriter write(m_app);
    write.Int(CCorvaneApp::kShopSection, "ShopID", m_app.m_nShopID);
    m_document.LoadShopInfo();
    const std::pair<const char*, const CString*> fields[] = {
        {"ShopName", &m_document.m_strShopName},
        {"ShopAddress1", &m_document.m_strShopAddress},
        {"ShopAddress2", &m_document.m_strShopAddress2},
        {"ShopCityStateZip", &m_document.m_strShopCity},
        {"ShopState", &m_document.m_strShopState},
        {"ShopZip", &m_document.m_strShopZip},
        {"ShopPhoneNumber", &m_document.m_strShopPhone},
        {"ShopEMail", &m_document.m_strShopEmail},
        {"ShopCode", &m_document.m_strShopCode},
        {"RIN", &m_document.m_strShopRIN},
    };
    for (const auto& [entry, value] : fields)
        write.Text(CCorvaneApp::kShopSection, entry, *value);
    write.Report();
}
