/*
 * Drives the small pane dialogs modally. Each test queues its checks with CallAfterModal so they
 * run once DoModal's loop stands, then checks the code DoModal returns and the members the dialog
 * wrote. ScriptedMessageBoxes captures message boxes so refusals can be counted and read, and some
 * tests save a screenshot of the dialog as first shown. The model-selection fixture builds the
 * cylinder rules' model table before each test and frees it after, and the last test sends the
 * rules' question through the dialog, resetting the handler and top window at its end.
 */
#include "base/File.h"
#include "base/ScriptedMessageBoxes.h"
#include "program/panes/FileInformationDlg.h"
#include "program/panes/FolderDialog.h"
#include "program/panes/InspectionSavedConfirmationDlg.h"
#include "program/panes/LuxferModelSelectionDlg.h"
#include "program/panes/ScanFrequencyDlg.h"
#include "program/panes/SetInspectionStatusDlg.h"
#include "program/panes/tests/PaneTestSupport.h"
#include "signal/CylinderRules.h"
#include "sound/SoundPlayer.h"
#include "ui/WxText.h"
#include "ui/testing/WxTestSupport.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <chrono>
#include <fstream>
#include <future>
#include <memory>
#include <string>

namespace
{

// Callers pass only the ids of the dialog's text fields.
wxTextCtrl* EditOf(wxWindow* dialog, int id)
{
    return static_cast<wxTextCtrl*>(dialog->FindWindow(id));
}

// Shows the dialog modally; `drive` runs inside, once it stands, after a
// screenshot when one is named.
INT_PTR RunModal(CDialog& dialog, const std::function<void()>& drive,
                 const char* screenshot = nullptr)
{
    // Queued before DoModal because DoModal blocks until the dialog ends; `drive` has to end the
    // dialog, or DoModal does not return.
    CallAfterModal(
        [&]
        {
            if (screenshot != nullptr)
            {
                // Shown and settled first, so the screenshot holds the laid-out dialog.
                ShowAndSettle(&dialog);
                EXPECT_TRUE(SaveWindowScreenshot(&dialog, ScreenshotPath(screenshot).c_str()));
            }
            drive();
        });
    return dialog.DoModal();
}

TEST(SmallDialogsTest, ConfirmationClosesItselfAfterItsTime)
{
    CInspectionSavedConfirmationDlg dialog;
    EXPECT_EQ(dialog.m_strMessage, "Inspection has been saved to the database.");
    EXPECT_EQ(dialog.m_nDisplayTime, 1);
    CallAfterModal(
        [&]
        {
            // The timer already runs when the modal loop starts, because OnInitDialog armed it.
            EXPECT_TRUE(dialog.IsTimerRunning());
            ShowAndSettle(&dialog);
            EXPECT_TRUE(SaveWindowScreenshot(&dialog, ScreenshotPath("saved.png").c_str()));
            EXPECT_EQ(
                FromWx(dialog.FindWindow(CInspectionSavedConfirmationDlg::IDC_MESSAGE)->GetLabel()),
                dialog.m_strMessage);
        });
    // Nobody presses OK: the timer ends the dialog as OK would.
    EXPECT_EQ(dialog.DoModal(), IDOK);
}

// The confirmation's sound is the program's own, shipped in the share
// folder: a WAV file of less than a second (16-bit samples at 22050 a
// second) that plays to its end, here without a sound device.
TEST(SmallDialogsTest, TheConfirmationsSoundIsAShortSoundOfTheShareFolder)
{
    const CString path = CInspectionSavedConfirmationDlg::GetSoundPath();
    // Twenty characters are the file name with its leading slash.
    EXPECT_EQ(path.Right(20), "/InspectionSaved.wav");
    std::ifstream file(CFile::ToSystemPath(path), std::ios::binary | std::ios::ate);
    ASSERT_TRUE(file.is_open()) << path.GetString();
    // A 44-byte WAV header plus one second of 16-bit mono at 22050 samples a second: a smaller
    // file holds less than a second.
    EXPECT_LT(static_cast<long long>(file.tellg()), 44 + 2 * 22050);
    auto ended = std::make_shared<std::promise<bool>>();
    std::future<bool> outcome = ended->get_future();
    SoundPlayer::PlayAsync(
        CFile::ToSystemPath(path), [ended](bool playedToEnd) { ended->set_value(playedToEnd); },
        "fakesink");
    // The bounded wait makes a stalled player fail the test instead of hanging it.
    ASSERT_EQ(outcome.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_TRUE(outcome.get()) << path.GetString();
}

TEST(SmallDialogsTest, FileInformationShowsItsSixLines)
{
    CFileInformationDlg dialog;
    for (int i = 0; i < CFileInformationDlg::kLineCount; ++i)
        dialog.m_strLines[i].Format("Line %d", i + 1);
    // The line holds a single-byte F6 character, checked below in its UTF-8 form on the label.
    dialog.m_strLines[2] = "Calibrated by: J\xF6rg";
    const INT_PTR result = RunModal(
        dialog,
        [&]
        {
            EXPECT_EQ(dialog.FindWindow(1132)->GetLabel(), "Line 6");
            EXPECT_EQ(dialog.FindWindow(1129)->GetLabel(),
                      wxString::FromUTF8("Calibrated by: Jörg"));
            // OnCancel ends the dialog with IDCANCEL, which RunModal returns.
            dialog.OnCancel();
        },
        "file-information.png");
    EXPECT_EQ(result, IDCANCEL);
}

TEST(SmallDialogsTest, ScanFrequencyExchangesItsThreeFields)
{
    // Captures the message box that a refused number shows.
    ScriptedMessageBoxes boxes;
    CScanFrequencyDlg dialog;
    dialog.m_dStartFrequency = 50000;
    dialog.m_dEndFrequency = 2.5e6;
    dialog.m_strScanSteps = "200";
    const INT_PTR result = RunModal(
        dialog,
        [&]
        {
            EXPECT_EQ(EditOf(&dialog, 1027)->GetValue(), "50000");
            // The value 2.5e6 appears in plain digits, not in exponent form.
            EXPECT_EQ(EditOf(&dialog, 1028)->GetValue(), "2500000");
            // "60k" does not parse, so OnOK's exchange refuses it, shows the message and keeps the
            // dialog open.
            EditOf(&dialog, 1027)->ChangeValue("60k");
            dialog.OnOK();
            EXPECT_TRUE(dialog.IsModal()) << "a refused number keeps the dialog";
            EXPECT_EQ(boxes.Last(), "Please enter a number.");
            EditOf(&dialog, 1027)->ChangeValue("60000.5");
            EditOf(&dialog, 1029)->ChangeValue("64");
            dialog.OnOK();
        },
        "scan-frequency.png");
    EXPECT_EQ(result, IDOK);
    EXPECT_DOUBLE_EQ(dialog.m_dStartFrequency, 60000.5);
    EXPECT_EQ(dialog.m_strScanSteps, "64");
}

TEST(SmallDialogsTest, ScanFrequencyTakesEnterInAFieldAsOK)
{
    CScanFrequencyDlg dialog;
    dialog.m_dStartFrequency = 50000;
    dialog.m_dEndFrequency = 60000;
    dialog.m_strScanSteps = "200";
    const INT_PTR result =
        RunModal(dialog,
                 [&]
                 {
                     ShowAndSettle(&dialog);
                     wxTextCtrl* steps = EditOf(&dialog, 1029);
                     steps->SetFocus();
                     // The focus moves asynchronously, and the simulated Enter goes to whatever
                     // holds it, so the test waits before typing.
                     EXPECT_TRUE(WaitUntil([steps] { return wxWindow::FindFocus() == steps; }))
                         << "the field has not the keyboard";
                     steps->ChangeValue("64");
                     wxUIActionSimulator keys;
                     keys.Char(WXK_RETURN);
                     // Gives Enter up to 2000 ms to end the dialog; otherwise it is ended with
                     // IDCANCEL so that DoModal returns and the check below fails.
                     WaitUntil([&dialog] { return !dialog.IsModal(); }, 2000);
                     if (dialog.IsModal())
                         dialog.EndModal(IDCANCEL);
                 });
    EXPECT_EQ(result, IDOK) << "Enter in a field does not confirm the scan";
    EXPECT_EQ(dialog.m_strScanSteps, "64");
}

TEST(SmallDialogsTest, FolderDialogStoresTheChosenFolder)
{
    CString folder = "/srv/data";
    CString started;
    // SetChooser returns the previous chooser, which is put back at the end for the other tests.
    const auto previous = CFolderDialog::SetChooser(
        [&](const CString& start, CString& chosen)
        {
            started = start;
            chosen = "/srv/data/ACME";
            return true;
        });
    CFolderDialog dialog(&folder);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(started, "/srv/data");
    EXPECT_EQ(folder, "/srv/data/ACME");
    // A chooser returning false makes DoModal give IDCANCEL and leaves the folder as it was.
    CFolderDialog::SetChooser([](const CString&, CString&) { return false; });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(folder, "/srv/data/ACME");
    CFolderDialog::SetChooser(previous);
}

TEST(SmallDialogsTest, InspectionStatusAsksItsQuestionAndEachButtonAnswers)
{
    using Dlg = CSetInspectionStatusDlg;
    const int buttons[] = {Dlg::IDC_PASS, Dlg::IDC_FAIL, Dlg::IDC_NOT_DETERMINED, wxID_CANCEL};
    const char* labels[] = {"Pass", "Fail", "Not Determined", "Cancel"};
    // Sends a char hook event straight to the dialog, where its own handler receives it, without a
    // real keyboard.
    auto press = [](Dlg& dialog, int key)
    {
        wxKeyEvent event(wxEVT_CHAR_HOOK);
        event.m_keyCode = key;
        event.SetEventObject(&dialog);
        dialog.ProcessWindowEvent(event);
    };
    // The button event goes to the button's handler and propagates up to the dialog, where the
    // answer bindings are.
    auto click = [](Dlg& dialog, int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(dialog.FindWindow(id));
        dialog.FindWindow(id)->GetEventHandler()->ProcessEvent(event);
    };
    // How the dialog is answered, and the code and status it gives.
    struct Case
    {
        const char* name;
        std::function<void(Dlg&)> answer;
        INT_PTR code;
        int status;
    };
    const Case cases[] = {
        {"Enter at once: Not Determined", [&](Dlg& d) { press(d, WXK_RETURN); }, IDOK,
         CCorvaneDoc::kResultNotDetermined},
        {"Pass", [&](Dlg& d) { click(d, Dlg::IDC_PASS); }, IDOK, CCorvaneDoc::kResultPassed},
        {"Fail", [&](Dlg& d) { click(d, Dlg::IDC_FAIL); }, IDOK, CCorvaneDoc::kResultFailed},
        {"Not Determined", [&](Dlg& d) { click(d, Dlg::IDC_NOT_DETERMINED); }, IDOK,
         CCorvaneDoc::kResultNotDetermined},
        {"Enter on a focused Fail presses Fail",
         [&](Dlg& d)
         {
             d.FindWindow(Dlg::IDC_FAIL)->SetFocus();
             press(d, WXK_NUMPAD_ENTER);
         },
         IDOK, CCorvaneDoc::kResultFailed},
        {"Cancel", [&](Dlg& d) { click(d, wxID_CANCEL); }, IDCANCEL, -1},
        {"Escape", [&](Dlg& d) { press(d, WXK_ESCAPE); }, IDCANCEL, -1},
    };
    // Only the first case saves a screenshot.
    bool first = true;
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        Dlg dialog;
        const INT_PTR code = RunModal(
            dialog,
            [&]
            {
                EXPECT_EQ(dialog.GetTitle(), "Set Inspection Status");
                bool asked = false;
                for (wxWindow* child : dialog.GetChildren())
                    for (wxWindow* inner : child->GetChildren())
                        asked = asked || inner->GetLabel().Contains("without first passing");
                EXPECT_TRUE(asked) << "the question is shown";
                const wxRect client(wxPoint(0, 0), dialog.GetClientSize());
                for (size_t i = 0; i < std::size(buttons); ++i)
                {
                    wxWindow* button = dialog.FindWindow(buttons[i]);
                    ASSERT_NE(button, nullptr) << labels[i];
                    EXPECT_EQ(button->GetLabel(), labels[i]);
                    EXPECT_TRUE(button->IsShownOnScreen()) << labels[i];
                    // Each button lies wholly inside the client area, so the fitted layout cuts
                    // none of them off.
                    EXPECT_TRUE(client.Contains(button->GetRect())) << labels[i];
                }
                auto* defaultButton = dynamic_cast<wxButton*>(dialog.GetDefaultItem());
                ASSERT_NE(defaultButton, nullptr);
                EXPECT_EQ(defaultButton->GetId(), Dlg::IDC_NOT_DETERMINED);
                test.answer(dialog);
            },
            first ? "inspection-status.png" : nullptr);
        first = false;
        EXPECT_EQ(code, test.code);
        // The status is compared only after IDOK; the -1 of the cancel cases is never checked.
        if (code == IDOK)
        {
            EXPECT_EQ(dialog.m_nStatus, test.status);
        }
    }
}

class ModelSelectionTest : public testing::Test
{
protected:
    // Rebuilt for each test; the dialogs hold a reference to the table, and the fixture outlives
    // them.
    void SetUp() override { CylinderRules::BuildModelTable(m_table); }
    void TearDown() override { CylinderRules::FreeModelTable(m_table); }
    CMapStringToPtr m_table;
    ScriptedMessageBoxes m_boxes;
};

TEST_F(ModelSelectionTest, ListHoldsEveryModelAndOtherLast)
{
    CLuxferModelSelectionDlg dialog(nullptr, m_table);
    const INT_PTR result = RunModal(
        dialog,
        [&]
        {
            wxChoice* list = dialog.GetModelList();
            // The table's models plus "Other" as the last entry.
            ASSERT_EQ(list->GetCount(), 34u);
            EXPECT_EQ(list->GetString(33), "Other");
            // Nothing is preselected, so the inspector has to choose.
            EXPECT_EQ(list->GetSelection(), wxNOT_FOUND);
            const wxString explanation =
                dialog.FindWindow(CLuxferModelSelectionDlg::IDC_EXPLANATION)->GetLabel();
            wxString unwrapped = explanation;
            unwrapped.Replace("\n", " ");
            // The length is compared with the newlines turned back into spaces, so it does not
            // depend on where Wrap broke the lines.
            EXPECT_EQ(unwrapped.length(), 519u);

            list->SetStringSelection("S30");
            wxCommandEvent change(wxEVT_CHOICE, CLuxferModelSelectionDlg::IDC_MODEL);
            change.SetEventObject(list);
            // SetStringSelection sends no event, so the change event is sent by hand to run
            // ShowTransition.
            list->ProcessWindowEvent(change);
            EXPECT_EQ(dialog.GetTransitionText(), "Transition Date: 05/1988");
            list->SetStringSelection("Other");
            list->ProcessWindowEvent(change);
            EXPECT_EQ(dialog.GetTransitionText(), "6061 Alloy");
            dialog.OnOK();
        },
        "model-selection.png");
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.m_strModel, "Other");
}

