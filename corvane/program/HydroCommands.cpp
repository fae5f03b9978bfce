#include "program/MainFrame.h"

#include "document/ApplicationPaths.h"
#include "document/CorvaneDoc.h"
#include "editors/ui/SelectInspectorDlg.h"
#include "hydro/sequence/IHydroTestInputs.h"
#include "hydro/station/HydroDataEntry.h"
#include "hydro/station/HydroLabel.h"
#include "hydro/station/ui/HydroAcqCalibrationDataEntryDlg.h"
#include "hydro/station/ui/HydroAcqDataEntryDlg.h"
#include "hydro/station/ui/HydroAcqTestPrepAndResultDlg.h"
#include "hydro/station/ui/HydroSpecDataDlg.h"
#include "hydro/station/ui/LookupValveDlg.h"
#include "hydro/ui/HydroAcqTestDlg.h"
#include "program/CorvaneApp.h"
#include "program/LabelPrinting.h"
#include "program/ProgramDatabase.h"
#include "program/panes/InspectionSavedConfirmationDlg.h"
#include "resources/CommandTables.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/menu.h>

#include <cstdlib>

namespace
{
// The hydro labels of one store through the label server, each its own
// try: a label that was not printed is told, and the store goes on.
int PrintHydroLabels(CCorvaneApp& app, CHydroAcqDataEntryDlg* dialog,
                     const CHydroLabel::Values& values, int copies)
{
    if (copies <= 0)
        return 0;
    const CString templatePath = dialog->GetEntry().m_strLabelTemplatePath;
    CLabelPrinting printing(
        dialog, [&app](const CString& line) { app.LogPrintAndReport(line); }, "hydro label");
    return printing.RunEach(copies,
                            [&]
                            {
                                CLabelPrinting::Outcome outcome;
                                outcome.m_kind = CLabelPrinting::Outcome::Of(
                                    CHydroLabel::Print(values, templatePath, &outcome.m_strReason));
                                return outcome;
                            });
}
} // namespace

// ---- The Hydro menu: the hydro station's dialogs.

namespace
{
// The simulation and dump file filter, without the closing "||" wx does not
// use.
wxString HydroDataFilter()
{
    wxString filter = CHydroSimulation::kFileFilter;
    while (filter.EndsWith("|"))
        filter.RemoveLast();
    return filter;
}
} // namespace

void CMainFrame::InsertMenuFromResource()
{
    if (m_nHydroMenuInserted != 0)
        return;
    const auto entries = CommandTables::HydroMenu();
    size_t index = 1;
    auto* menu = new wxMenu;
    AppendMenuEntries(menu, entries, index);
    wxMenuBar* bar = GetMenuBar();
    bar->Insert(bar->GetMenuCount() - 1, menu, wxString::FromUTF8(entries[0].text));
    m_nHydroMenuInserted = 1;
    bar->Refresh();
}

bool CMainFrame::AskHydroOperatorAndSupervisor(CSelectInspectorDlg& dialog)
{
    dialog.m_bSupervisor = true;
    dialog.m_strInspectorPrompt = "Please select hydro operator name";
    dialog.m_strSupervisorPrompt = "Please select hydro supervisor name";
    return dialog.DoModal() == IDOK;
}

