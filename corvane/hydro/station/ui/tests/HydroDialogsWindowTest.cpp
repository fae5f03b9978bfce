/*
 * Drives the hydro station's dialogs through their modal loops against a test database, then
 * checks their controls, message boxes and stored rows. Each test builds a dialog on the fixture's
 * document and connection and queues its checks with CallAfterModal, so they run once the modal
 * loop has started. The checks end the dialog from inside that callback, and after DoModal returns
 * the test queries the tables the dialog wrote. Message boxes raised along the way are recorded by
 * the fixture's ScriptedMessageBoxes, which also gives the answers queued with Script. Helpers
 * fill text fields, send button clicks as events, check layout at two sizes and build screenshot
 * paths.
 */
#include "hydro/station/ui/tests/HydroWindowData.h"

#include "base/ScriptedMessageBoxes.h"
#include "hydro/station/HydroJacketSaver.h"
#include "hydro/station/ui/HydroAcqCalibrationDataEntryDlg.h"
#include "hydro/station/ui/HydroAcqTestPrepAndResultDlg.h"
#include "hydro/station/ui/HydroSpecDataDlg.h"
#include "hydro/station/ui/HydroSpecDataEntry.h"
#include "hydro/station/ui/LookupValveDlg.h"
#include "ui/testing/WxTestSupport.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{
std::string Shot(const char* name)
{
    // CORVANE_SCREENSHOT_DIR must expand to a string literal, because it is joined to "/" by
    // literal concatenation at compile time.
    return std::string(CORVANE_SCREENSHOT_DIR "/") + name;
}

void SetText(wxWindow* dialog, int id, const char* text)
{
    // dynamic_cast yields null both when no child has the id and when the child is not a
    // wxTextCtrl, so either case fails the assertion below.
    auto* edit = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(id));
    // A fatal gtest assertion inside a void helper returns only from the helper, so the calling
    // test records the failure and keeps running.
    ASSERT_NE(edit, nullptr) << id;
    edit->SetValue(text);
}

// The dialog fits a screen of 1024 x 700, and at its own size and larger
// every listed control shows inside it, clear of the grid.
void ExpectReachable(wxWindow* dialog, int gridId, std::initializer_list<int> ids)
{
    // The height bound is 660 rather than the 700 of the screen, which leaves 40 pixels of that
    // height unused by the dialog.
    EXPECT_LE(dialog->GetSize().GetWidth(), 1024);
    EXPECT_LE(dialog->GetSize().GetHeight(), 660);
    const wxSize initial = dialog->GetSize();
    // The dialog is checked first at the size it opened with, then 200 pixels wider and 120
    // taller, so controls must stay placed as the dialog grows.
    for (const wxSize& size : {initial, initial + wxSize(200, 120)})
    {
        dialog->SetSize(size);
        // Layout is run after SetSize so the sizers have moved the children before their
        // rectangles are read.
        dialog->Layout();
        // The client area is taken as a rectangle at the origin, which matches child rectangles
        // given in client coordinates.
        const wxRect client(dialog->GetClientSize());
        const wxRect grid = dialog->FindWindow(gridId)->GetRect();
        EXPECT_TRUE(client.Contains(grid)) << size.x << "x" << size.y;
        for (int id : ids)
        {
            wxWindow* control = dialog->FindWindow(id);
            ASSERT_NE(control, nullptr) << id;
            EXPECT_TRUE(control->IsShown()) << id;
            EXPECT_TRUE(client.Contains(control->GetRect())) << id << " at " << size.x;
            EXPECT_FALSE(grid.Intersects(control->GetRect())) << id << " at " << size.x;
        }
    }
}

void Press(wxWindow* dialog, int id)
{
    // Builds the click event that a button would send and hands it straight to the dialog's
    // handler, so the command runs before Press returns and no real mouse input is needed.
    wxCommandEvent click(wxEVT_BUTTON, id);
    // The event object is set to the control so a handler that reads GetEventObject sees the
    // button itself.
    click.SetEventObject(dialog->FindWindow(id));
    dialog->GetEventHandler()->ProcessEvent(click);
}

class HydroDialogsWindow : public ::testing::Test
{
protected:
    // Declared before m_data, so it is constructed first and destroyed last, and it outlives every
    // dialog a test creates.
    ScriptedMessageBoxes m_boxes;
    HydroWindowData m_data;
};

