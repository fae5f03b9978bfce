/*
 * Maps the calibration wizard's host calls onto the running application and its main frame: the
 * queries read the application's fields, and the database half runs on the program database's
 * connection. StoreCalibrationSet keeps the finished calibration and its record ID for later
 * recordings. SaveTestRecord writes the record either to the database or to a file, after
 * preparing any folders it needs.
 */
#include "program/CalibrationWizardApplicationHost.h"

#include "document/CorvaneDoc.h"
#include "document/DataFolderRule.h"
#include "base/MessageBox.h"
#include "program/CorvaneApp.h"
#include "program/rules/FileNameRule.h"
#include "program/panes/InspectionInfoView.h"
#include "program/panes/InspectionSavedConfirmationDlg.h"
#include "program/MainFrame.h"
#include "program/ProgramDatabase.h"

// The base class takes the program database's connection at construction, so that database must
// already exist; the application and frame are held by reference and must outlive this host.
CCalibrationWizardApplicationHost::CCalibrationWizardApplicationHost(CCorvaneApp& app,
                                                                     CMainFrame& frame)
    : CCalibrationWizardDatabase(app.GetProgramDatabase().GetConnection()), m_app(app),
      m_frame(frame)
{
}

int CCalibrationWizardApplicationHost::GetTestingMode() const
{
    return m_app.m_nTestingMode;
}

bool CCalibrationWizardApplicationHost::IsAutomationStarted() const
{
    return m_app.m_bAutomationStarted;
}

int CCalibrationWizardApplicationHost::GetVersionNumber() const
{
    return m_app.GetVersionNumber();
}

int CCalibrationWizardApplicationHost::GetShopID() const
{
    return m_app.m_nShopID;
}

void CCalibrationWizardApplicationHost::AddInspectorToInfoPane(int id, const CString& name)
{
    // A pane that is missing or of another type makes the cast yield null, and the inspector is
    // then not added anywhere.
    if (auto* pane = dynamic_cast<CInspectionInfoView*>(m_frame.GetInspectionInfoPane()))
        pane->AddInspectorToCombo(id, name);
}

bool CCalibrationWizardApplicationHost::SaveModifiedDocument(CDocument&)
{
    // The document argument is not used; the application decides which document it asks about.
    return m_app.SaveModifiedDocument();
}

void CCalibrationWizardApplicationHost::StoreCalibrationSet(const CCorvaneDoc& document)
{
    // Besides the copied set, the record ID goes onto the application, whose program database
    // takes it as the current calibration record and falls back to a blank record while it is 0.
    m_app.m_CalibrationSet.TakeFrom(document);
    // Inspections saved from now on refer to this calibration's row.
    m_app.m_nCalibrationRecordID = document.m_nCalibrationRecordID;
}

void CCalibrationWizardApplicationHost::ShowTimedConfirmation(const CString& text, int seconds)
{
    CInspectionSavedConfirmationDlg confirmation(&m_frame);
    confirmation.m_strMessage = text;
    confirmation.m_nDisplayTime = seconds;
    confirmation.DoModal();
}

void CCalibrationWizardApplicationHost::ShowSerialNumber(CCorvaneDoc& document)
{
    // The pane shows the document's header, now with the record's serial
    // number.
    document.UpdateAllViews(nullptr);
}

void CCalibrationWizardApplicationHost::SaveTestRecord(CCorvaneDoc& document)
{
    if (m_app.m_nStoreFilesToDatabase != 0)
    {
        // With database storage on, a closed database only shows the notice: nothing is saved, and
        // no file is written instead.
        if (!m_app.IsDatabaseOpen())
        {
            AfxMessageBox(CCorvaneDoc::kNoDatabaseMessage);
            return;
        }
        document.SaveToDatabase(TRUE, 0, 0, 0, TRUE);
        return;
    }
    // The data directory (and a customer's folder) may not exist yet on a
    // fresh station; the save must not fail for that.
    const CString folder = document.GetDataFolder();
    CString customerFolder;
    // With per-customer folders off, customerFolder stays empty and the loop below skips it.
    if (document.m_nStoreFilesForEachCustomerInSepDirs != 0)
        customerFolder = FileNameRule::CustomerFolder(folder, document.m_strCustomerName);
    for (const CString& needed : {folder, customerFolder})
    {
        if (needed.IsEmpty())
            continue;
        // The first refusal is shown and ends the save, so after a refused data folder the
        // customer folder is never tried.
        const CString refusal = DataFolderRule::Prepare(folder, needed, "save the test record");
        if (!refusal.IsEmpty())
        {
            AfxMessageBox(refusal, MB_ICONEXCLAMATION);
            return;
        }
    }
    document.DoSave(m_frame.BuildFileName(), TRUE);
}

void CCalibrationWizardApplicationHost::PrintCalibrationLabel(CCorvaneDoc& document)
{
    // A label that was not printed is told there.
    m_app.PrintCalibrationLabel(document);
}