void CMainFrame::OnHydroTesting()
{
    CDatabaseConnection* connection = m_app.GetProgramDatabase().GetConnection();
    CSelectInspectorDlg select(this, connection);
    if (!AskHydroOperatorAndSupervisor(select))
        return;
    const CApplicationPreferences& prefs = m_app.GetPreferences();
    const int jacketCount = std::max(1, m_app.GetHydroScaleCount());
    CHydroAcqTestPrepAndResultDlg dialog(this, m_document, connection, jacketCount);
    dialog.m_strOperatorName = select.m_strInspectorName;
    dialog.m_nOperatorID = select.m_nInspectorID;
    dialog.m_strSupervisorName = select.m_strSupervisorName;
    dialog.m_nSupervisorID = select.m_nSupervisorID;
    dialog.m_nExtendedMode = m_document.m_nEnableExtPermExpMeasurementMode;
    dialog.m_nExtendedDuration = m_document.m_nExtPermExpMeasurementModeDurationSEC;
    dialog.m_dDurationSeconds = std::atof(prefs.m_strDefaultHydroTestDuration);
    dialog.m_dRejectLimit = std::atof(prefs.m_strDefaultHydroRejectPercentPermanent);
    dialog.m_bREEDisabled = m_document.m_nDisableHydroREE != 0;
    dialog.m_nJacketEnableMask = m_document.m_nHydroJacketEnableMask;
    static const char* const kUnits[] = {"PSI", "BAR", "KPA"};
    const int units = prefs.m_nHydroDefaultUnits;
    const CString wanted = units >= 0 && units <= 2 ? kUnits[units] : "PSI";
    dialog.m_targetPressure = [this, wanted](const CString& specification,
                                             const CString& servicePressure,
                                             const COleDateTime& mfgDate)
    {
        int value = 0;
        CString unit;
        if (!CCorvaneApp::ParsePressureText(servicePressure, value, unit))
        {
            value = std::atoi(servicePressure);
            unit = "PSI";
        }
        return m_app.ConvertPressureUnits(value, unit, wanted, mfgDate, specification);
    };
    dialog.m_showSaved = [this]
    {
        CInspectionSavedConfirmationDlg confirmation(this);
        confirmation.m_nDisplayTime = 10;
        confirmation.DoModal();
    };
    dialog.m_saveModified = [this] { return SaveModifiedDocument(); };
    // The test window on the gauge and scales, or on the loaded simulation.
    std::unique_ptr<IHydroTestInputs> inputs = m_app.CreateHydroTestInputs();
    const int enableMask = m_document.m_nHydroJacketEnableMask;
    using Dlg = CHydroAcqTestPrepAndResultDlg;
    dialog.m_runTest = [&](const Dlg::TestRequest& request)
    {
        CHydroAcqTestDlg test(&dialog, *inputs, jacketCount, enableMask);
        test.SetTargetPressure(request.m_dTargetPressure);
        test.SetTotalExpansionDuration(request.m_dDurationSeconds);
        test.SetExtendedMode(request.m_nExtendedMode);
        test.SetExtendedDuration(request.m_nExtendedDuration);
        test.SetRejectLimit(request.m_dRejectLimit);
        for (size_t j = 0; j < request.m_loaded.size(); ++j)
            test.SetLoaded(static_cast<int>(j), request.m_loaded[j]);
        Dlg::TestOutcome outcome;
        outcome.m_nDialogResult = static_cast<int>(test.DoModal());
        outcome.m_nState = test.GetState();
        outcome.m_strStopReason = test.GetStopReason();
        outcome.m_dMaxPressure = test.GetMaxPressure();
        for (int j = 0; j < test.GetJacketCount(); ++j)
        {
            CHydroJacketJudge::Reading reading;
            if (const CHydroJacketResult* result = test.GetResult(j))
                reading = {result->m_dTestPressure, result->m_dTotalExpansion,
                           result->m_dPermanentExpansion, result->m_nNotStable != 0};
            outcome.m_readings.push_back(reading);
        }
        outcome.m_samples = test.GetSamples();
        return outcome;
    };
    dialog.DoModal();
    m_document.UpdateAllViews(nullptr);
}

void CMainFrame::OnHydroCalibrationDataEntry()
{
    CDatabaseConnection* connection = m_app.GetProgramDatabase().GetConnection();
    CSelectInspectorDlg select(this, connection);
    if (!AskHydroOperatorAndSupervisor(select))
        return;
    CHydroAcqCalibrationDataEntryDlg dialog(this, m_document, connection);
    dialog.m_strOperatorName = select.m_strInspectorName;
    dialog.m_nOperatorID = select.m_nInspectorID;
    dialog.m_strSupervisorName = select.m_strSupervisorName;
    dialog.m_nSupervisorID = select.m_nSupervisorID;
    dialog.m_saveModified = [this] { return SaveModifiedDocument(); };
    dialog.DoModal();
    m_document.UpdateAllViews(nullptr);
}

void CMainFrame::OnHydroSpecifications()
{
    CHydroSpecDataDlg dialog(this, m_app.GetProgramDatabase().GetConnection());
    dialog.DoModal();
}

