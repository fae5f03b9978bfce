#include "ui/MainFrame.h"

#include "app/CorvaneDoc.h"
#include "editors/ui/SelectInspectorDlg.h"
#include "hydro/ui/HydroAcqCalibrationDataEntryDlg.h"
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
    CHydroAcqTestPrepAndResultDlg dialog(this, m_document, connection,
                                         std::max(1, m_app.GetHydroScaleCount()));
    dialog.m_strOperatorName = select.m_strInspectorName;
    dialog.m_nOperatorID = select.m_nInspectorID;
    dialog.m_strSupervisorName = select.m_strSupervisorName;
    dialog.m_nSupervisorID = select.m_nSupervisorID;
    dialog.m_nExtendedMode = m_document.m_nEnableExtPermExpMeasurementMode;
    dialog.m_nExtendedDuration = m_document.m_nExtPermExpMeasurementModeDurationSEC;
    dialog.m_dDurationSeconds = std::atof(prefs.m_strDefaultHydroTestDuration);
    dialog.m_dRejectLimit = std::atof(prefs.m_strDefaultHydroRejectPercentPermanent);
    dialog.m_bREEDisabled = m_document.m_nDisableHydroREE != 0;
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
    dialog.DoModal();
    m_document.UpdateAllViews(nullptr);
}

void CMainFrame::OnHydroSpecifications()
{
    CHydroSpecDataDlg dialog(this, m_app.GetProgramDatabase().GetConnection());
    dialog.DoModal();
}