TEST_F(HydroDialogsWindow, CalibrationEntryStoresEachRecordAndLogsIt)
{
    // One customer exists before the dialog opens, which is why the owner list starts with a count
    // of 1.
    m_data.AddCustomer("Known Owner");
    using Dlg = CHydroAcqCalibrationDataEntryDlg;
    Dlg dialog(nullptr, m_data.Document(), m_data.Connection());
    dialog.m_strOperatorName = "Olive";
    dialog.m_nOperatorID = 3;
    dialog.m_nSupervisorID = 4;
    CallAfterModal(
        [&]
        {
            auto* owner = dynamic_cast<wxComboBox*>(dialog.FindWindow(Dlg::IDC_OWNER));
            auto* code = dynamic_cast<wxComboBox*>(dialog.FindWindow(Dlg::IDC_CODE));
            ASSERT_NE(owner, nullptr);
            EXPECT_EQ(owner->GetCount(), 1u);
            // The code list holds five entries and starts on "A - Pass"; selection 4 below is the
            // fifth entry, which the stored row shows as disposition 'E'.
            EXPECT_EQ(code->GetCount(), 5u);
            EXPECT_EQ(code->GetValue(), "A - Pass");
            // Store and Clear All are its commands; Escape and the close box
            // end it.
            EXPECT_EQ(dialog.FindWindow(wxID_CANCEL), nullptr);

            // A blank serial number is refused before anything is stored.
            owner->SetValue("Known Owner");
            Press(&dialog, Dlg::ID_STORE_RECORD);
            EXPECT_EQ(m_boxes.Last(), "The field cannot be blank.");

            // The serial number is typed in lower case; the log below shows it as CAL-9, so it is
            // stored upper-cased.
            SetText(&dialog, Dlg::IDC_SERIAL_NUMBER, "cal-9");
            SetText(&dialog, Dlg::IDC_TOTAL, "120.5");
            SetText(&dialog, Dlg::IDC_PERMANENT, "3.5");
            SetText(&dialog, Dlg::IDC_PRESSURE, "5000");
            Press(&dialog, Dlg::ID_STORE_RECORD);
            // Only the owner, code and serial change for the second record, so the total,
            // permanent and pressure fields keep whatever the first store left in them.
            owner->SetValue("Brand New Owner");
            code->SetSelection(4);
            SetText(&dialog, Dlg::IDC_SERIAL_NUMBER, "cal-10");
            Press(&dialog, Dlg::ID_STORE_RECORD);
            EXPECT_EQ(owner->GetCount(), 2u) << "the new owner joins the list";
            auto* total = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(Dlg::IDC_TOTAL));
            // After a store the total reads "0", which is why the second record is found below
            // with TotalExpCC = 0.
            EXPECT_EQ(total->GetValue().ToStdString(), "0");
            // Clear All writes the fields back as they were last read: an
            // owner typed since goes back to the one stored.
            owner->SetValue("Typed Meanwhile");
            SetText(&dialog, Dlg::IDC_REMARKS, "scratch");
            // After the first Press the owner and remarks differ from what was stored, and code is
            // still on selection 4 from before the second store.
            Press(&dialog, Dlg::ID_CLEAR_ALL);
            EXPECT_EQ(owner->GetValue(), "Brand New Owner");
            EXPECT_EQ(dynamic_cast<wxTextCtrl*>(dialog.FindWindow(Dlg::IDC_REMARKS))->GetValue(),
                      "");
            EXPECT_EQ(code->GetValue(), "A - Pass");
            ShowAndSettle(&dialog);
            SaveWindowScreenshot(&dialog, Shot("hydro-calibration-entry.png").c_str());
            // EndDialog here ends the modal loop, so DoModal below returns after these checks.
            dialog.EndDialog(IDCANCEL);
        });
    dialog.DoModal();
    // The refused blank serial number does not count, leaving the two stores of cal-9 and cal-10.
    EXPECT_EQ(dialog.GetStoredCount(), 2);
    EXPECT_EQ(m_data.Count("SELECT COUNT(*) AS N FROM InspectionRecords WHERE WorkflowFlags = 7 "
                           "AND InspectionResult = 4"),
              2);
    EXPECT_EQ(m_data.Count("SELECT COUNT(*) AS N FROM HydroRecords WHERE DispositionCode = 'E' "
                           "AND TotalExpCC = 0"),
              1);
    // The entry names no unit: the rows keep a new record's.
    EXPECT_EQ(m_data.Count("SELECT COUNT(*) AS N FROM InspectionRecords, HydroRecords WHERE "
                           "HydroRecordID = HydroRecords.ID AND InspectionResult = 4 AND "
                           "PressureUnits = 'PSI'"),
              2);
    // The owner typed for the second record was added to Customers exactly once.
    EXPECT_EQ(m_data.Count("SELECT COUNT(*) AS N FROM Customers WHERE Name = 'Brand New Owner'"),
              1);
    auto* log =
        dynamic_cast<wxTextCtrl*>(dialog.FindWindow(CHydroAcqCalibrationDataEntryDlg::IDC_LOG));
    const std::string text = log->GetValue().ToStdString();
    // The newer entry appears before the older one, so each record is put at the top of the log
    // rather than appended.
    EXPECT_LT(text.find("#2, Ser#: CAL-10"), text.find("#1, Ser#: CAL-9"));
}

