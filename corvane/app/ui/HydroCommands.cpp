/*
 * Implements the main frame's Hydro menu and its three commands. InsertMenuFromResource adds the
 * menu once, from the command table. Testing and calibration data entry first ask for a hydro
 * operator and supervisor through a shared helper, and stop if that is cancelled; specifications
 * open directly. The testing command fills the prep-and-result dialog from the preferences and
 * document settings, then hands it callbacks for the target pressure, the saved notice and running
 * one test, so that dialog reaches the test window only through those callbacks. Both data
 * commands refresh the document's views once their dialog closes.
 */
#include "ui/MainFrame.h"

#include "app/CorvaneDoc.h"
#include "editors/ui/SelectInspectorDlg.h"
#include "hydro/IHydroTestInputs.h"
#include "hydro/ui/HydroAcqCalibrationDataEntryDlg.h"
#include "hydro/ui/HydroAcqTestDlg.h"
#include "hydro/ui/HydroAcqTestPrepAndResultDlg.h"
#include "hydro/ui/HydroSpecDataDlg.h"
#include "resources/CommandTables.h"
#include "ui/CorvaneApp.h"
#include "ui/InspectionSavedConfirmationDlg.h"
#include "ui/ProgramDatabase.h"

#include <wx/menu.h>

#include <cstdlib>

// ---- The Hydro menu: the hydro station's dialogs.

void CMainFrame::InsertMenuFromResource()
{
    // m_nHydroMenuInserted keeps a second call from adding a duplicate menu; it is set only after
    // the insert has been made.
    if (m_nHydroMenuInserted != 0)
        return;
    // Entry 0 supplies the menu's title, so items are appended starting from entry 1.
    const auto entries = CommandTables::HydroMenu();
    size_t index = 1;
    auto* menu = new wxMenu;
    AppendMenuEntries(menu, entries, index);
    wxMenuBar* bar = GetMenuBar();
    // Inserting at GetMenuCount() - 1 places the Hydro menu just ahead of the bar's last menu.
    bar->Insert(bar->GetMenuCount() - 1, menu, wxString::FromUTF8(entries[0].text));
    m_nHydroMenuInserted = 1;
    bar->Refresh();
}

bool CMainFrame::AskHydroOperatorAndSupervisor(CSelectInspectorDlg& dialog)
{
    // Supervisor mode makes the dialog ask for both names; the result is true only when the dialog
    // closes with OK.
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
    // std::max keeps at least one jacket, so a scale count of 0 or below still opens a one-jacket
    // dialog.
    const int jacketCount = std::max(1, m_app.GetHydroScaleCount());
    CHydroAcqTestPrepAndResultDlg dialog(this, m_document, connection, jacketCount);
    dialog.m_strOperatorName = select.m_strInspectorName;
    dialog.m_nOperatorID = select.m_nInspectorID;
    dialog.m_strSupervisorName = select.m_strSupervisorName;
    dialog.m_nSupervisorID = select.m_nSupervisorID;
    dialog.m_nExtendedMode = m_document.m_nEnableExtPermExpMeasurementMode;
    dialog.m_nExtendedDuration = m_document.m_nExtPermExpMeasurementModeDurationSEC;
    // atof yields 0 for preference text that does not start with a number.
    dialog.m_dDurationSeconds = std::atof(prefs.m_strDefaultHydroTestDuration);
    dialog.m_dRejectLimit = std::atof(prefs.m_strDefaultHydroRejectPercentPermanent);
    dialog.m_bREEDisabled = m_document.m_nDisableHydroREE != 0;
    static const char* const kUnits[] = {"PSI", "BAR", "KPA"};
    const int units = prefs.m_nHydroDefaultUnits;
    // Units index 0, 1 or 2 picks PSI, BAR or KPA; anything else, for example 5 or -1, falls back
    // to PSI.
    const CString wanted = units >= 0 && units <= 2 ? kUnits[units] : "PSI";
    dialog.m_targetPressure = [this, wanted](const CString& specification,
                                             const CString& servicePressure,
                                             const COleDateTime& mfgDate)
    {
        // Service pressure text that ParsePressureText cannot read is taken as its leading integer
        // in PSI (atoi gives 0 when there is none). The value is then converted to the preferred
        // units for the cylinder's specification and manufacture date.
        int value = 0;
        CString unit;
        if (!CCorvaneApp::ParsePressureText(servicePressure, value, unit))
        {
            value = std::atoi(servicePressure);
            unit = "PSI";
        }
        return m_app.ConvertPressureUnits(value, unit, wanted, mfgDate, specification);
    };
    // Shows the saved confirmation with a display time of 10.
    dialog.m_showSaved = [this]
    {
        CInspectionSavedConfirmationDlg confirmation(this);
        confirmation.m_nDisplayTime = 10;
        confirmation.DoModal();
    };
    // The test window on the gauge and scales, or on the loaded simulation.
    std::unique_ptr<IHydroTestInputs> inputs = m_app.CreateHydroTestInputs();
    const int enableMask = m_document.m_nHydroJacketEnableMask;
    using Dlg = CHydroAcqTestPrepAndResultDlg;
    // Captures locals by reference (dialog, inputs, jacketCount, enableMask), so it may run only
    // while dialog.DoModal() below is on the stack. Each call builds a fresh test window from the
    // request, runs it modally, and packs its state, stop reason, peak pressure and samples into
    // the outcome.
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
            // A jacket without a result still gets a default reading, so m_readings holds one
            // entry per jacket index of the test.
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
    // The dialogs may change the document, so the views redraw once they close.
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
    dialog.DoModal();
    m_document.UpdateAllViews(nullptr);
}

// Specifications need no operator, so no names are asked for.
void CMainFrame::OnHydroSpecifications()
{
    CHydroSpecDataDlg dialog(this, m_app.GetProgramDatabase().GetConnection());
    dialog.DoModal();
}
