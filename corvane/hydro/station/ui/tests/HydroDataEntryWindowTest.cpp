/*
 * Drives the hydro data entry dialog modally with scripted message boxes, the database of
 * HydroWindowData and the label server fixture. The tests check, through the dialog's controls,
 * the stored rows and the label server's call log, what each mode stores and prints.
 * CallAfterModal queues each block of checks to run inside the modal loop, and each block ends its
 * dialog itself. Keys arrive as menu commands and buttons as button events, the same routes that
 * accelerators and clicks take. The last tests cover the question about unsaved work in the
 * document and text typed outside the code page.
 */
#include "hydro/station/ui/tests/HydroWindowData.h"
#include "labels/testing/FakeLabelServerFixture.h"

#include "base/ScriptedMessageBoxes.h"
#include "document/CorvaneDoc.h"
#include "hydro/station/HydroDataEntry.h"
#include "hydro/station/ui/HydroAcqCalibrationDataEntryDlg.h"
#include "hydro/station/ui/HydroAcqDataEntryDlg.h"
#include "hydro/station/ui/HydroAcqTestPrepAndResultDlg.h"
#include "ui/TypedTextGuard.h"
#include "ui/WxText.h"
#include "ui/testing/WxTestSupport.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
using Dlg = CHydroAcqDataEntryDlg;

// Screenshots go under the directory that the build defines as CORVANE_SCREENSHOT_DIR.
std::string EntryShot(const char* name)
{
    return std::string(CORVANE_SCREENSHOT_DIR "/") + name;
}

// The dynamic_cast gives null when the ID names a control of another kind, so a wrong ID shows up
// as a null dereference in the test.
wxTextCtrl* Edit(wxWindow* dialog, int id)
{
    return dynamic_cast<wxTextCtrl*>(dialog->FindWindow(id));
}

wxComboBox* Combo(wxWindow* dialog, int id)
{
    return dynamic_cast<wxComboBox*>(dialog->FindWindow(id));
}

void PressButton(wxWindow* dialog, int id)
{
    // The event names the button as its source and goes through the dialog's own handler, as a
    // click on that button would.
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(dialog->FindWindow(id));
    dialog->GetEventHandler()->ProcessEvent(click);
}

// A read-only list with nothing chosen, as GTK shows one.
void ClearList(wxComboBox* list)
{
    const wxArrayString items = list->GetStrings();
    // Clear drops the selection together with the items; appending the items back restores the
    // choices with nothing chosen.
    list->Clear();
    list->Append(items);
}

// F10 to F12 and the other keys arrive as menu commands of the accelerators.
void Key(wxWindow* dialog, int id)
{
    wxCommandEvent key(wxEVT_MENU, id);
    dialog->GetEventHandler()->ProcessEvent(key);
}

// The selection values of the shop, by value type.
void FillSelection(wxItemContainer* combo, int type, const CString& current)
{
    // The fixed values for each value type the dialog asks for; at() throws for a type that is not
    // listed here.
    static const std::map<int, std::vector<const char*>> kValues = {
        {Dlg::kManufacturerType, {"Luxfer", "Catalina"}},
        {Dlg::kPressureType, {"3000", "2216"}},
        {Dlg::kMarketType, {"SCUBA", "INDUSTRIAL"}},
        {Dlg::kGasServiceType, {"AIR", "NITROX"}},
        {Dlg::kSpecificationType, {"3AL", "3AA"}},
        {Dlg::kServiceSizeType, {"7.25 X 26"}},
        {Dlg::kAgencyType, {"DOT", "TC"}},
        {Dlg::kREESourceType, {"Stamp", "Table"}},
    };
    for (const char* value : kValues.at(type))
        combo->Append(value);
    // An empty current value leaves the list with nothing chosen.
    if (current.IsEmpty())
        return;
    // The search is case-sensitive. A current value the list lacks is appended so that it can
    // still be selected, which is how the look-up test gets "3000 PSI" into the pressure list.
    int index = combo->FindString(ToWx(current), true);
    if (index == wxNOT_FOUND)
        index = combo->Append(ToWx(current));
    combo->SetSelection(index);
}

class HydroDataEntryWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The label server fixture must be registered before any dialog prints; the environment
        // variable gives the three text fields its template offers.
        ASSERT_TRUE(FakeLabelServerFixture::Register());
        ::setenv("FAKE_LABEL_FIELDS", "TextLine1,TextLine2,TextLine3", 1);
        // The owners the intake's list offers.
        m_data.DiveShop();
        m_data.AddCustomer("Reef Club");
    }

    void Prepare(Dlg& dialog, int mode)
    {
        // Supplies what the dialog takes from its caller: the mode, the operator, one label per
        // store and the fixture's template. The fixed lists fill the combos, a counter records
        // each saved confirmation, and every cylinder gets alloy code 1.
        dialog.m_nMode = mode;
        dialog.m_strOperatorName = "Ida";
        dialog.m_nOperatorID = 7;
        dialog.m_nLabelsToPrint = 1;
        dialog.m_strLabelTemplatePath = CString(m_server.TemplatePath().c_str());
        dialog.m_fillSelection = FillSelection;
        dialog.m_showSaved = [this] { ++m_nSavedShown; };
        dialog.GetEntry().m_alloyCode = [](const CHydroDataEntry::Fields&) { return 1; };
    }

    // Every header field of one cylinder, as the operator picks them.
    static void FillHeader(Dlg& dialog, const char* serial)
    {
        Edit(&dialog, Dlg::IDC_SERIAL_NUMBER)->SetValue(serial);
        Edit(&dialog, Dlg::IDC_MFG_MONTH)->SetValue("4");
        Edit(&dialog, Dlg::IDC_MFG_YEAR)->SetValue("2011");
        Combo(&dialog, Dlg::IDC_MANUFACTURER)->SetStringSelection("Luxfer");
        Combo(&dialog, Dlg::IDC_OWNER)->SetValue("Dive Shop");
        Combo(&dialog, Dlg::IDC_AGENCY)->SetStringSelection("DOT");
        Combo(&dialog, Dlg::IDC_SPECIFICATION)->SetStringSelection("3AL");
        Combo(&dialog, Dlg::IDC_PRESSURE)->SetStringSelection("3000");
        Combo(&dialog, Dlg::IDC_SERVICE_SIZE)->SetStringSelection("7.25 X 26");
        Combo(&dialog, Dlg::IDC_GAS_SERVICE)->SetStringSelection("AIR");
        Combo(&dialog, Dlg::IDC_MARKET)->SetStringSelection("SCUBA");
        Edit(&dialog, Dlg::IDC_VALVE_TRACKING)->SetValue("VT-1");
        Edit(&dialog, Dlg::IDC_REE)->SetValue("45.5");
        Combo(&dialog, Dlg::IDC_REE_SOURCE)->SetStringSelection("Stamp");
    }

    // Answers and records every message box the dialogs raise; Last() is the text of the latest
    // one, and Script() sets the answers to the next ones.
    ScriptedMessageBoxes m_boxes;
    // The program's fields refuse what its texts cannot hold.
    TypedTextGuard m_typedTextGuard;
    HydroWindowData m_data;
    // After the database: the fake label server's registry is the test's.
    FakeLabelServerFixture m_server;
    // Incremented by the dialog's m_showSaved after each store it confirms.
    int m_nSavedShown = 0;
};