TEST_F(HydroDialogsWindow, CalibrationEntryRefillsItsListsWhenShownAgain)
{
    m_data.AddCustomer("First Owner");
    using Dlg = CHydroAcqCalibrationDataEntryDlg;
    Dlg dialog(nullptr, m_data.Document(), m_data.Connection());
    std::vector<unsigned> owners;
    std::vector<unsigned> codes;
    // The same lambda runs on each showing: it records the list sizes, checks the default code,
    // and ends the dialog.
    const auto look = [&]
    {
        owners.push_back(dynamic_cast<wxComboBox*>(dialog.FindWindow(Dlg::IDC_OWNER))->GetCount());
        auto* code = dynamic_cast<wxComboBox*>(dialog.FindWindow(Dlg::IDC_CODE));
        codes.push_back(code->GetCount());
        EXPECT_EQ(code->GetValue(), "A - Pass");
        dialog.EndDialog(IDCANCEL);
    };
    CallAfterModal(look);
    dialog.DoModal();
    // A customer added elsewhere meanwhile appears; nothing is listed twice.
    m_data.AddCustomer("Second Owner");
    CallAfterModal(look);
    dialog.DoModal();
    // Two owners on the second showing, not three, shows the list is refilled from the table, not
    // added to; the codes stay at five for the same reason.
    EXPECT_EQ(owners, (std::vector<unsigned>{1, 2}));
    EXPECT_EQ(codes, (std::vector<unsigned>{5, 5}));
}

using PrepDlg = CHydroAcqTestPrepAndResultDlg;

// A test window stand-in that leaves the given outcome.
PrepDlg::TestOutcome Completed(double maxPressure)
{
    // This outcome describes a finished four-jacket run: a dialog result of IDOK, the completed
    // state and the given peak pressure.
    PrepDlg::TestOutcome outcome;
    outcome.m_nDialogResult = IDOK;
    outcome.m_nState = PrepDlg::kStateCompleted;
    outcome.m_dMaxPressure = maxPressure;
    outcome.m_readings.resize(4);
    // Jacket 0 reads 100 total and 2 permanent, jacket 1 reads 10 total and 1 permanent; 1 / 10 ×
    // 100 is the "10.00" percent checked later for jacket 1.
    outcome.m_readings[0] = {5000, 100.0, 2.0, false};
    outcome.m_readings[1] = {5000, 10.0, 1.0, false};
    // Five samples at pressures 0, 1000, 2000, 3000 and 4000, with expansion rising by 20 per step
    // for jacket 0 and by 2 per step for jacket 1.
    for (int t = 0; t < 5; ++t)
    {
        CHydroJacketSample sample(4, t, 1000.0 * t);
        sample.SetExpansion(0, 20.0 * t);
        sample.SetExpansion(1, 2.0 * t);
        sample.SetStability(0, 1);
        outcome.m_samples.push_back(sample);
    }
    return outcome;
}

TEST_F(HydroDialogsWindow, SavingWithoutADatabaseSaysSoAndSavesNothing)
{
    // A null connection is passed here, which is what makes the save below refuse.
    PrepDlg dialog(nullptr, m_data.Document(), nullptr, 2);
    bool saved = false;
    dialog.m_showSaved = [&] { saved = true; };
    CallAfterModal(
        [&]
        {
            // OnSaveResults returns false and the saved callback stays untouched, so the message
            // is the only visible effect.
            EXPECT_FALSE(dialog.OnSaveResults());
            EXPECT_EQ(m_boxes.Last(), CHydroJacketSaver::kNoDatabaseMessage);
            dialog.EndDialog(IDCANCEL);
        });
    dialog.DoModal();
    EXPECT_FALSE(saved);
}

