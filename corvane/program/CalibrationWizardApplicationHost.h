#pragma once
// The calibration wizard's host in the running program: the database half
// on the program's connection, and what the application itself keeps — the
// testing mode and automation flag, the version and shop ID, the calibration
// data set every later recording copies, the inspection-info pane's
// inspector list, the timed confirmation, and the testing modes' end of a
// finished wizard (the record's serial number shown in the pane and the
// record saved).

#include "instruments/ui/CalibrationWizardDatabase.h"

class CCorvaneApp;
class CMainFrame;

class CCalibrationWizardApplicationHost : public CCalibrationWizardDatabase
{
public:
    CCalibrationWizardApplicationHost(CCorvaneApp& app, CMainFrame& frame);

    int GetTestingMode() const override;
    bool IsAutomationStarted() const override;
    int GetVersionNumber() const override;
    int GetShopID() const override;
    void AddInspectorToInfoPane(int id, const CString& name) override;
    // The main window's question, whose Yes saves as Save does (through the
    // save window for an inspection without a file).
    bool SaveModifiedDocument(CDocument& document) override;
    void StoreCalibrationSet(const CCorvaneDoc& document) override;
    void ShowTimedConfirmation(const CString& text, int seconds) override;
    // The label through the label server; a label the server failed to
    // print is reported to the person at the wizard.
    void PrintCalibrationLabel(CCorvaneDoc& document) override;
    void ShowSerialNumber(CCorvaneDoc& document) override;
    void SaveTestRecord(CCorvaneDoc& document) override;

private:
    CCorvaneApp& m_app;
    CMainFrame& m_frame;
};