TEST_F(HydroDataEntryWindow, EntryWithVisualResultStoresAndPrintsTheLabel)
{
    Dlg dialog(nullptr, m_data.Document(), m_data.Connection());
    Prepare(dialog, CHydroDataEntry::kDataEntryAndVisual);
    // Given in upper case, the owner must still select the list's "Dive Shop".
    dialog.m_strOwner = "DIVE SHOP";
    CallAfterModal(
        [&]
        {
            EXPECT_EQ(Combo(&dialog, Dlg::IDC_OWNER)->GetValue(), "Dive Shop")
                << "the owner is found whatever its letter case";
            // Every list is a drop-down list: the owner too is picked.
            for (int id : {Dlg::IDC_OWNER, Dlg::IDC_MANUFACTURER, Dlg::IDC_AGENCY,
                           Dlg::IDC_REE_SOURCE, Dlg::IDC_SPECIFICATION, Dlg::IDC_PRESSURE,
                           Dlg::IDC_SERVICE_SIZE, Dlg::IDC_GAS_SERVICE, Dlg::IDC_MARKET})
                EXPECT_TRUE(Combo(&dialog, id)->HasFlag(wxCB_READONLY)) << id;
            EXPECT_EQ(Combo(&dialog, Dlg::IDC_MARKET)->GetCount(), 2u);
            EXPECT_TRUE(dialog.FindWindow(Dlg::IDC_PASS)->IsEnabled());
            EXPECT_TRUE(Edit(&dialog, Dlg::IDC_MFG_MONTH)->GetValue().empty());
            FillHeader(dialog, "de-100");

            // A mandatory list left empty is refused, the focus on it.
            const std::pair<int, const char*> mandatory[] = {
                {Dlg::IDC_AGENCY, "Regulatory Agency"},
                {Dlg::IDC_PRESSURE, "Pressure (psi)"},
                {Dlg::IDC_SERVICE_SIZE, "Service Size (DIA. X LGTH.)"},
            };
            // Each mandatory list in turn is emptied, the store is refused with the blank message
            // and the focus on that list, and then its items and choice are restored, so only one
            // list is ever empty at a time.
            for (const auto& [id, label] : mandatory)
            {
                wxComboBox* list = Combo(&dialog, id);
                const wxString chosen = list->GetValue();
                const wxArrayString items = list->GetStrings();
                list->Clear();
                Key(&dialog, Dlg::ID_STORE_RECORD);
                EXPECT_EQ(m_boxes.Last(), Dlg::kBlankFieldMessage) << label;
                EXPECT_EQ(wxWindow::FindFocus(), list) << label;
                list->Append(items);
                list->SetStringSelection(chosen);
            }
            // Month 13 is outside 1 to 12, so the store is refused and no row exists. The query
            // looks for "DE-100" because the serial typed as "de-100" is stored in upper case.
            Edit(&dialog, Dlg::IDC_MFG_MONTH)->SetValue("13");
            Key(&dialog, Dlg::ID_STORE_RECORD);
            EXPECT_EQ(m_boxes.Last(), "Please enter an integer between 1 and 12.");
            EXPECT_EQ(m_data.Count("SELECT COUNT(*) AS N FROM InspectionRecords WHERE "
                                   "SerialNumber = 'DE-100'"),
                      0);
            Edit(&dialog, Dlg::IDC_MFG_MONTH)->SetValue("4");

            // The IDC_REJECT command, sent as a key, selects the Reject radio button.
            Key(&dialog, Dlg::IDC_REJECT);
            EXPECT_TRUE(
                dynamic_cast<wxRadioButton*>(dialog.FindWindow(Dlg::IDC_REJECT))->GetValue());
            Edit(&dialog, Dlg::IDC_COMMENTS)->SetValue("deep gouge");
            ShowAndSettle(&dialog);
            SaveWindowScreenshot(&dialog, EntryShot("hydro-data-entry-filled.png").c_str());
            // After a successful store the serial field is emptied, the owner and market stay for
            // the next cylinder, and the manufacturer is cleared.
            Key(&dialog, Dlg::ID_STORE_RECORD);
            EXPECT_TRUE(Edit(&dialog, Dlg::IDC_SERIAL_NUMBER)->GetValue().empty());
            EXPECT_EQ(Combo(&dialog, Dlg::IDC_OWNER)->GetValue(), "Dive Shop")
                << "the owner stays for the next cylinder";
            EXPECT_EQ(Combo(&dialog, Dlg::IDC_MARKET)->GetValue(), "SCUBA");
            EXPECT_TRUE(Combo(&dialog, Dlg::IDC_MANUFACTURER)->GetValue().empty())
                << "the manufacturer is chosen afresh for each cylinder";
            // The log line carries the store's running number, the upper-cased serial, the
            // manufacture date as month/year and the visual result.
            const std::string log = Edit(&dialog, Dlg::IDC_LOG)->GetValue().ToStdString();
            EXPECT_NE(log.find(", #1, Ser#: DE-100, Mfg.: Luxfer, Mfg. Date: 04/2011, Valve No: "
                               "VT-1, Visual: Reject"),
                      std::string::npos)
                << log;
            ShowAndSettle(&dialog);
            SaveWindowScreenshot(&dialog, EntryShot("hydro-data-entry-stored.png").c_str());
            PressButton(&dialog, wxID_CANCEL);
        });
    // The block ended with the Cancel button, so DoModal returns IDCANCEL.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Reject is stored as InspectionResult 1 and VisualInspectionResult 1 with WorkflowFlags 3.
    // Its hydro row gets disposition 'D', the comments as remarks and the R.E.E. as typed.
    EXPECT_EQ(m_data.Count("SELECT COUNT(*) AS N FROM InspectionRecords WHERE SerialNumber = "
                           "'DE-100' AND WorkflowFlags = 3 AND InspectionResult = 1 AND "
                           "VisualInspectionResult = 1 AND ValveTrackingNo = 'VT-1'"),
              1);
    EXPECT_EQ(m_data.Count("SELECT COUNT(*) AS N FROM HydroRecords WHERE DispositionCode = 'D' "
                           "AND Remarks = 'deep gouge' AND REE = 45.5"),
              1);
    const std::vector<std::string> calls = m_server.Calls();
    // One label takes ten calls. The checks pick out the owner text with an empty tracking ID, the
    // serial as barcode, the print with the template name and a count of 1, and the closing call.
    ASSERT_EQ(calls.size(), 10u);
    EXPECT_EQ(calls[2], "6 SetText | I4 0 | BSTR \"Owner: Dive Shop, ID: \"");
    EXPECT_EQ(calls[7], "12 SetBarcodeData | I4 0 | BSTR \"DE-100\"");
    EXPECT_EQ(calls[8], "10 DoPrint | I4 268500992 | BSTR \"Corvane Hydro Label,1\"");
    EXPECT_EQ(calls[9], "2 Close");
}