TEST_F(HydroDialogsWindow, PreparedJacketsAreTestedJudgedAndSaved)
{
    ASSERT_NE(m_data.EnterCylinder("HS-1", "V1"), 0);
    ASSERT_NE(m_data.EnterCylinder("HS-2", "V2"), 0);
    PrepDlg dialog(nullptr, m_data.Document(), m_data.Connection(), 4);
    dialog.m_strOperatorName = "Olive";
    dialog.m_nOperatorID = 3;
    dialog.m_strSupervisorName = "Sam";
    dialog.m_nSupervisorID = 4;
    // The target is the cylinder's pressure string times 5 / 3; a pressure of "3000" gives 3000 ×
    // 5 / 3 = 5000, the target checked in each request.
    dialog.m_targetPressure = [](const CString&, const CString& pressure, const COleDateTime&)
    { return std::atof(pressure) * 5.0 / 3.0; };
    int runs = 0;
    std::vector<int> loaded;
    // The run function records what it was asked to test and returns the first outcome as an abort
    // and every later one as a completed test.
    dialog.m_runTest = [&](const PrepDlg::TestRequest& request)
    {
        ++runs;
        loaded = request.m_loaded;
        EXPECT_EQ(request.m_dTargetPressure, 5000);
        // The first run is stopped at 80 % of the target.
        if (runs == 1)
        {
            PrepDlg::TestOutcome aborted;
            aborted.m_nDialogResult = IDCANCEL;
            // 4000 of the 5000 target is the 80 % the comment above names.
            aborted.m_dMaxPressure = 4000;
            return aborted;
        }
        return Completed(5100);
    };
    bool saved = false;
    dialog.m_showSaved = [&] { saved = true; };
    CallAfterModal(
        [&]
        {
            EXPECT_EQ(dialog.GetTitle(), "Hydro Test, Operator: Olive, Supervisor: Sam");
            ExpectReachable(&dialog, PrepDlg::IDC_GRID,
                            {PrepDlg::IDC_START_TEST, PrepDlg::IDC_CLEAR_DATA,
                             PrepDlg::IDC_SAVE_RESULTS, PrepDlg::IDC_EXTENDED_MODE});
            // Its commands are the three and the check box; Escape and the
            // close box end it.
            EXPECT_EQ(dialog.FindWindow(wxID_CANCEL), nullptr);
            EXPECT_FALSE(dialog.GetSaveButton()->IsEnabled());
            // Nothing loaded: the test does not start.
            dialog.OnStartTest();
            EXPECT_EQ(m_boxes.Last(), PrepDlg::kLoadFirstMessage);
            // The serial number is matched regardless of case: "hs-1" loads, and the grid shows it
            // as "HS-1".
            EXPECT_TRUE(dialog.LoadCylinder(0, "hs-1"));
            EXPECT_TRUE(dialog.LoadCylinder(1, "HS-2"));
            // An unknown serial number is refused and leaves jacket 2 empty.
            EXPECT_FALSE(dialog.LoadCylinder(2, "NOBODY"));
            EXPECT_FALSE(dialog.IsJacketLoaded(2));
            CHydroJacketGrid& grid = dialog.GetGrid();
            EXPECT_EQ(grid.GetText(0, CHydroJacketGrid::rowSerial), "HS-1");
            EXPECT_EQ(grid.GetText(1, CHydroJacketGrid::rowTargetPressure), "5000");
            EXPECT_EQ(grid.GetText(1, CHydroJacketGrid::rowOwner), "Dive Shop");

            // This first run is the aborted one: the start button becomes RETEST, no result is
            // judged and saving stays disabled.
            dialog.OnStartTest();
            EXPECT_EQ(dialog.GetStartButton()->GetLabel(), "RETEST (F6)");
            EXPECT_FALSE(dialog.GetSaveButton()->IsEnabled());
            EXPECT_TRUE(grid.GetText(0, CHydroJacketGrid::rowResult).IsEmpty());
            // A test has run: only the remarks may still be typed into,
            // until Clear Data.
            EXPECT_TRUE(grid.IsEditable(CHydroJacketGrid::rowRemarks));
            EXPECT_FALSE(grid.IsEditable(CHydroJacketGrid::rowSerial));
            EXPECT_FALSE(grid.IsEditable(CHydroJacketGrid::rowREE));

            // The second run completes; loaded shows only the first two of the four jackets were
            // sent to the test.
            dialog.OnStartTest();
            EXPECT_EQ(loaded, (std::vector<int>{1, 1, 0, 0}));
            // Jacket 0 at 2.00 % permanent is judged A and jacket 1 at 10.00 % is judged B,
            // coloured as passed and failed.
            EXPECT_EQ(grid.GetText(0, CHydroJacketGrid::rowResult), "A");
            EXPECT_EQ(grid.GetText(1, CHydroJacketGrid::rowResult), "B");
            EXPECT_EQ(grid.GetText(1, CHydroJacketGrid::rowPercentPermanent), "10.00");
            EXPECT_EQ(grid.GetResultColor(0), CHydroJacketGrid::kPassedColor);
            EXPECT_EQ(grid.GetResultColor(1), CHydroJacketGrid::kFailedColor);
            EXPECT_TRUE(dialog.GetSaveButton()->IsEnabled());
            // Once results are judged the start button is disabled, so another test needs a save
            // or Clear Data first.
            EXPECT_FALSE(dialog.GetStartButton()->IsEnabled());
            EXPECT_TRUE(grid.IsEditable(CHydroJacketGrid::rowRemarks));
            EXPECT_FALSE(grid.IsEditable(CHydroJacketGrid::rowSerial));
            ShowAndSettle(&dialog);
            SaveWindowScreenshot(&dialog, Shot("hydro-test-results.png").c_str());

            // On failure the last message box text is printed, so the reason the save was refused
            // shows in the test log.
            EXPECT_TRUE(dialog.OnSaveResults()) << m_boxes.Last().GetString();
            EXPECT_TRUE(saved);
            // A successful save empties the jackets and resets the start button, readying the
            // dialog for the next set.
            EXPECT_FALSE(dialog.IsJacketLoaded(0));
            EXPECT_TRUE(grid.GetText(0, CHydroJacketGrid::rowSerial).IsEmpty());
            EXPECT_EQ(dialog.GetStartButton()->GetLabel(), "Start Test (F6)");
            dialog.EndDialog(IDCANCEL);
        });
    dialog.DoModal();
    // One A and one B row were written, one per loaded jacket, each carrying the operator and
    // supervisor ids set on the dialog.
    EXPECT_EQ(m_data.Count("SELECT COUNT(*) AS N FROM HydroRecords WHERE DispositionCode = 'A' "
                           "AND TestedByID = 3"),
              1);
    EXPECT_EQ(m_data.Count("SELECT COUNT(*) AS N FROM HydroRecords WHERE DispositionCode = 'B'"),
              1);
    EXPECT_EQ(m_data.Count("SELECT COUNT(*) AS N FROM InspectionRecords WHERE WorkflowFlags = 7 "
                           "AND HydroTestingSupervisorID = 4"),
              2);
    // A saved cylinder has been tested: it cannot be loaded again.
    PrepDlg again(nullptr, m_data.Document(), m_data.Connection(), 4);
    // The same target function is copied so loading is refused by the earlier result, not by a
    // missing pressure.
    again.m_targetPressure = dialog.m_targetPressure;
    EXPECT_FALSE(again.LoadCylinder(0, "HS-1"));
    EXPECT_NE(m_boxes.Last().Find("following test result code 'A'"), -1);
}