void CMainFrame::RunHydroDataEntry(int mode)
{
    static const char* const kPrompts[] = {"Please select data entry operator name",
                                           "Please select data entry/visual inspector name",
                                           "Please select visual inspector name"};
    CDatabaseConnection* connection = m_app.GetProgramDatabase().GetConnection();
    const bool held = m_pHydroDataEntryDlg != nullptr;
    if (!held)
    {
        CSelectInspectorDlg select(this, connection);
        select.m_strInspectorPrompt = kPrompts[mode];
        if (select.DoModal() != IDOK)
            return;
        auto dialog = std::make_unique<CHydroAcqDataEntryDlg>(this, m_document, connection);
        dialog->m_nMode = mode;
        dialog->m_strOperatorName = select.m_strInspectorName;
        dialog->m_nOperatorID = select.m_nInspectorID;
        dialog->m_strLabelTemplatePath =
            ApplicationPaths::FindApplicationFile(CHydroLabel::kTemplateName);
        dialog->m_fillSelection = [this](wxItemContainer* combo, int type, const CString& current)
        { m_app.FillSelectionCombo(combo, type, current, false); };
        CHydroAcqDataEntryDlg* raw = dialog.get();
        dialog->m_lookupValve = [raw, connection]
        {
            CLookupValveDlg lookup(raw, connection);
            lookup.DoModal();
        };
        // The labels of a store: one that was not printed is told.
        raw->GetEntry().m_printLabels = [this, raw](const CHydroLabel::Values& values, int copies)
        { return PrintHydroLabels(m_app, raw, values, copies); };
        raw->GetEntry().m_saveModified = [this] { return SaveModifiedDocument(); };
        dialog->m_showSaved = [raw]
        {
            CInspectionSavedConfirmationDlg confirmation(raw);
            confirmation.m_nDisplayTime = 10;
            confirmation.DoModal();
        };
        m_pHydroDataEntryDlg = std::move(dialog);
    }
    ShowHydroDataEntry(held);
}

void CMainFrame::ShowHydroDataEntry(bool reopened)
{
    // Reopened, the intake keeps the inspected cylinder's document for its
    // store instead of starting a new one.
    if (reopened)
        m_pHydroDataEntryDlg->m_bReopened = 1;
    m_pHydroDataEntryDlg->m_nLabelsToPrint = m_app.GetPreferences().m_nHydroBarcodeLabelsToPrint;
    const INT_PTR result = m_pHydroDataEntryDlg->DoModal();
    if (result == CHydroAcqDataEntryDlg::ID_INSPECT_WITH_CORVANE)
    {
        // Kept for the cylinder's eddy-current inspection in the main window.
        Raise();
        m_document.UpdateAllViews(nullptr);
        return;
    }
    m_pHydroDataEntryDlg.reset();
    m_document.UpdateAllViews(nullptr);
}

void CMainFrame::OnEnableHydroSimulation()
{
    CHydroSimulation& simulation = m_app.m_HydroSimulation;
    if (simulation.IsOn())
    {
        simulation.SwitchOff();
        return;
    }
    CString path;
    if (m_askHydroDataPath)
        path = m_askHydroDataPath(false);
    else
    {
        wxFileDialog dialog(this, "Open", wxString(), wxString(), HydroDataFilter(),
                            wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() == wxID_OK)
            path = CString::FromUtf8(dialog.GetPath().utf8_string());
    }
    // The simulation switches on only with rows read from the file.
    if (!path.IsEmpty())
        simulation.LoadFile(path);
}

void CMainFrame::OnDumpHydroData()
{
    CString path;
    if (m_askHydroDataPath)
        path = m_askHydroDataPath(true);
    else
    {
        wxFileDialog dialog(this, "Save As", wxString(), wxString(), HydroDataFilter(),
                            wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (dialog.ShowModal() == wxID_OK)
        {
            wxString chosen = dialog.GetPath();
            if (!wxFileName(chosen).HasExt())
                chosen += wxString(".") + CHydroSimulation::kDefaultExtension;
            path = CString::FromUtf8(chosen.utf8_string());
        }
    }
    // A file that cannot be opened gets nothing written and no message.
    if (!path.IsEmpty())
        m_document.m_HydroData.WriteDataDump(path);
}