TEST_F(HydroDataEntryWindow, VisualOnlyLooksUpAndStoresTheResult)
{
    {
        // Mode kDataEntryOnly enables neither Pass nor Inspect with Corvane; its store is the
        // intake whose record the visual-only dialog looks up below.
        Dlg intake(nullptr, m_data.Document(), m_data.Connection());
        Prepare(intake, CHydroDataEntry::kDataEntryOnly);
        CallAfterModal(
            [&]
            {
                EXPECT_FALSE(intake.FindWindow(Dlg::IDC_PASS)->IsEnabled());
                EXPECT_FALSE(intake.FindWindow(Dlg::ID_INSPECT_WITH_CORVANE)->IsEnabled());
                FillHeader(intake, "VO-1");
                // The market is optional.
                Combo(&intake, Dlg::IDC_MARKET)->Clear();
                Key(&intake, Dlg::ID_STORE_RECORD);
                EXPECT_TRUE(Edit(&intake, Dlg::IDC_SERIAL_NUMBER)->GetValue().empty())
                    << m_boxes.Last().GetString();
                EXPECT_TRUE(Combo(&intake, Dlg::IDC_MANUFACTURER)->GetValue().empty());
                intake.EndDialog(IDCANCEL);
            });
        intake.DoModal();
    }
    ASSERT_EQ(m_server.Calls().size(), 10u) << "mode 0 prints the label";
    // The intake's hydro row names no tester and no result: the cylinder
    // waits for its test. It names no unit either: a new record's stays.
    EXPECT_EQ(m_data.Count("SELECT COUNT(*) AS N FROM InspectionRecords, HydroRecords WHERE "
                           "HydroRecordID = HydroRecords.ID AND SerialNumber = 'VO-1' AND "
                           "TestedByID = 0 AND COALESCE(DispositionCode, '') = '' AND "
                           "PressureUnits = 'PSI' AND WorkflowFlags = 1 AND DataEntryByID = 7"),
              1);

    // In visual-only mode the header fields and the result buttons stay disabled until a serial
    // number has been looked up.
    Dlg dialog(nullptr, m_data.Document(), m_data.Connection());
    Prepare(dialog, CHydroDataEntry::kVisualOnly);
    CallAfterModal(
        [&]
        {
            EXPECT_FALSE(dialog.FindWindow(Dlg::IDC_MANUFACTURER)->IsEnabled());
            EXPECT_FALSE(dialog.FindWindow(Dlg::IDC_PASS)->IsEnabled());
            // An unknown serial number gets the "Could not locate record" message, and the field
            // is emptied for the next try.
            Edit(&dialog, Dlg::IDC_SERIAL_NUMBER)->SetValue("nobody");
            dialog.OnOK();
            EXPECT_NE(m_boxes.Last().Find("Could not locate record"), -1);
            EXPECT_TRUE(Edit(&dialog, Dlg::IDC_SERIAL_NUMBER)->GetValue().empty());

            // The lower-case "vo-1" finds the record stored as "VO-1", fills the header from it
            // and disables the serial field, which moves the focus.
            Edit(&dialog, Dlg::IDC_SERIAL_NUMBER)->SetValue("vo-1");
            dialog.OnOK();
            EXPECT_FALSE(dialog.FindWindow(Dlg::IDC_SERIAL_NUMBER)->IsEnabled());
            EXPECT_EQ(Combo(&dialog, Dlg::IDC_MANUFACTURER)->GetValue(), "Luxfer");
            EXPECT_EQ(Combo(&dialog, Dlg::IDC_OWNER)->GetValue(), "Dive Shop");
            EXPECT_EQ(Edit(&dialog, Dlg::IDC_MFG_YEAR)->GetValue(), "2011");
            EXPECT_EQ(Edit(&dialog, Dlg::IDC_VALVE_TRACKING)->GetValue(), "VT-1");
            EXPECT_TRUE(dialog.FindWindow(Dlg::IDC_CONDEMN)->IsEnabled());
            // The keys still reach the dialog: the focus left the disabled
            // serial number for the comments.
            EXPECT_EQ(wxWindow::FindFocus(), dialog.FindWindow(Dlg::IDC_COMMENTS));

            // A field that does not read stops the store, although the
            // operator cannot correct it here.
            Edit(&dialog, Dlg::IDC_MFG_MONTH)->SetValue("13");
            Key(&dialog, Dlg::ID_STORE_RECORD);
            EXPECT_EQ(m_boxes.Last(), "Please enter an integer between 1 and 12.");
            EXPECT_EQ(m_data.Count("SELECT COUNT(*) AS N FROM InspectionRecords WHERE "
                                   "WorkflowFlags = 3"),
                      0);
            Edit(&dialog, Dlg::IDC_MFG_MONTH)->SetValue("4");

            // IDC_CONDEMN is enabled after the look-up, so the key selects Condemn.
            Key(&dialog, Dlg::IDC_CONDEMN);
            Edit(&dialog, Dlg::IDC_COMMENTS)->SetValue("cracked neck");
            ShowAndSettle(&dialog);
            SaveWindowScreenshot(&dialog, EntryShot("hydro-visual-only.png").c_str());
            Key(&dialog, Dlg::ID_STORE_RECORD);
            // The store reports through m_showSaved exactly once, enables the serial field again
            // for the next look-up and disables Pass until then.
            EXPECT_EQ(m_nSavedShown, 1);
            EXPECT_TRUE(dialog.FindWindow(Dlg::IDC_SERIAL_NUMBER)->IsEnabled());
            EXPECT_FALSE(dialog.FindWindow(Dlg::IDC_PASS)->IsEnabled());
            // The stored cylinder's header goes; its valve tracking number,
            // R.E.E. and R.E.E. source stay until the next look-up.
            for (int id :
                 {Dlg::IDC_MANUFACTURER, Dlg::IDC_OWNER, Dlg::IDC_AGENCY, Dlg::IDC_SPECIFICATION,
                  Dlg::IDC_PRESSURE, Dlg::IDC_SERVICE_SIZE, Dlg::IDC_GAS_SERVICE, Dlg::IDC_MARKET})
                EXPECT_TRUE(Combo(&dialog, id)->GetValue().empty()) << id;
            for (int id : {Dlg::IDC_MFG_MONTH, Dlg::IDC_MFG_YEAR, Dlg::IDC_CUSTOMER_TRACKING,
                           Dlg::IDC_COMMENTS})
                EXPECT_TRUE(Edit(&dialog, id)->GetValue().empty()) << id;
            EXPECT_EQ(Edit(&dialog, Dlg::IDC_VALVE_TRACKING)->GetValue(), "VT-1");
            EXPECT_EQ(Edit(&dialog, Dlg::IDC_REE)->GetValue(), "45.5");
            EXPECT_EQ(Combo(&dialog, Dlg::IDC_REE_SOURCE)->GetValue(), "Stamp");
            ShowAndSettle(&dialog);
            SaveWindowScreenshot(&dialog, EntryShot("hydro-visual-only-stored.png").c_str());
            const std::string log = Edit(&dialog, Dlg::IDC_LOG)->GetValue().ToStdString();
            // The serial number as the operator typed it.
            EXPECT_NE(log.find("#1, Ser#: vo-1, Mfg.: Luxfer, Mfg. Date: 04/2011, Visual: Condemn"),
                      std::string::npos)
                << log;
            dialog.EndDialog(IDCANCEL);
        });
    dialog.DoModal();
    // Condemn is stored as InspectionResult 2, with operator 7 recorded both as the visual
    // inspector and as the hydro row's tester.
    EXPECT_EQ(m_data.Count("SELECT COUNT(*) AS N FROM InspectionRecords WHERE SerialNumber = "
                           "'VO-1' AND WorkflowFlags = 3 AND InspectionResult = 2 AND "
                           "VisualInspectionByID = 7"),
              1);
    EXPECT_EQ(m_data.Count("SELECT COUNT(*) AS N FROM HydroRecords WHERE DispositionCode = 'D' "
                           "AND Remarks = 'cracked neck' AND TestedByID = 7"),
              1);
    // Still ten calls, the intake's label alone: the visual-only store printed nothing.
    EXPECT_EQ(m_server.Calls().size(), 10u) << "the visual-only store prints no label";
}