// A jacket not in use takes no cylinder, a refused serial number that
// stays in its cell (tried again at every focus change) is told once, and a
// refusal leaves the jacket's cylinder as it was.
TEST_F(HydroDialogsWindow, RefusedCylindersAreToldOnceAndUnusedJacketsTakeNone)
{
    ASSERT_NE(m_data.EnterCylinder("IN-USE", "V"), 0);
    const int rejected = m_data.EnterCylinder("REJ-1", "V");
    ASSERT_NE(rejected, 0);
    // The second cylinder's inspection row is changed after entry; the id is an int, so to_string
    // yields a plain numeric literal in the SQL.
    m_data.Execute(CString("UPDATE InspectionRecords SET InspectionResult = 1 WHERE ID = ") +
                   CString(std::to_string(rejected).c_str()));
    PrepDlg dialog(nullptr, m_data.Document(), m_data.Connection(), 4);
    // Bits 0 and 2 are set, so columns 0 and 2 take cylinders and column 1 is refused as jacket
    // #2.
    dialog.m_nJacketEnableMask = 0x5; // jackets 1 and 3
    dialog.m_bREEDisabled = true;     // no word on the cylinders' R.E.E. here
    dialog.m_targetPressure = [](const CString&, const CString& pressure, const COleDateTime&)
    { return std::atof(pressure) * 5.0 / 3.0; };
    CallAfterModal(
        [&]
        {
            CHydroJacketGrid& grid = dialog.GetGrid();
            const auto finish = [&](int column, const char* text)
            { return grid.CanFinishEdit(column, CHydroJacketGrid::rowSerial, nullptr, text, 0); };
            EXPECT_EQ(finish(1, "IN-USE"), 0);
            EXPECT_FALSE(dialog.IsJacketLoaded(1));
            EXPECT_NE(m_boxes.Last().Find("Jacket #2 is not in use"), -1)
                << m_boxes.Last().GetString();

            m_boxes.Clear();
            // Five attempts with the same refused text in the same column raise one message box
            // between them, not five.
            for (int focusMoves = 0; focusMoves < 5; ++focusMoves)
                EXPECT_EQ(finish(0, "REJ-1"), 0);
            EXPECT_EQ(m_boxes.Count(), 1u);
            EXPECT_NE(m_boxes.Last().Find("was rejected during visual inspection"), -1);
            // Another serial number is told again, and one that loads does.
            EXPECT_EQ(finish(0, "NOBODY"), 0);
            EXPECT_EQ(m_boxes.Count(), 2u);
            EXPECT_EQ(finish(0, "IN-USE"), 1);
            EXPECT_TRUE(dialog.IsJacketLoaded(0));
            // Column 2 is a different jacket, so the same refused serial number is told again
            // there.
            EXPECT_EQ(finish(2, "REJ-1"), 0);
            EXPECT_EQ(m_boxes.Count(), 3u);
            // A refused serial number typed over a loaded cylinder leaves
            // that cylinder in its jacket.
            EXPECT_EQ(finish(0, "NOBODY"), 0);
            EXPECT_EQ(m_boxes.Count(), 4u);
            EXPECT_TRUE(dialog.IsJacketLoaded(0));
            EXPECT_EQ(grid.GetText(0, CHydroJacketGrid::rowSerial), "IN-USE");
            EXPECT_EQ(grid.GetText(0, CHydroJacketGrid::rowVisual), "Pass");
            dialog.EndDialog(IDCANCEL);
        });
    dialog.DoModal();
}