TEST_F(ModelSelectionTest, NoWayOutWithoutAModel)
{
    CLuxferModelSelectionDlg dialog(nullptr, m_table);
    const INT_PTR result = RunModal(dialog,
                                    [&]
                                    {
                                        // Four refusals: OK without a selection, Cancel, Close and
                                        // Escape each show the request, and the dialog stays
                                        // modal.
                                        dialog.OnOK();
                                        dialog.OnCancel();
                                        dialog.Close();
                                        wxKeyEvent escape(wxEVT_CHAR_HOOK);
                                        escape.m_keyCode = WXK_ESCAPE;
                                        escape.SetEventObject(&dialog);
                                        dialog.ProcessWindowEvent(escape);
                                        EXPECT_TRUE(dialog.IsModal());
                                        EXPECT_EQ(m_boxes.Count(), 4u);
                                        dialog.GetModelList()->SetStringSelection("S808");
                                        dialog.OnOK();
                                    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.m_strModel, "S808");
    EXPECT_EQ(m_boxes.Last(), CLuxferModelSelectionDlg::kChooseMessage);
}

TEST_F(ModelSelectionTest, TheQuestionIsAskedWhetherOrNotTheMainWindowIsShown)
{
    // The cylinder rules now ask through AskForModel; the handler is reset to nullptr at the end.
    CLuxferModelSelectionDlg::InstallAsModelSelectionHandler();
    const COleDateTime made(1988, 3, 15, 0, 0, 0);
    auto* hidden = new wxFrame(nullptr, wxID_ANY, "Corvane");
    // An unshown frame as the top window stands for the hidden main window.
    wxTheApp->SetTopWindow(hidden);
    const auto answer = [](const char* choice)
    {
        CallAfterModal(
            [choice]
            {
                CLuxferModelSelectionDlg* dialog = nullptr;
                // The dialog is created inside GetAlloyTransitionDate, so the test finds it among
                // the top-level windows.
                for (wxWindow* window : wxTopLevelWindows)
                    if (auto* found = dynamic_cast<CLuxferModelSelectionDlg*>(window))
                        dialog = found;
                ASSERT_NE(dialog, nullptr);
                if (choice == nullptr)
                {
                    // An ending other than OK; the test expects 6351 and an untouched, empty
                    // model.
                    dialog->EndDialog(IDABORT);
                    return;
                }
                dialog->GetModelList()->SetStringSelection(choice);
                dialog->OnOK();
            });
    };
    // The main window hidden (the program runs for an automation client):
    // the inspector is asked all the same.
    CString model;
    answer("S30");
    // With this manufacture date the alloy depends on the model, so the rules ask; the test
    // expects the chosen model to come back in `model`.
    EXPECT_EQ(CylinderRules::GetAlloyTransitionDate(m_table, "", "luxfer", made, model),
              CylinderRules::kAlloy6351);
    EXPECT_EQ(model, "S30");
    // A question that ends any other way than OK gives 6351 and no model.
    model.Empty();
    answer(nullptr);
    EXPECT_EQ(CylinderRules::GetAlloyTransitionDate(m_table, "", "luxfer", made, model),
              CylinderRules::kAlloy6351);
    EXPECT_TRUE(model.IsEmpty());

    // With the main window shown the inspector is asked over it.
    hidden->Show();
    // Lets the showing settle before the next question is asked over the frame.
    FlushWxEvents();
    model.Empty();
    answer("S808");
    EXPECT_EQ(CylinderRules::GetAlloyTransitionDate(m_table, "", "luxfer", made, model),
              CylinderRules::kAlloy6061);
    EXPECT_EQ(model, "S808");
    // Handler and top window are reset so later tests do not use them.
    CylinderRules::SetModelSelectionHandler(nullptr);
    wxTheApp->SetTopWindow(nullptr);
    hidden->Destroy();
    FlushWxEvents();
}

} // namespace