TEST_F(HydroDataEntryWindow, InspectWithCorvaneKeepsTheDialogForTheEddyCurrentResult)
{
    Dlg dialog(nullptr, m_data.Document(), m_data.Connection());
    Prepare(dialog, CHydroDataEntry::kDataEntryAndVisual);
    CallAfterModal(
        [&]
        {
            FillHeader(dialog, "EC-1");
            // The button puts the header into the document and ends the dialog with its own ID,
            // keeping the dialog object for a second showing.
            PressButton(&dialog, Dlg::ID_INSPECT_WITH_CORVANE);
        });
    ASSERT_EQ(dialog.DoModal(), Dlg::ID_INSPECT_WITH_CORVANE);
    CCorvaneDoc& doc = m_data.Document();
    EXPECT_EQ(doc.m_strSerialNumber, "EC-1");
    EXPECT_EQ(doc.m_strInspectorName, "Ida");
    // Month 4 and year 2011 become the first of April 2011 in the document.
    EXPECT_EQ(doc.m_MfgDate, COleDateTime(2011, 4, 1, 0, 0, 0));

    // The eddy-current inspection condemned it.
    doc.m_nInspectionResult = CCorvaneDoc::kResultFailed;
    // m_bReopened marks the second showing of the kept dialog, which takes the result from the
    // document's eddy-current inspection.
    dialog.m_bReopened = 1;
    CallAfterModal(
        [&]
        {
            // A failed eddy-current result selects Condemn, locks all three result buttons and
            // puts kEddyFailedComment into the comments.
            EXPECT_TRUE(
                dynamic_cast<wxRadioButton*>(dialog.FindWindow(Dlg::IDC_CONDEMN))->GetValue());
            for (int id : {Dlg::IDC_PASS, Dlg::IDC_REJECT, Dlg::IDC_CONDEMN})
                EXPECT_FALSE(dialog.FindWindow(id)->IsEnabled()) << id;
            EXPECT_EQ(Edit(&dialog, Dlg::IDC_COMMENTS)->GetValue(), Dlg::kEddyFailedComment);
            EXPECT_EQ(Edit(&dialog, Dlg::IDC_SERIAL_NUMBER)->GetValue(), "EC-1")
                << "the fields are kept across the inspection";
            Key(&dialog, Dlg::ID_STORE_RECORD);
            dialog.EndDialog(IDCANCEL);
        });
    dialog.DoModal();
    // The store wrote the eddy-current result, condemned as InspectionResult 2, into the row of
    // EC-1.
    EXPECT_EQ(m_data.Count("SELECT COUNT(*) AS N FROM InspectionRecords WHERE SerialNumber = "
                           "'EC-1' AND InspectionResult = 2 AND WorkflowFlags = 3"),
              1);
    // Saved to the database again (as Save To Database does after the
    // eddy-current inspection), the row keeps the intake's valve number.
    ASSERT_TRUE(doc.SaveToDatabase(TRUE, 0, 0, 0, FALSE));
    EXPECT_EQ(m_data.Count("SELECT COUNT(*) AS N FROM InspectionRecords WHERE SerialNumber = "
                           "'EC-1' AND ValveTrackingNo = 'VT-1'"),
              1);
}

// A cylinder taken in and never tested has no hydro date, also when it went
// to the eddy-current system through "Inspect with Corvane" and the dialog
// shown again stored it. In mode 2 that store writes the recording and the
// visual result into the looked-up record over its intake, which the record
// keeps; the dialog shown again takes a serial number again.
TEST_F(HydroDataEntryWindow, InspectWithCorvaneKeepsTheIntakeAndDatesNoHydroTest)
{
    {
        Dlg intake(nullptr, m_data.Document(), m_data.Connection());
        Prepare(intake, CHydroDataEntry::kDataEntryOnly);
        CallAfterModal(
            [&]
            {
                // The intake stores agency TC and customer tracking number CT-5, which the later
                // visual store must keep.
                FillHeader(intake, "UT-1");
                Combo(&intake, Dlg::IDC_AGENCY)->SetStringSelection("TC");
                Edit(&intake, Dlg::IDC_CUSTOMER_TRACKING)->SetValue("CT-5");
                Key(&intake, Dlg::ID_STORE_RECORD);
                EXPECT_TRUE(Edit(&intake, Dlg::IDC_SERIAL_NUMBER)->GetValue().empty())
                    << m_boxes.Last().GetString();
                intake.EndDialog(IDCANCEL);
            });
        intake.DoModal();
    }
    // Count returns column N, so selecting the ID as N gives the record's ID.
    const int record = static_cast<int>(m_data.Count("SELECT ID AS N FROM InspectionRecords WHERE "
                                                     "SerialNumber = 'UT-1'"));
    ASSERT_NE(record, 0);

    CCorvaneDoc& doc = m_data.Document();
    Dlg visual(nullptr, doc, m_data.Connection());
    Prepare(visual, CHydroDataEntry::kVisualOnly);
    CallAfterModal(
        [&]
        {
            Edit(&visual, Dlg::IDC_SERIAL_NUMBER)->SetValue("UT-1");
            visual.OnOK();
            EXPECT_FALSE(visual.FindWindow(Dlg::IDC_SERIAL_NUMBER)->IsEnabled())
                << m_boxes.Last().GetString();
            PressButton(&visual, Dlg::ID_INSPECT_WITH_CORVANE);
        });
    ASSERT_EQ(visual.DoModal(), Dlg::ID_INSPECT_WITH_CORVANE) << m_boxes.Last().GetString();
    // The look-up loaded the record without a hydro date, and Inspect with Corvane did not add
    // one.
    EXPECT_EQ(doc.m_LastHydroDate.GetStatus(), COleDateTime::null);
    // The eddy-current system records the cylinder; the menu command shows
    // the kept dialog again.
    for (int i = 0; i < 3000; ++i)
        doc.m_InspectionTrace.AddSample(static_cast<WORD>(300 + i % 50), i % 1440);
    // With samples now in the document's trace, the dialog shown again has its serial field
    // enabled, ready for a serial number.
    visual.m_bReopened = 1;
    CallAfterModal(
        [&]
        {
            EXPECT_TRUE(visual.FindWindow(Dlg::IDC_SERIAL_NUMBER)->IsEnabled());
            Key(&visual, Dlg::IDC_PASS);
            Key(&visual, Dlg::ID_STORE_RECORD);
            EXPECT_EQ(m_nSavedShown, 1) << m_boxes.Last().GetString();
            visual.EndDialog(IDCANCEL);
        });
    visual.DoModal();
    // Still exactly one record: the store wrote into the looked-up record rather than adding one.
    // Pass gives VisualInspectionResult 0, and the intake's agency, size, gas, market, pressure
    // and tracking number stand.
    EXPECT_EQ(m_data.Count("SELECT COUNT(*) AS N FROM InspectionRecords"), 1);
    EXPECT_EQ(m_data.Count("SELECT COUNT(*) AS N FROM InspectionRecords WHERE SerialNumber = "
                           "'UT-1' AND WorkflowFlags = 3 AND VisualInspectionResult = 0 AND "
                           "LastHydroDate IS NULL AND Agency = 'TC' AND Size = '7.25 X 26' AND "
                           "Gas = 'AIR' AND Market = 'SCUBA' AND WorkingPressure = '3000' AND "
                           "CustomerTrackingNo = 'CT-5'"),
              1);
    // Opened afresh from its record, the stored inspection holds the intake's form fields and
    // R.E.E., no hydro date, and a trace with more than one index.
    CCorvaneDoc stored;
    ASSERT_TRUE(stored.OpenFromDatabaseRecord(record)) << m_boxes.Last().GetString();
    const CPSIFormData& form = stored.m_PSIFormData;
    EXPECT_EQ(form.m_strRegulatoryAgency, "TC");
    EXPECT_EQ(form.m_strSize, "7.25 X 26");
    EXPECT_EQ(form.m_strGas, "AIR");
    EXPECT_EQ(form.m_strMarket, "SCUBA");
    EXPECT_EQ(form.m_strWorkingPressure, "3000");
    EXPECT_DOUBLE_EQ(form.m_dREE, 45.5);
    EXPECT_EQ(form.m_strCustomerTrackingNumber, "CT-5");
    EXPECT_EQ(stored.m_LastHydroDate.GetStatus(), COleDateTime::null);
    EXPECT_GT(stored.m_InspectionTrace.GetLastIndex(), stored.m_InspectionTrace.GetFirstIndex());

    // Entered with its visual result, by way of the eddy-current system.
    Dlg entry(nullptr, doc, m_data.Connection());
    // The same round trip started from mode kDataEntryAndVisual must also store its cylinder
    // without a hydro date.
    Prepare(entry, CHydroDataEntry::kDataEntryAndVisual);
    CallAfterModal(
        [&]
        {
            FillHeader(entry, "UT-2");
            PressButton(&entry, Dlg::ID_INSPECT_WITH_CORVANE);
        });
    ASSERT_EQ(entry.DoModal(), Dlg::ID_INSPECT_WITH_CORVANE) << m_boxes.Last().GetString();
    entry.m_bReopened = 1;
    CallAfterModal(
        [&]
        {
            Key(&entry, Dlg::IDC_PASS);
            Key(&entry, Dlg::ID_STORE_RECORD);
            EXPECT_TRUE(Edit(&entry, Dlg::IDC_SERIAL_NUMBER)->GetValue().empty())
                << m_boxes.Last().GetString();
            entry.EndDialog(IDCANCEL);
        });
    entry.DoModal();
    EXPECT_EQ(m_data.Count("SELECT COUNT(*) AS N FROM InspectionRecords WHERE SerialNumber = "
                           "'UT-2' AND WorkflowFlags = 3 AND LastHydroDate IS NULL"),
              1);
}