// An R.E.E. of 0 means no elastic check: a cylinder loads without a word,
// and a passed jacket's remarks say it. A typed R.E.E. that is no number
// above 0 starts the test all the same and checks nothing either; one above
// 0 is checked as usual.
TEST_F(HydroDialogsWindow, AJacketWithoutREELoadsSilentlyAndSaysItInItsRemarks)
{
    ASSERT_NE(m_data.EnterCylinder("NOREE-1", "V"), 0);
    ASSERT_NE(m_data.EnterCylinder("NOREE-2", "V"), 0);
    // Two jackets here, both loaded below, so the run covers each R.E.E. case in its own column.
    PrepDlg dialog(nullptr, m_data.Document(), m_data.Connection(), 2);
    dialog.m_targetPressure = [](const CString&, const CString& pressure, const COleDateTime&)
    { return std::atof(pressure) * 5.0 / 3.0; };
    dialog.m_runTest = [](const PrepDlg::TestRequest&)
    {
        PrepDlg::TestOutcome outcome = Completed(5100);
        outcome.m_readings[1] = outcome.m_readings[0]; // both pass, 98 cc elastic
        return outcome;
    };
    CallAfterModal(
        [&]
        {
            CHydroJacketGrid& grid = dialog.GetGrid();
            for (int column : {0, 1})
            {
                m_boxes.Clear();
                // Neither load raises a message box, although these cylinders carry no R.E.E.
                ASSERT_TRUE(dialog.LoadCylinder(column, column == 0 ? "NOREE-1" : "NOREE-2"));
                EXPECT_EQ(m_boxes.Count(), 0u) << m_boxes.Last().GetString();
            }
            // "-1.5" is a number but not above 0, so jacket 0 gets no elastic check; "150" is
            // above 0, so jacket 1 is checked.
            grid.SetText(0, CHydroJacketGrid::rowREE, "-1.5");
            grid.SetText(1, CHydroJacketGrid::rowREE, "150");
            m_boxes.Clear();
            dialog.OnStartTest();
            EXPECT_EQ(m_boxes.Count(), 0u) << m_boxes.Last().GetString();
            EXPECT_EQ(grid.GetText(0, CHydroJacketGrid::rowResult), "A");
            // Only the jacket with no usable R.E.E. has kNoREERemark added to its remarks.
            EXPECT_NE(grid.GetText(0, CHydroJacketGrid::rowRemarks).Find(PrepDlg::kNoREERemark), -1)
                << grid.GetText(0, CHydroJacketGrid::rowRemarks).GetString();
            EXPECT_EQ(grid.GetText(1, CHydroJacketGrid::rowResult), "A");
            EXPECT_EQ(grid.GetText(1, CHydroJacketGrid::rowRemarks).Find(PrepDlg::kNoREERemark),
                      -1);
            dialog.EndDialog(IDCANCEL);
        });
    dialog.DoModal();
}

// Escape and the close box ask before judged results that were not saved
// are thrown away: Cancel stays, No closes without them, Yes saves.
TEST_F(HydroDialogsWindow, ClosingAfterAJudgedTestAsksBeforeTheResultsAreLost)
{
    struct Case
    {
        const char* serial;
        int answer;
        long stored;
    };
    // Each case enters its own serial number, so the count after it sees only that case's rows: 0
    // when answered No, 1 when answered Yes.
    for (const Case& c : {Case{"UC-NO", IDNO, 0}, Case{"UC-YES", IDYES, 1}})
    {
        ASSERT_NE(m_data.EnterCylinder(c.serial, "V"), 0);
        PrepDlg dialog(nullptr, m_data.Document(), m_data.Connection(), 2);
        dialog.m_targetPressure = [](const CString&, const CString& pressure, const COleDateTime&)
        { return std::atof(pressure) * 5.0 / 3.0; };
        dialog.m_runTest = [](const PrepDlg::TestRequest&) { return Completed(5100); };
        dialog.m_showSaved = [] {};
        CallAfterModal(
            [&]
            {
                // Nothing judged yet: nothing to lose, nothing to ask.
                EXPECT_FALSE(dialog.HasUnsavedResults());
                ASSERT_TRUE(dialog.LoadCylinder(0, c.serial));
                dialog.OnStartTest();
                ASSERT_TRUE(dialog.HasUnsavedResults());
                m_boxes.Clear();
                // Two answers are queued: Cancel for the question raised by Escape, then the
                // case's answer for the question raised by Close.
                m_boxes.Script({IDCANCEL, c.answer});
                // Escape is sent as a char-hook event to the dialog's handler, which reaches the
                // dialog before any child control sees the key.
                wxKeyEvent escape(wxEVT_CHAR_HOOK);
                escape.m_keyCode = WXK_ESCAPE;
                dialog.GetEventHandler()->ProcessEvent(escape);
                EXPECT_EQ(m_boxes.Last(), PrepDlg::kUnsavedQuestion);
                EXPECT_TRUE(dialog.IsModal()) << "Cancel goes back to the test";
                EXPECT_EQ(dialog.GetGrid().GetText(0, CHydroJacketGrid::rowResult), "A");
                dialog.Close();
                // Both closing attempts asked the question; the second answer decides whether the
                // results are saved before the dialog ends.
                EXPECT_EQ(m_boxes.Count(), 2u);
            });
        // DoModal gives IDCANCEL whichever answer was given, so the stored row count alone tells
        // the two cases apart.
        EXPECT_EQ(dialog.DoModal(), IDCANCEL) << c.serial;
        EXPECT_EQ(m_data.Count(CString("SELECT COUNT(*) AS N FROM InspectionRecords, HydroRecords "
                                       "WHERE InspectionRecords.HydroRecordID = HydroRecords.ID "
                                       "AND DispositionCode = 'A' AND SerialNumber = '") +
                               c.serial + "'"),
                  c.stored)
            << c.serial;
    }
}

