#pragma once
// "Hydro Test": the hydro operator loads up to one cylinder per jacket by
// its serial number, starts the test (F6), reviews each jacket's judged
// result in the jacket grid and saves them (F8) as the cylinders'
// inspections; F5 clears every jacket. The test itself runs in the test
// window behind a seam (m_runTest), so tests can give it a test of their own.

#include "base/OleDateTime.h"
#include "base/String.h"
#include "hydro/sequence/HydroJacketSample.h"
#include "hydro/station/HydroJacketGrid.h"
#include "hydro/station/HydroJacketJudge.h"
#include "hydro/station/HydroJacketLoad.h"
#include "hydro/station/HydroSaveModified.h"
#include "ui/Dialog.h"

#include <functional>
#include <memory>
#include <vector>

class CCorvaneDoc;
class CDatabaseConnection;
class CHydroCylinderLoader;
class wxButton;
class wxCheckBox;

class CHydroAcqTestPrepAndResultDlg : public CDialog
{
public:
    static constexpr int IDD = 232;
    static constexpr int IDC_GRID = 1239;
    static constexpr int IDC_START_TEST = 1240;
    static constexpr int IDC_CLEAR_DATA = 1220;
    static constexpr int IDC_SAVE_RESULTS = 1241;
    static constexpr int IDC_EXTENDED_MODE = 1124;
    static constexpr const char* kLoadFirstMessage =
        "Please load at least one cylinder before starting the test.";
    static constexpr const char* kCodesMissingMessage =
        "Please make sure that all jackets with cylinders have disposition code set before "
        "attempting to save data.";
    static constexpr const char* kNoTestWindowMessage =
        "The hydro test cannot run: the pressure gauge and scales are not available.";
    static constexpr const char* kSavedMessage = "Inspection has been saved to the database.";
    static constexpr const char* kJacketNotInUseMessage =
        "Jacket #%d is not in use: its \"Enabled\" box on the Hydro page of File > Preferences "
        "is clear, so its scale is not read. Please load the cylinder into a jacket in use.";
    static constexpr const char* kNoREERemark = "No REE check";
    static constexpr const char* kUnsavedQuestion =
        "The judged results of this hydro test have not been saved.\n\nYes saves them now, No "
        "closes the window without saving them, Cancel goes back to the test.";
    // The test window's state when the test completed.
    static constexpr int kStateCompleted = 6;

    // What Start Test gives the test window.
    struct TestRequest
    {
        double m_dTargetPressure = 0.0;
        double m_dDurationSeconds = 0.0;
        int m_nExtendedMode = 0;
        int m_nExtendedDuration = 0;
        double m_dRejectLimit = 0.0;
        std::vector<int> m_loaded; // per jacket, 1 with a cylinder
    };
    // What the test window left.
    struct TestOutcome
    {
        int m_nDialogResult = 0; // IDOK or not
        int m_nState = 0;
        CString m_strStopReason;
        double m_dMaxPressure = 0.0;
        std::vector<CHydroJacketJudge::Reading> m_readings; // per jacket
        std::vector<CHydroJacketSample> m_samples;
    };

    CHydroAcqTestPrepAndResultDlg(wxWindow* parent, CCorvaneDoc& document,
                                  CDatabaseConnection* connection, int jacketCount);
    ~CHydroAcqTestPrepAndResultDlg() override;

    CString m_strOperatorName;
    int m_nOperatorID = 0;
    CString m_strSupervisorName;
    int m_nSupervisorID = 0;
    int m_nExtendedMode = 1;
    int m_nExtendedDuration = 10;
    double m_dDurationSeconds = 30.0;
    double m_dRejectLimit = 10.0;
    bool m_bREEDisabled = false;
    // Bit j set: jacket j (from 0) is in use and takes a cylinder.
    int m_nJacketEnableMask = ~0;

    // Runs the test window modally (the application gives the real one).
    std::function<TestOutcome(const TestRequest&)> m_runTest;
    // The hydro target pressure rule (the application core's).
    std::function<double(const CString&, const CString&, const COleDateTime&)> m_targetPressure;
    // The confirmation after a save (a message box unless given).
    std::function<void()> m_showSaved;
    // Asked before the save loads the cylinders' inspections into the
    // document (HydroSaveModified); the program gives its own.
    HydroSaveModified::Hook m_saveModified;

    BOOL OnInitDialog() override;
    // Close, Escape and the title bar's close box: judged jackets that were
    // not saved are not thrown away without the operator's word.
    void OnCancel() override;
    // A test was judged and its results may be saved, but were not yet.
    bool HasUnsavedResults() const;
    // The commands, as their buttons and keys run them.
    void OnStartTest();
    void OnClearData();
    // True when every loaded jacket was stored. Each jacket's inspection is
    // loaded into the document to be saved: the inspection open there is
    // offered for saving first, and Cancel leaves it and the grid as they
    // were.
    bool OnSaveResults();
    // Loads a cylinder into the jacket (column from 0), as typing its serial
    // number into the grid does.
    bool LoadCylinder(int column, const CString& serialNumber);

    CHydroJacketGrid& GetGrid() { return m_grid; }
    bool IsJacketLoaded(int column) const;
    double GetCommonTarget() const { return m_dTarget; }
    wxButton* GetStartButton() const { return m_start; }
    wxButton* GetSaveButton() const { return m_save; }
    wxButton* GetClearButton() const { return m_clear; }

private:
    struct Jacket
    {
        int m_nInspectionRecordID = 0;
        int m_nHydroRecordID = 0;
        int m_nDataFileID = 0;
        CHydroJacketLoad m_load;
    };

    void ClearColumn(int column);
    // The jacket's R.E.E. row holds one above 0.
    bool HasREE(int column);
    void JudgeJackets(const TestOutcome& outcome, bool& repeat, bool& save);
    void ShowVerdict(int column, const CHydroJacketJudge::Verdict& verdict,
                     const CHydroJacketJudge::Reading& reading);
    void LayoutGrid();

    CCorvaneDoc& m_document;
    CDatabaseConnection* m_pConnection;
    CHydroJacketGrid m_grid;
    std::vector<Jacket> m_jackets;
    double m_dTarget = 0.0;
    double m_dServicePressure = 0.0;
    bool m_bTested = false;
    bool m_bInitialised = false;
    TestOutcome m_lastTest;
    // The serial number last refused in each jacket: the cell keeps it in
    // edit mode, and every focus change tries it again; its refusal is
    // told once.
    std::vector<CString> m_refused;
    wxButton* m_start = nullptr;
    wxButton* m_clear = nullptr;
    wxButton* m_save = nullptr;
    wxCheckBox* m_extended = nullptr;
};