// A look-up writes the record's values into the lists as they are; a value
// a list lacks (here the pressure "3000 PSI") joins it, so that the disabled
// field still reads and the cylinder can be stored.
TEST_F(HydroDataEntryWindow, ALookUpShowsAValueItsListLacksWithoutFillingTheListsAgain)
{
    // EnterCylinder gives the record a pressure the list lacks. The update marks the record as an
    // intake and sets the agency and size to values the lists hold, so that only the pressure is
    // foreign.
    const int entered = m_data.EnterCylinder("LL-1", "V-1");
    ASSERT_NE(entered, 0);
    CString update;
    update.Format("UPDATE InspectionRecords SET WorkflowFlags = 1, Agency = 'DOT', "
                  "Size = '7.25 X 26' WHERE ID = %d",
                  entered);
    m_data.Execute(update);
    Dlg dialog(nullptr, m_data.Document(), m_data.Connection());
    Prepare(dialog, CHydroDataEntry::kVisualOnly);
    // Wrapping the shop's fill in a counter shows how often the lists are filled.
    int fills = 0;
    dialog.m_fillSelection = [&](wxItemContainer* combo, int type, const CString& current)
    {
        ++fills;
        FillSelection(combo, type, current);
    };
    CallAfterModal(
        [&]
        {
            // Eight lists are filled once when the dialog opens, one for each value type
            // FillSelection knows.
            EXPECT_EQ(fills, 8);
            Edit(&dialog, Dlg::IDC_SERIAL_NUMBER)->SetValue("LL-1");
            dialog.OnOK();
            EXPECT_FALSE(dialog.FindWindow(Dlg::IDC_SERIAL_NUMBER)->IsEnabled())
                << m_boxes.Last().GetString();
            EXPECT_EQ(fills, 8) << "the lists are not filled again";
            wxComboBox* pressure = Combo(&dialog, Dlg::IDC_PRESSURE);
            EXPECT_EQ(pressure->GetValue(), "3000 PSI");
            // The pressure list holds its two values plus the appended "3000 PSI", while the
            // manufacturer list keeps its two.
            EXPECT_EQ(pressure->GetCount(), 3u);
            EXPECT_EQ(Combo(&dialog, Dlg::IDC_MANUFACTURER)->GetCount(), 2u);
            Key(&dialog, Dlg::IDC_PASS);
            Key(&dialog, Dlg::ID_STORE_RECORD);
            // The store succeeds because the disabled pressure field still reads the appended
            // value.
            EXPECT_EQ(m_nSavedShown, 1) << m_boxes.Last().GetString();
            dialog.EndDialog(IDCANCEL);
        });
    dialog.DoModal();
    EXPECT_EQ(m_data.Count("SELECT COUNT(*) AS N FROM InspectionRecords WHERE SerialNumber = "
                           "'LL-1' AND WorkflowFlags = 3"),
              1);
}

// A serial number entered again, while its first record still waits for its
// hydro test, gets a record of its own without a question.
TEST_F(HydroDataEntryWindow, ASerialEnteredAgainGetsASecondRecordWithoutAQuestion)
{
    Dlg dialog(nullptr, m_data.Document(), m_data.Connection());
    Prepare(dialog, CHydroDataEntry::kDataEntryOnly);
    const CString count =
        "SELECT COUNT(*) AS N FROM InspectionRecords WHERE SerialNumber = 'DUP-1'";
    CallAfterModal(
        [&]
        {
            FillHeader(dialog, "DUP-1");
            Key(&dialog, Dlg::ID_STORE_RECORD);
            ASSERT_EQ(m_data.Count(count), 1) << m_boxes.Last().GetString();
            // The messages are cleared so that the second store can be shown to raise none.
            m_boxes.Clear();
            // In lower case, the serial still matches "DUP-1" and adds a second row instead of
            // asking.
            FillHeader(dialog, "dup-1");
            Key(&dialog, Dlg::ID_STORE_RECORD);
            EXPECT_EQ(m_data.Count(count), 2);
            EXPECT_EQ(m_boxes.Count(), 0u) << m_boxes.Last().GetString();
            EXPECT_TRUE(Edit(&dialog, Dlg::IDC_SERIAL_NUMBER)->GetValue().empty());
            dialog.EndDialog(IDCANCEL);
        });
    dialog.DoModal();
}

// The record is stored before its valve tracking number and visual result
// are written: when only that second write fails, the operator is told the
// record exists and what it lacks, and the cylinder counts as stored.
TEST_F(HydroDataEntryWindow, AFailedSecondWriteSaysTheRecordWasStored)
{
    // The trigger refuses any update of the valve tracking number, so the record's insert succeeds
    // and only the later write fails, with the trigger's text as its error.
    m_data.Execute("CREATE TRIGGER NoValve BEFORE UPDATE OF ValveTrackingNo ON InspectionRecords "
                   "BEGIN SELECT RAISE(ABORT, 'valve column refused'); END");
    Dlg dialog(nullptr, m_data.Document(), m_data.Connection());
    Prepare(dialog, CHydroDataEntry::kDataEntryAndVisual);
    CallAfterModal(
        [&]
        {
            FillHeader(dialog, "PART-1");
            Key(&dialog, Dlg::ID_STORE_RECORD);
            // The message names the stored serial and what it lacks, and it carries the database's
            // error text.
            EXPECT_NE(m_boxes.Last().Find("'PART-1' was stored, but its valve tracking number"), -1)
                << m_boxes.Last().GetString();
            EXPECT_NE(m_boxes.Last().Find("valve column refused"), -1);
            // The cylinder counts as stored: the field is emptied for the next one.
            EXPECT_TRUE(Edit(&dialog, Dlg::IDC_SERIAL_NUMBER)->GetValue().empty());
            dialog.EndDialog(IDCANCEL);
        });
    dialog.DoModal();
    EXPECT_EQ(m_data.Count("SELECT COUNT(*) AS N FROM InspectionRecords WHERE SerialNumber = "
                           "'PART-1'"),
              1);
}