TEST_F(HydroDialogsWindow, SpecificationListAddsEditsAndDeletes)
{
    CHydroSpecDataDlg dialog(nullptr, m_data.Connection());
    int numerator = 7;
    // The entry dialog is not shown: this function fills its fields and reports IDOK, so add and
    // edit use the numerator current at each call.
    dialog.m_runEntry = [&](CHydroSpecDataEntry& entry)
    {
        entry.m_strSpecification = "SP-77";
        entry.m_nNumerator = numerator;
        entry.m_nDenominator = 4;
        return static_cast<INT_PTR>(IDOK);
    };
    CallAfterModal(
        [&]
        {
            ExpectReachable(&dialog, CHydroSpecDataDlg::IDC_GRID,
                            {CHydroSpecDataDlg::IDC_ADD, CHydroSpecDataDlg::IDC_EDIT,
                             CHydroSpecDataDlg::IDC_DELETE, wxID_CANCEL});
            // Headings 40 pixels high over columns of 160, 120 and 120; each
            // row headed by its number.
            CGridCtrl& grid = dialog.GetGrid();
            EXPECT_EQ(grid.GetTopHeadingHeight(), 40);
            EXPECT_EQ(grid.GetColWidth(0), 160);
            EXPECT_EQ(grid.GetColWidth(2), 120);
            const long rows = dialog.GetGrid().GetNumberRows();
            dialog.OnAdd();
            ASSERT_EQ(dialog.GetGrid().GetNumberRows(), rows + 1);
            for (long row = 0; row <= rows; ++row)
            {
                CString number;
                // Column -1 is the row heading; after the add the headings still read 1 to the new
                // row count, with no gaps.
                grid.QuickGetText(-1, row, &number);
                EXPECT_EQ(number, std::to_string(row + 1).c_str());
            }
            // The list is by specification, descending; pick the new row.
            for (long row = 0; row < dialog.GetGrid().GetNumberRows(); ++row)
            {
                CString text;
                dialog.GetGrid().QuickGetText(0, row, &text);
                if (text == "SP-77")
                    dialog.GetGrid().GotoRow(row);
            }
            EXPECT_EQ(dialog.GetGrid().GetSelectedText(1), "7");
            numerator = 9;
            dialog.OnEdit();
            // The edit changes the numerator to 9 and keeps the selection on the same
            // specification.
            EXPECT_EQ(dialog.GetGrid().GetSelectedText(0), "SP-77");
            ShowAndSettle(&dialog);
            SaveWindowScreenshot(&dialog, Shot("hydro-specifications.png").c_str());
            // Delete asks for confirmation first; the queued Yes lets it go through, returning the
            // row count to its start.
            m_boxes.Script({IDYES});
            dialog.OnDelete();
            EXPECT_EQ(dialog.GetGrid().GetNumberRows(), rows);
            dialog.EndDialog(IDCANCEL);
        });
    dialog.DoModal();
    // Deleting removes the specification data row but keeps SP-77 among the selection values.
    EXPECT_EQ(m_data.Count("SELECT COUNT(*) AS N FROM SelectionValues WHERE Val = 'SP-77'"), 1);
    EXPECT_EQ(m_data.Count("SELECT COUNT(*) AS N FROM SpecificationData, SelectionValues WHERE "
                           "SelectionValues.ID = SpecID AND Val = 'SP-77'"),
              0);
}

// A ratio that is not a positive fraction would give no test pressure: a
// numerator below 1 is refused, and so is a denominator outside 1 to
// 100000; the dialog stays open on the field. A numerator has no upper
// bound.
TEST_F(HydroDialogsWindow, SpecificationEntryRefusesARatioThatIsNotAPositiveFraction)
{
    // The entry is given one known specification, 3AL, with id 5.
    CHydroSpecDataEntry entry(nullptr, {{"3AL", 5}});
    struct Case
    {
        const char* numerator;
        const char* denominator;
        const char* message;
    };
    // The numerator's upper bound in the message, 2147483647, is the largest 32-bit int; the
    // denominator's is 100000.
    const Case refused[] = {{"0", "3", "Please enter an integer between 1 and 2147483647."},
                            {"-5", "3", "Please enter an integer between 1 and 2147483647."},
                            {"5", "0", "Please enter an integer between 1 and 100000."},
                            {"5", "-3", "Please enter an integer between 1 and 100000."},
                            {"5", "100001", "Please enter an integer between 1 and 100000."}};
    CallAfterModal(
        [&]
        {
            for (const Case& c : refused)
            {
                m_boxes.Clear();
                SetText(&entry, CHydroSpecDataEntry::IDC_NUMERATOR, c.numerator);
                SetText(&entry, CHydroSpecDataEntry::IDC_DENOMINATOR, c.denominator);
                Press(&entry, wxID_OK);
                EXPECT_EQ(m_boxes.Last(), c.message) << c.numerator << "/" << c.denominator;
                // Each refusal leaves the dialog shown, so the next case is typed into the same
                // open dialog.
                EXPECT_TRUE(entry.IsShown()) << c.numerator << "/" << c.denominator;
            }
            auto* combo =
                dynamic_cast<wxComboBox*>(entry.FindWindow(CHydroSpecDataEntry::IDC_SPECIFICATION));
            // The padded lower-case text is trimmed and upper-cased, then matched to 3AL, whose id
            // 5 is set on the entry.
            combo->SetValue(" 3al ");
            // 250000 is far above the denominator's bound, yet it is accepted as a numerator.
            SetText(&entry, CHydroSpecDataEntry::IDC_NUMERATOR, "250000");
            SetText(&entry, CHydroSpecDataEntry::IDC_DENOMINATOR, "2");
            Press(&entry, wxID_OK);
        });
    ASSERT_EQ(entry.DoModal(), IDOK);
    EXPECT_EQ(entry.m_strSpecification, "3AL");
    EXPECT_EQ(entry.m_nSpecID, 5);
    EXPECT_EQ(entry.m_nNumerator, 250000);
    EXPECT_EQ(entry.m_nDenominator, 2);
}

// Enter in the field looks the cylinder up; the dialog has no button for
// it, only "Close".
TEST_F(HydroDialogsWindow, ValveLookupShowsTheResultAndClearsTheField)
{
    ASSERT_NE(m_data.EnterCylinder("VALVE-1", "VT-42"), 0);
    CLookupValveDlg dialog(nullptr, m_data.Connection());
    const auto enter = [&]
    {
        // The Enter event is sent to the edit's own handler; command events pass up to the dialog,
        // as a key press in the field would.
        wxCommandEvent event(wxEVT_TEXT_ENTER, CLookupValveDlg::IDC_SERIAL_NUMBER);
        wxWindow* edit = dialog.FindWindow(CLookupValveDlg::IDC_SERIAL_NUMBER);
        event.SetEventObject(edit);
        edit->GetEventHandler()->ProcessEvent(event);
    };
    CallAfterModal(
        [&]
        {
            // The lookup dialog has no OK button, so Enter in the field is the only way to start a
            // lookup.
            EXPECT_EQ(dialog.FindWindow(wxID_OK), nullptr);
            SetText(&dialog, CLookupValveDlg::IDC_SERIAL_NUMBER, "valve-1");
            enter();
            // "valve-1" finds VALVE-1, so the lookup matches regardless of case; the result shows
            // the tracking number, then the serial number, on two lines.
            EXPECT_EQ(dialog.GetResultText(),
                      "Valve Tracking No: VT-42\nCylinder Serial No: VALVE-1");
            auto* edit =
                dynamic_cast<wxTextCtrl*>(dialog.FindWindow(CLookupValveDlg::IDC_SERIAL_NUMBER));
            // The field is emptied after a lookup, ready for the next serial number.
            EXPECT_TRUE(edit->GetValue().empty());
            ShowAndSettle(&dialog);
            SaveWindowScreenshot(&dialog, Shot("hydro-valve-lookup.png").c_str());
            SetText(&dialog, CLookupValveDlg::IDC_SERIAL_NUMBER, "nobody");
            enter();
            // A serial number with no match replaces the previous result with "No results found."
            EXPECT_EQ(dialog.GetResultText(), "No results found.");
            dialog.EndDialog(IDCANCEL);
        });
    dialog.DoModal();
}
} // namespace