// A field that does not read shows its message as it stands and keeps the
// focus, which shows the operator the field.
TEST_F(HydroDataEntryWindow, AFieldThatDoesNotReadKeepsTheFocus)
{
    Dlg dialog(nullptr, m_data.Document(), m_data.Connection());
    Prepare(dialog, CHydroDataEntry::kDataEntryAndVisual);
    // Each case fills a valid header, spoils one field, and expects that field's own message and
    // the focus on that field.
    struct Case
    {
        int id;
        const char* text;
        std::string message;
    };
    const Case cases[] = {
        {Dlg::IDC_SERIAL_NUMBER, "  ", "The field cannot be blank."},
        {Dlg::IDC_MFG_MONTH, "", "Please enter an integer."},
        {Dlg::IDC_MFG_MONTH, "0", "Please enter an integer between 1 and 12."},
        {Dlg::IDC_MFG_YEAR, "20x1", "Please enter an integer."},
        {Dlg::IDC_MFG_YEAR, "99999",
         "The date is invalid, please double check the month and year."},
        {Dlg::IDC_REE, "much", "Please enter a number."},
    };
    CallAfterModal(
        [&]
        {
            for (const Case& c : cases)
            {
                FillHeader(dialog, "MSG-1");
                Edit(&dialog, c.id)->SetValue(c.text);
                Key(&dialog, Dlg::ID_STORE_RECORD);
                EXPECT_EQ(m_boxes.Last(), CString(c.message.c_str())) << c.text;
                EXPECT_EQ(wxWindow::FindFocus(), dialog.FindWindow(c.id)) << c.text;
            }
            // None of the refused stores wrote a row.
            EXPECT_EQ(m_data.Count("SELECT COUNT(*) AS N FROM InspectionRecords"), 0);
            // Where an R.E.E. comes from is not always known: one without
            // its source is stored as it is, and so is none (0) and one
            // below 0.
            const std::pair<const char*, const char*> stores[] = {
                {"MSG-1", "30.5"}, {"MSG-2", "0"}, {"MSG-3", "-0.5"}};
            for (const auto& [serial, ree] : stores)
            {
                FillHeader(dialog, serial);
                // The R.E.E. source list is left with nothing chosen, so each of these stores has
                // no source.
                ClearList(Combo(&dialog, Dlg::IDC_REE_SOURCE));
                Edit(&dialog, Dlg::IDC_REE)->SetValue(ree);
                Key(&dialog, Dlg::ID_STORE_RECORD);
                EXPECT_TRUE(Edit(&dialog, Dlg::IDC_SERIAL_NUMBER)->GetValue().empty())
                    << serial << ": " << m_boxes.Last().GetString();
            }
            dialog.EndDialog(IDCANCEL);
        });
    dialog.DoModal();
    // All three are stored, with an empty REESource and their R.E.E. values as typed, including 0
    // and -0.5.
    EXPECT_EQ(m_data.Count("SELECT COUNT(*) AS N FROM InspectionRecords, HydroRecords WHERE "
                           "InspectionRecords.HydroRecordID = HydroRecords.ID AND "
                           "((SerialNumber = 'MSG-1' AND REE = 30.5) OR "
                           "(SerialNumber = 'MSG-2' AND REE = 0) OR "
                           "(SerialNumber = 'MSG-3' AND REE = -0.5)) AND REESource = ''"),
              3);
}

TEST_F(HydroDataEntryWindow, CylindersStoredAfterARoundTripAreInspectionsOfTheirOwn)
{
    Dlg dialog(nullptr, m_data.Document(), m_data.Connection());
    Prepare(dialog, CHydroDataEntry::kDataEntryAndVisual);
    CallAfterModal(
        [&]
        {
            FillHeader(dialog, "RT-1");
            PressButton(&dialog, Dlg::ID_INSPECT_WITH_CORVANE);
        });
    ASSERT_EQ(dialog.DoModal(), Dlg::ID_INSPECT_WITH_CORVANE);
    // The eddy-current inspection condemned it; the menu command shows the
    // kept dialog again.
    m_data.Document().m_nInspectionResult = CCorvaneDoc::kResultFailed;
    dialog.m_bReopened = 1;
    CallAfterModal(
        [&]
        {
            // The document's failed result is stored for RT-1 without a result key being pressed.
            Key(&dialog, Dlg::ID_STORE_RECORD);
            ASSERT_TRUE(Edit(&dialog, Dlg::IDC_SERIAL_NUMBER)->GetValue().empty())
                << m_boxes.Last().GetString();
            // The next cylinder is judged by the operator again.
            for (int id : {Dlg::IDC_PASS, Dlg::IDC_REJECT, Dlg::IDC_CONDEMN})
                EXPECT_TRUE(dialog.FindWindow(id)->IsEnabled()) << id;
            for (const char* serial : {"RT-2", "RT-3"})
            {
                FillHeader(dialog, serial);
                Key(&dialog, Dlg::IDC_PASS);
                Key(&dialog, Dlg::ID_STORE_RECORD);
                EXPECT_TRUE(Edit(&dialog, Dlg::IDC_SERIAL_NUMBER)->GetValue().empty())
                    << serial << ": " << m_boxes.Last().GetString();
            }
            dialog.EndDialog(IDCANCEL);
        });
    dialog.DoModal();
    // Only RT-1 carries the condemned result; RT-2 and RT-3 passed.
    EXPECT_EQ(m_data.Count("SELECT COUNT(*) AS N FROM InspectionRecords WHERE SerialNumber = "
                           "'RT-1' AND InspectionResult = 2"),
              1)
        << "the inspected cylinder keeps its own row";
    for (const char* serial : {"RT-2", "RT-3"})
        EXPECT_EQ(m_data.Count(CString("SELECT COUNT(*) AS N FROM InspectionRecords WHERE "
                                       "SerialNumber = '") +
                               serial + "' AND InspectionResult = 0"),
                  1)
            << serial;
    // Three distinct hydro records and three distinct data files, so RT-2 and RT-3 did not reuse
    // RT-1's.
    EXPECT_EQ(m_data.Count("SELECT COUNT(DISTINCT HydroRecordID) AS N FROM InspectionRecords "
                           "WHERE SerialNumber LIKE 'RT-%'"),
              3);
    EXPECT_EQ(m_data.Count("SELECT COUNT(DISTINCT DataFileID) AS N FROM InspectionRecords "
                           "WHERE SerialNumber LIKE 'RT-%'"),
              3);
}

// After a store the owner and the customer tracking number stay for the
// next cylinder as they stand, whichever owner is chosen for it; a number
// typed replaces the kept one.
TEST_F(HydroDataEntryWindow, TheOwnerAndTrackingNumberStayForTheNextCylinder)
{
    // A step types a tracking number or none before it picks an owner, picks an owner or keeps the
    // last one, and expects the owner and number that the store keeps.
    struct Step
    {
        const char* serial;
        const char* typed; // typed before the owner is chosen
        const char* owner; // null: the kept owner
        const char* storedOwner;
        const char* stored;
    };
    const Step steps[] = {
        {"CT-1", "DS-7", "Dive Shop", "Dive Shop", "DS-7"},
        {"CT-2", nullptr, nullptr, "Dive Shop", "DS-7"},
        {"CT-3", nullptr, "Reef Club", "Reef Club", "DS-7"},
        {"CT-4", "RC-1", "Reef Club", "Reef Club", "RC-1"},
        {"CT-5", nullptr, "Dive Shop", "Dive Shop", "RC-1"},
    };
    Dlg dialog(nullptr, m_data.Document(), m_data.Connection());
    Prepare(dialog, CHydroDataEntry::kDataEntryOnly);
    CallAfterModal(
        [&]
        {
            for (const Step& step : steps)
            {
                SCOPED_TRACE(step.serial);
                // FillHeader sets "Dive Shop", so the kept owner is read first and put back, which
                // makes a step with no owner keep the previous one.
                const wxString keptOwner = Combo(&dialog, Dlg::IDC_OWNER)->GetValue();
                FillHeader(dialog, step.serial);
                Combo(&dialog, Dlg::IDC_OWNER)->SetValue(keptOwner);
                if (step.typed != nullptr)
                    Edit(&dialog, Dlg::IDC_CUSTOMER_TRACKING)->SetValue(step.typed);
                if (step.owner != nullptr)
                    Combo(&dialog, Dlg::IDC_OWNER)->SetValue(step.owner);
                // The field holds either the typed number or the one kept from the previous store;
                // choosing another owner does not clear it (CT-3 keeps DS-7).
                EXPECT_EQ(Edit(&dialog, Dlg::IDC_CUSTOMER_TRACKING)->GetValue(), step.stored);
                Key(&dialog, Dlg::ID_STORE_RECORD);
                EXPECT_TRUE(Edit(&dialog, Dlg::IDC_SERIAL_NUMBER)->GetValue().empty())
                    << m_boxes.Last().GetString();
                EXPECT_EQ(Combo(&dialog, Dlg::IDC_OWNER)->GetValue(), step.storedOwner);
                EXPECT_EQ(Edit(&dialog, Dlg::IDC_CUSTOMER_TRACKING)->GetValue(), step.stored);
            }
            dialog.EndDialog(IDCANCEL);
        });
    dialog.DoModal();
    // The label's owner line is the SetText call on text field 0, one per store, in store order.
    std::vector<std::string> lines;
    for (const std::string& call : m_server.Calls())
        if (call.rfind("6 SetText | I4 0 | ", 0) == 0)
            lines.push_back(call.substr(std::string("6 SetText | I4 0 | ").size()));
    ASSERT_EQ(lines.size(), std::size(steps));
    for (size_t i = 0; i < std::size(steps); ++i)
    {
        const Step& step = steps[i];
        SCOPED_TRACE(step.serial);
        // Example: CT-3's label reads "Owner: Reef Club, ID: DS-7", and its row stores DS-7.
        EXPECT_EQ(lines[i],
                  std::string("BSTR \"Owner: ") + step.storedOwner + ", ID: " + step.stored + "\"");
        EXPECT_EQ(m_data.Count(CString("SELECT COUNT(*) AS N FROM InspectionRecords WHERE "
                                       "SerialNumber = '") +
                               step.serial + "' AND COALESCE(CustomerTrackingNo, '') = '" +
                               step.stored + "'"),
                  1);
    }
}

// The owner list of an open data entry is read when it opens; a visual-only
// look-up of a cylinder whose customer was stored since (by another window
// or workstation) reads the list again and shows that owner, so that a
// re-inspection can be stored with it.
TEST_F(HydroDataEntryWindow, ALookedUpCylinderOfACustomerStoredMeanwhileShowsItsOwner)
{
    // Reads the owner list's names in the order the list holds them.
    const auto owners = [](Dlg& dialog)
    {
        std::vector<std::string> names;
        wxComboBox* list = Combo(&dialog, Dlg::IDC_OWNER);
        for (unsigned i = 0; i < list->GetCount(); ++i)
            names.push_back(list->GetString(i).ToStdString());
        return names;
    };
    Dlg visual(nullptr, m_data.Document(), m_data.Connection());
    Prepare(visual, CHydroDataEntry::kVisualOnly);
    CallAfterModal(
        [&]
        {
            // At opening the list holds the two customers added in SetUp.
            EXPECT_EQ(owners(visual), (std::vector<std::string>{"Dive Shop", "Reef Club"}));
            // Entered elsewhere, for a customer new to this list.
            const int harbour = m_data.AddCustomer("Harbour Gas");
            const int entered = m_data.EnterCylinder("OL-3", "V-3");
            ASSERT_NE(entered, 0);
            CString update;
            update.Format("UPDATE InspectionRecords SET WorkflowFlags = 1, CustomerID = %d WHERE "
                          "ID = %d",
                          harbour, entered);
            m_data.Execute(update);
            Edit(&visual, Dlg::IDC_SERIAL_NUMBER)->SetValue("OL-3");
            visual.OnOK();
            EXPECT_FALSE(visual.FindWindow(Dlg::IDC_SERIAL_NUMBER)->IsEnabled())
                << m_boxes.Last().GetString();
            // The look-up read the owner list again and selected the new customer.
            EXPECT_EQ(Combo(&visual, Dlg::IDC_OWNER)->GetValue(), "Harbour Gas");
            visual.EndDialog(IDCANCEL);
        });
    visual.DoModal();
}

// Every step of the station that puts another inspection into the document
// asks first while the one open there holds unsaved work (an eddy-current
// recording in the main window), as File > New asks: Cancel leaves that
// inspection and the step's window as they were, No drops the inspection
// and goes on, Yes saves it and goes on.
TEST_F(HydroDataEntryWindow, EveryStepThatReplacesTheOpenInspectionAsksFirst)
{
    using Prep = CHydroAcqTestPrepAndResultDlg;
    using Calibration = CHydroAcqCalibrationDataEntryDlg;
    // The same document is used by every step and every run, so each run replaces the inspection
    // prepared just before it.
    CCorvaneDoc& doc = m_data.Document();
    const auto count = [this](const CString& serial)
    {
        return m_data.Count("SELECT COUNT(*) AS N FROM InspectionRecords WHERE SerialNumber = '" +
                            serial + "'");
    };
    // Each step runs in its own window with the given answer to the
    // question, and tells whether it went on.
    struct Step
    {
        const char* name;
        std::function<bool(const CString& serial, int answer)> run;
    };
    const Step steps[] = {
        {"intake store",
         [&](const CString& serial, int answer)
         {
             Dlg dialog(nullptr, doc, m_data.Connection());
             Prepare(dialog, CHydroDataEntry::kDataEntryOnly);
             CallAfterModal(
                 [&]
                 {
                     FillHeader(dialog, serial);
                     // The scripted answer goes to the next message box the store raises.
                     m_boxes.Script({answer});
                     Key(&dialog, Dlg::ID_STORE_RECORD);
                     // Not stored, the cylinder is still in the fields.
                     EXPECT_EQ(Edit(&dialog, Dlg::IDC_SERIAL_NUMBER)->GetValue().empty(),
                               answer != IDCANCEL);
                     dialog.EndDialog(IDCANCEL);
                 });
             dialog.DoModal();
             return count(serial) == 1;
         }},
        {"visual-only look-up",
         [&](const CString& serial, int answer)
         {
             // The record is entered and marked as an intake first, so that the look-up has a
             // record to load into the document.
             const int entered = m_data.EnterCylinder(serial, "V");
             CString onlyEntered;
             onlyEntered.Format("UPDATE InspectionRecords SET WorkflowFlags = 1 WHERE ID = %d",
                                entered);
             m_data.Execute(onlyEntered);
             Dlg dialog(nullptr, doc, m_data.Connection());
             Prepare(dialog, CHydroDataEntry::kVisualOnly);
             bool found = false;
             CallAfterModal(
                 [&]
                 {
                     Edit(&dialog, Dlg::IDC_SERIAL_NUMBER)->SetValue(ToWx(serial));
                     m_boxes.Script({answer});
                     dialog.OnOK();
                     // A look-up that went on loaded the record and disabled the serial field.
                     found = !dialog.FindWindow(Dlg::IDC_SERIAL_NUMBER)->IsEnabled();
                     EXPECT_EQ(Edit(&dialog, Dlg::IDC_SERIAL_NUMBER)->GetValue(), ToWx(serial))
                         << "the serial number stays as typed";
                     dialog.EndDialog(IDCANCEL);
                 });
             dialog.DoModal();
             // The step went on only when the look-up found the record and the document now holds
             // that record's ID.
             return found && doc.m_nInspectionRecordID == entered;
         }},
        {"inspect with Corvane",
         [&](const CString& serial, int answer)
         {
             Dlg dialog(nullptr, doc, m_data.Connection());
             Prepare(dialog, CHydroDataEntry::kDataEntryAndVisual);
             CallAfterModal(
                 [&]
                 {
                     FillHeader(dialog, serial);
                     m_boxes.Script({answer});
                     PressButton(&dialog, Dlg::ID_INSPECT_WITH_CORVANE);
                     // Cancel keeps the dialog open.
                     if (answer == IDCANCEL)
                         dialog.EndDialog(IDCANCEL);
                 });
             // The step went on when the dialog ended with the command's ID and the document took
             // the serial.
             return dialog.DoModal() == Dlg::ID_INSPECT_WITH_CORVANE &&
                    doc.m_strSerialNumber == serial;
         }},
        {"hydro test results",
         [&](const CString& serial, int answer)
         {
             // One jacket, with the R.E.E. check off and a target of 5000. The test window reports
             // a completed test with a maximum of 5100 and one reading, so Save Results has a
             // judged jacket to store.
             const int entered = m_data.EnterCylinder(serial, "V");
             Prep dialog(nullptr, doc, m_data.Connection(), 1);
             dialog.m_bREEDisabled = true;
             dialog.m_targetPressure = [](const CString&, const CString&, const COleDateTime&)
             { return 5000.0; };
             dialog.m_runTest = [](const Prep::TestRequest&)
             {
                 Prep::TestOutcome outcome;
                 outcome.m_nDialogResult = IDOK;
                 outcome.m_nState = Prep::kStateCompleted;
                 outcome.m_dMaxPressure = 5100;
                 outcome.m_readings = {{5000, 100.0, 2.0, false}};
                 return outcome;
             };
             dialog.m_showSaved = [] {};
             bool saved = false;
             CallAfterModal(
                 [&]
                 {
                     ASSERT_TRUE(dialog.LoadCylinder(0, serial)) << m_boxes.Last().GetString();
                     dialog.OnStartTest();
                     m_boxes.Script({answer});
                     // Saving loads the jacket's inspection into the document and asks about the
                     // open one first. After Cancel the jacket stays loaded; after a save it is
                     // cleared.
                     saved = dialog.OnSaveResults();
                     EXPECT_EQ(dialog.IsJacketLoaded(0), !saved) << "the grid is kept";
                     dialog.EndDialog(IDCANCEL);
                 });
             dialog.DoModal();
             return saved && doc.m_nInspectionRecordID == entered;
         }},
        {"calibration cylinder",
         [&](const CString& serial, int answer)
         {
             Calibration dialog(nullptr, doc, m_data.Connection());
             dialog.m_strOperatorName = "Olive";
             dialog.m_nOperatorID = 3;
             CallAfterModal(
                 [&]
                 {
                     Combo(&dialog, Calibration::IDC_OWNER)->SetValue("Dive Shop");
                     Edit(&dialog, Calibration::IDC_SERIAL_NUMBER)->SetValue(ToWx(serial));
                     // Total, permanent and pressure are each given as 1, so that the store
                     // reaches the question about the open inspection.
                     for (int id : {Calibration::IDC_TOTAL, Calibration::IDC_PERMANENT,
                                    Calibration::IDC_PRESSURE})
                         Edit(&dialog, id)->SetValue("1");
                     m_boxes.Script({answer});
                     PressButton(&dialog, Calibration::ID_STORE_RECORD);
                     dialog.EndDialog(IDCANCEL);
                 });
             dialog.DoModal();
             return count(serial) == 1;
         }},
    };
    // The open inspection's file lives in the label server fixture's root directory.
    const std::string file = m_server.Root() + "/open.crv";
    int n = 0;
    // Each of the five steps runs with each of the three answers, fifteen runs in all, and each
    // run gets a fresh serial from RP-1 to RP-15.
    for (const Step& step : steps)
        for (const int answer : {IDCANCEL, IDNO, IDYES})
        {
            SCOPED_TRACE(std::string(step.name) + (answer == IDCANCEL ? ", Cancel"
                                                   : answer == IDNO   ? ", No"
                                                                      : ", Yes"));
            // The inspection open in the main window: saved to its file
            // once and changed since.
            doc.OnNewDocument();
            doc.m_strSerialNumber = "OPEN-1";
            doc.m_strCustomerName = "Open Customer";
            doc.m_strManufacturer = "Luxfer";
            doc.m_strInspectorName = "Pat";
            // Saved to its file and then changed, the document is modified, while its file still
            // holds the earlier comments.
            ASSERT_TRUE(doc.DoSave(file.c_str())) << m_boxes.Last().GetString();
            doc.m_strComments = "unsaved work";
            doc.SetModifiedFlag(TRUE);
            m_boxes.Clear();
            CString serial;
            serial.Format("RP-%d", ++n);

            const bool wentOn = step.run(serial, answer);
            const std::vector<CString> texts = m_boxes.Texts();
            // Every run must have asked the save-changes question about the open inspection.
            EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                                    [](const CString& text)
                                    { return text.Find("Save changes to ") == 0; }));
            EXPECT_EQ(wentOn, answer != IDCANCEL);
            if (answer == IDCANCEL)
            {
                EXPECT_EQ(doc.m_strSerialNumber, "OPEN-1");
                EXPECT_EQ(doc.m_strComments, "unsaved work");
                EXPECT_TRUE(doc.IsModified());
            }
            // The file holds the changed inspection after Yes only.
            CCorvaneDoc saved;
            // Reading the file back shows that only Yes wrote the changed comments into it.
            ASSERT_TRUE(saved.OnOpenDocument(file.c_str()));
            EXPECT_EQ(saved.m_strComments == "unsaved work", answer == IDYES);
        }
}
} // namespace

// A customer tracking number typed in characters the program's texts cannot
// hold is never stored, listed or printed as "?": the field refuses them as
// they are typed, names them, and keeps the rest.
TEST_F(HydroDataEntryWindow, ATextTypedOutsideTheCodePageIsRefusedNotStoredAsQuestionMarks)
{
    Dlg dialog(nullptr, m_data.Document(), m_data.Connection());
    Prepare(dialog, CHydroDataEntry::kDataEntryOnly);
    CallAfterModal(
        [&]
        {
            FillHeader(dialog, "JP-1");
            m_boxes.Clear();
            Edit(&dialog, Dlg::IDC_CUSTOMER_TRACKING)
                ->SetValue(wxString::FromUTF8("T-\u6771\u4EAC\u30AC\u30B9\u5546\u4F1A"));
            // The refusal arrives through the event loop, so the test waits until a message box
            // has been shown.
            EXPECT_TRUE(WaitUntil([&] { return m_boxes.Count() > 0; }));
            // The refused characters are removed from the field as it is typed, leaving "T-", and
            // a single message names them.
            EXPECT_EQ(Edit(&dialog, Dlg::IDC_CUSTOMER_TRACKING)->GetValue(), "T-");
            EXPECT_EQ(m_boxes.Count(), 1u);
            EXPECT_NE(m_boxes.Last().Find("U+6771, U+4EAC, U+30AC, U+30B9, U+5546, U+4F1A"), -1)
                << m_boxes.Last().GetString();
            Key(&dialog, Dlg::ID_STORE_RECORD);
            EXPECT_TRUE(Edit(&dialog, Dlg::IDC_SERIAL_NUMBER)->GetValue().empty())
                << m_boxes.Last().GetString();
            dialog.EndDialog(IDCANCEL);
        });
    dialog.DoModal();
    // CHAR(63) is '?'. No stored tracking number contains one, and the stored number is the kept
    // "T-".
    EXPECT_EQ(m_data.Count("SELECT COUNT(*) AS N FROM InspectionRecords WHERE "
                           "INSTR(CustomerTrackingNo, CHAR(63)) > 0"),
              0);
    EXPECT_EQ(m_data.Count("SELECT COUNT(*) AS N FROM InspectionRecords WHERE "
                           "CustomerTrackingNo = 'T-'"),
              1);
    // No label call carries a '?' either.
    for (const std::string& call : m_server.Calls())
        EXPECT_EQ(call.find('?'), std::string::npos) << call;
}
