/*
 * Drives the inspection header pane end to end on a real wxWidgets frame, backed by a scripted
 * fake look-up database and a fresh document. Each test builds the pane through MakePane, types
 * into its controls with ChangeValue, then calls the document's GetDataFromForm to pull the header
 * in, or UpdateAllViews/OnUpdate to push the document's values back out. The fixture's environment
 * records every message box, so the tests can check both accepted values and the exact wording of
 * each refusal. The fake's lists, failure flag and add counters show which names the pane looked
 * up, found or added.
 */
#include "program/panes/InspectionInfoView.h"
#include "document/testing/DocumentTestSupport.h"
#include "program/panes/tests/PaneTestSupport.h"
#include "ui/WxText.h"
#include "ui/testing/WxTestSupport.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Pane = CInspectionInfoView;

// The fixture owns the fake database, frame and document. m_pane is created by MakePane and
// destroyed with the frame, so tests that never call MakePane leave it null.
class InspectionInfoViewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Two customers, one inspector and two values per selection list; later tests count combo
        // entries and expect ids 7 and 31 against these rows.
        m_database.m_customers = {{"ACME Diving", 7}, {"Blue Water", 8}};
        m_database.m_inspectors = {{31, "Dana Smith", "P-100"}};
        m_database.m_selectionValues[IInspectionInfoDatabase::kManufacturerValues] = {"LUXFER",
                                                                                      "CATALINA"};
        m_database.m_selectionValues[IInspectionInfoDatabase::kSpecificationValues] = {"3AL",
                                                                                       "E-7042"};
        // A tall, narrow frame so the whole header fits for the screenshot and focus tests.
        m_frame = new wxFrame(nullptr, wxID_ANY, "Inspection", wxDefaultPosition, wxSize(270, 960));
        m_document = std::make_unique<CCorvaneDoc>();
        m_document->OnNewDocument();
        // The trailing slash matters: customer folders are expected at Data/<customer name> under
        // the test's data home, which the folder tests check.
        m_document->m_strDataDirectory = (m_env.m_dataHome / "Data/").string().c_str();
    }
    void TearDown() override
    {
        // The view is detached before the frame goes, so the document does not keep a pointer to a
        // window that is about to be deleted.
        if (m_pane != nullptr)
            m_document->RemoveView(m_pane);
        // wxWidgets deletes a top-level window only once pending events are processed, so the
        // flush is what actually frees the pane before the next test.
        m_frame->Destroy();
        FlushWxEvents();
    }

    // The pane on the document, as the frame makes it.
    void MakePane(IInspectionInfoDatabase* database)
    {
        m_pane = new Pane(m_frame, wxID_ANY, database);
        m_document->AddView(m_pane);
        m_pane->OnInitialUpdate();
    }

    // The static_cast assumes the id names a plain text control; combo ids go through Combo
    // instead.
    wxTextCtrl* Edit(int id) { return static_cast<wxTextCtrl*>(m_pane->FindWindow(id)); }
    wxComboBox* Combo(int id) { return m_pane->GetCombo(id); }
    wxCheckBox* LastCRBox()
    {
        return static_cast<wxCheckBox*>(m_pane->FindWindow(Pane::IDC_LAST_CR_GIVEN));
    }
    void Type(int id, const char* text)
    {
        // Some header fields are combo boxes and the rest are text controls, so the combo is tried
        // first. ChangeValue sets the text without sending a text-changed event, just as a value
        // filled in by code would.
        if (auto* combo = dynamic_cast<wxComboBox*>(m_pane->FindWindow(id)))
            combo->ChangeValue(wxString::FromUTF8(text));
        else
            Edit(id)->ChangeValue(wxString::FromUTF8(text));
    }
    // A header that passes every rule.
    void TypeValidHeader()
    {
        Type(Pane::IDC_CUSTOMER, "ACME Diving");
        Type(Pane::IDC_SERIAL_NUMBER, "ab12345");
        Type(Pane::IDC_SPECIFICATION, "3AL");
        Type(Pane::IDC_INSPECTOR, "Dana Smith");
        Type(Pane::IDC_MFG_MONTH, "3");
        Type(Pane::IDC_MFG_YEAR, "1988");
        Type(Pane::IDC_HYDRO_MONTH, "11");
        Type(Pane::IDC_HYDRO_YEAR, "2024");
        Type(Pane::IDC_MANUFACTURER, "LUXFER");
        Type(Pane::IDC_TRACKING_NUMBER, "T-9");
        LastCRBox()->SetValue(false);
    }

    // Declared first, so it is built before and destroyed after everything else; its message-box
    // recorder stays alive while the pane is torn down.
    doctest::DocumentTestEnvironment m_env;
    CFakeInspectionInfoDatabase m_database;
    wxFrame* m_frame = nullptr;
    Pane* m_pane = nullptr;
    std::unique_ptr<CCorvaneDoc> m_document;
};

TEST_F(InspectionInfoViewTest, DocumentTakesTheHeaderFromTheForm)
{
    MakePane(&m_database);
    TypeValidHeader();
    // An out-of-range year raises no message box; instead the hydro date ends up with invalid
    // status, as the check further down shows.
    Type(Pane::IDC_HYDRO_YEAR, "20245"); // the year is not checked
    ASSERT_TRUE(m_document->GetDataFromForm());
    EXPECT_EQ(m_env.m_boxes.Count(), 0u);
    // The serial number is uppercased on the way in, "ab12345" becoming "AB12345", while the
    // control keeps what was typed until the document updates the views.
    EXPECT_EQ(m_document->m_strSerialNumber, "AB12345");
    EXPECT_EQ(Edit(Pane::IDC_SERIAL_NUMBER)->GetValue(), "ab12345") << "shown at the next update";
    EXPECT_EQ(m_document->m_strCustomerName, "ACME Diving");
    EXPECT_EQ(m_document->m_nCustomerID, 7);
    EXPECT_EQ(m_document->m_strInspectorName, "Dana Smith");
    EXPECT_EQ(m_document->m_nInspectorID, 31);
    EXPECT_EQ(m_document->m_strPSIInspectorNumber, "P-100");
    EXPECT_EQ(m_document->m_strSpecification, "3AL");
    EXPECT_EQ(m_document->m_strManufacturer, "LUXFER");
    EXPECT_EQ(m_document->m_PSIFormData.m_strCustomerTrackingNumber, "T-9");
    // Month 3 and year 1988 become the first day of that month at midnight.
    EXPECT_EQ(m_document->m_MfgDate, COleDateTime(1988, 3, 1, 0, 0, 0));
    EXPECT_EQ(m_document->m_LastHydroDate.GetStatus(), COleDateTime::invalid);
    Type(Pane::IDC_HYDRO_YEAR, "2024");
    ASSERT_TRUE(m_document->GetDataFromForm());
    EXPECT_EQ(m_document->m_LastHydroDate, COleDateTime(2024, 11, 1, 0, 0, 0));
    // Without the box, the last eddy-current date is null whatever is typed.
    EXPECT_EQ(m_document->m_LastCRDate.GetStatus(), COleDateTime::null);

    LastCRBox()->SetValue(true);
    Type(Pane::IDC_LAST_CR_MONTH, "6");
    Type(Pane::IDC_LAST_CR_YEAR, "2019");
    // With the box checked, month 6 and year 2019 give 1 June 2019.
    ASSERT_TRUE(m_document->GetDataFromForm());
    EXPECT_EQ(m_document->m_LastCRDate, COleDateTime(2019, 6, 1, 0, 0, 0));

    // And back: the update shows the document's values.
    m_document->UpdateAllViews(nullptr);
    // The update writes the uppercased serial back into the control and restores the checked box
    // with its month.
    EXPECT_EQ(Edit(Pane::IDC_SERIAL_NUMBER)->GetValue(), "AB12345");
    EXPECT_EQ(Edit(Pane::IDC_LAST_CR_MONTH)->GetValue(), "6");
    EXPECT_TRUE(LastCRBox()->GetValue());
}

TEST_F(InspectionInfoViewTest, RefusedValuesShowTheirMessageAndStop)
{
    MakePane(&m_database);
    const CString special =
        "Please don't use any special characters '~`!@\"#'$%^&*()\\/?+=|' in customer, serial "
        "number, and manufacturer fields.";
    struct Case
    {
        int id;
        const char* text;
        CString message;
    };
    // Each case starts from a valid header and spoils one field. The 26-letter alphabet is one
    // over the 25-character limit, and the message reports the length found.
    const Case cases[] = {
        {Pane::IDC_MANUFACTURER, "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
         "This field cannot contain more than 25 characters. Current length is 26 characters."},
        {Pane::IDC_SERIAL_NUMBER, "12345678901234567890123456",
         "This field cannot contain more than 25 characters. Current length is 26 characters."},
        {Pane::IDC_SERIAL_NUMBER, "12/34", special},
        {Pane::IDC_CUSTOMER, "ACME & Sons", special},
        {Pane::IDC_INSPECTOR, "Dana (tmp)", special},
        {Pane::IDC_SPECIFICATION, "3AL?", special},
        {Pane::IDC_MFG_MONTH, "13", "Please enter an integer between 1 and 12."},
        {Pane::IDC_HYDRO_MONTH, "0", "Please enter an integer between 1 and 12."},
        {Pane::IDC_MFG_YEAR, "198x", "Please enter an integer."},
    };
    // Only the first failing rule should speak: exactly one box per case, and it must be the
    // exclamation kind.
    for (const Case& c : cases)
    {
        TypeValidHeader();
        Type(c.id, c.text);
        // Earlier cases' boxes are cleared so the count and Last refer to this case alone.
        m_env.m_boxes.Clear();
        EXPECT_FALSE(m_document->GetDataFromForm()) << c.text;
        ASSERT_EQ(m_env.m_boxes.Count(), 1u) << c.text;
        EXPECT_EQ(m_env.m_boxes.Last(), c.message) << c.text;
        EXPECT_EQ(m_env.m_boxes.All().back().type, MB_ICONEXCLAMATION);
    }
    // A 25-character manufacturer is fine; with the box clear the last
    // eddy-current month is not read at all.
    TypeValidHeader();
    // Twenty-five letters sits exactly on the limit and passes, while the unreadable month 77 is
    // ignored because the box is clear.
    Type(Pane::IDC_MANUFACTURER, "ABCDEFGHIJKLMNOPQRSTUVWXY");
    Type(Pane::IDC_LAST_CR_MONTH, "77");
    m_env.m_boxes.Clear();
    EXPECT_TRUE(m_document->GetDataFromForm());
    EXPECT_EQ(m_env.m_boxes.Count(), 0u);
    // A calibration cylinder's own "N/A" manufacturer and specification are
    // the program's values, not the user's: they pass.
    TypeValidHeader();
    Type(Pane::IDC_MANUFACTURER, "N/A");
    Type(Pane::IDC_SPECIFICATION, "N/A");
    m_env.m_boxes.Clear();
    EXPECT_TRUE(m_document->GetDataFromForm()) << m_env.m_boxes.Last().GetString();
    EXPECT_EQ(m_document->m_strManufacturer, "N/A");
}

TEST_F(InspectionInfoViewTest, UpdateShowsTheDocument)
{
    m_document->m_MfgDate.SetStatus(COleDateTime::null);
    m_document->m_LastCRDate.SetStatus(COleDateTime::null);
    m_document->m_strSerialNumber = "lower";
    m_document->m_nInspectionResult = CCorvaneDoc::kResultFailed;
    m_document->m_nAlloyCode = 2;
    m_document->m_InspectionDate = COleDateTime(2008, 3, 5, 14, 7, 0);
    MakePane(&m_database);
    // A null manufacturing date is shown as -1 in both month and year rather than left blank.
    EXPECT_EQ(Edit(Pane::IDC_MFG_MONTH)->GetValue(), "-1");
    EXPECT_EQ(Edit(Pane::IDC_MFG_YEAR)->GetValue(), "-1");
    EXPECT_FALSE(LastCRBox()->GetValue());
    // An update enables every input of an unlocked header, these two too.
    EXPECT_EQ(Edit(Pane::IDC_LAST_CR_MONTH)->GetValue(), "");
    EXPECT_TRUE(Edit(Pane::IDC_LAST_CR_MONTH)->IsEnabled());
    EXPECT_TRUE(Edit(Pane::IDC_LAST_CR_YEAR)->IsEnabled());
    EXPECT_EQ(Edit(Pane::IDC_SERIAL_NUMBER)->GetValue(), "LOWER");
    EXPECT_EQ(Edit(Pane::IDC_RESULT)->GetValue(), "Failed");
    EXPECT_EQ(Edit(Pane::IDC_ALLOY)->GetValue(), "6351");
    // 14:07 on 5 March 2008 is shown in a 12-hour form, with the day first and an abbreviated
    // month name.
    EXPECT_EQ(Edit(Pane::IDC_INSPECTION_DATE)->GetValue(), "05/Mar/2008, 02:07PM");
    EXPECT_TRUE(m_pane->IsPaneSetUp());

    // Checking the box opens the fields; clearing it empties them again.
    LastCRBox()->SetValue(true);
    // A synthetic checkbox event runs the pane's handler; SetValue alone does not send one.
    wxCommandEvent click(wxEVT_CHECKBOX, Pane::IDC_LAST_CR_GIVEN);
    click.SetInt(1);
    click.SetEventObject(LastCRBox());
    LastCRBox()->ProcessWindowEvent(click);
    EXPECT_TRUE(Edit(Pane::IDC_LAST_CR_MONTH)->IsEnabled());
    Type(Pane::IDC_LAST_CR_MONTH, "4");
    LastCRBox()->SetValue(false);
    // The same event object is reused with the int cleared, standing for the click that unchecks
    // the box.
    click.SetInt(0);
    LastCRBox()->ProcessWindowEvent(click);
    EXPECT_EQ(Edit(Pane::IDC_LAST_CR_MONTH)->GetValue(), "");
    EXPECT_FALSE(Edit(Pane::IDC_LAST_CR_MONTH)->IsEnabled());
    // Clearing the eddy-current fields through the box counts as an edit, so the document becomes
    // modified.
    EXPECT_TRUE(m_document->IsModified());
}

TEST_F(InspectionInfoViewTest, ResultIsShownInTheCodesItWasStoredIn)
{
    // An inspection the hydro station entered (a data-entry operator) holds
    // 0 pass, 1 reject, 2 condemn and 4 calibration, once visually inspected
    // (workflow bit 2); the main window's hold 1 passed and 2 failed. A
    // visual pass is not determined, hydro tested (bit 4) or not.
    struct Case
    {
        int result;
        int dataEntryBy;
        int workflowFlags;
        const char* text;
    };
    // Traced through the rule above: with dataEntryBy 0, result 1 reads Passed whatever the flags
    // are. With 31 and flags 3, bit 2 is set and result 1 reads Rejected; with flags 1 it is not
    // set and the same result reads Not determined. Result 4 with flags 1 still reads N/A.
    const Case cases[] = {
        {0, 0, 0, "Not determined"},  {1, 0, 3, "Passed"},
        {2, 0, 4, "Failed"},          {0, 31, 3, "Not determined"},
        {0, 31, 7, "Not determined"}, {1, 31, 3, "Rejected"},
        {2, 31, 7, "Condemned"},      {4, 31, 1, "N/A"},
        {1, 31, 1, "Not determined"}, {0, 31, 1, "Not determined"},
    };
    MakePane(&m_database);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        SCOPED_TRACE(c.result);
        m_document->m_nInspectionResult = c.result;
        m_document->m_nDataEntryByID = c.dataEntryBy;
        m_document->m_nWorkflowFlags = c.workflowFlags;
        // OnUpdate is called directly so each row is redrawn from the document without going
        // through the other views.
        m_pane->OnUpdate(nullptr, 0, nullptr);
        EXPECT_EQ(Edit(Pane::IDC_RESULT)->GetValue(), c.text);
    }
}

TEST_F(InspectionInfoViewTest, ANewInspectionShowsItsLastEddyCurrentDateAsGiven)
{
    // A new inspection's 1 January 1970 is a valid date: the box is checked
    // with that month and year, and the date taken back is that date.
    m_document->DeleteContents();
    // DeleteContents is what sets the 1970 date checked here; the test depends on it being valid
    // rather than null.
    ASSERT_EQ(m_document->m_LastCRDate, COleDateTime(1970, 1, 1, 0, 0, 0));
    MakePane(&m_database);
    EXPECT_TRUE(LastCRBox()->GetValue());
    EXPECT_EQ(Edit(Pane::IDC_LAST_CR_MONTH)->GetValue(), "1");
    EXPECT_EQ(Edit(Pane::IDC_LAST_CR_YEAR)->GetValue(), "1970");
    EXPECT_TRUE(Edit(Pane::IDC_LAST_CR_MONTH)->IsEnabled());
    TypeValidHeader();
    LastCRBox()->SetValue(true); // as it was shown
    // Taking the header back must give the same 1 January 1970, not null, so saving a fresh
    // inspection does not change its date.
    ASSERT_TRUE(m_document->GetDataFromForm());
    EXPECT_EQ(m_document->m_LastCRDate, COleDateTime(1970, 1, 1, 0, 0, 0));

    // A null date clears the box and is taken back null.
    m_document->m_LastCRDate.SetStatus(COleDateTime::null);
    m_document->UpdateAllViews(nullptr);
    EXPECT_FALSE(LastCRBox()->GetValue());
    EXPECT_EQ(Edit(Pane::IDC_LAST_CR_MONTH)->GetValue(), "");
    ASSERT_TRUE(m_document->GetDataFromForm());
    EXPECT_EQ(m_document->m_LastCRDate.GetStatus(), COleDateTime::null);
}

TEST_F(InspectionInfoViewTest, HeaderIsLockedOnceRecordedOrLoaded)
{
    MakePane(&m_database);
    EXPECT_TRUE(Combo(Pane::IDC_CUSTOMER)->IsEnabled());
    // A loaded inspection disables every header input listed below, the eddy-current box and its
    // fields included.
    m_document->m_bLoaded = TRUE;
    m_document->UpdateAllViews(nullptr);
    for (int id :
         {Pane::IDC_CUSTOMER, Pane::IDC_SERIAL_NUMBER, Pane::IDC_SPECIFICATION, Pane::IDC_INSPECTOR,
          Pane::IDC_MFG_MONTH, Pane::IDC_HYDRO_YEAR, Pane::IDC_LAST_CR_GIVEN,
          Pane::IDC_LAST_CR_MONTH, Pane::IDC_MANUFACTURER, Pane::IDC_TRACKING_NUMBER})
        EXPECT_FALSE(m_pane->FindWindow(id)->IsEnabled()) << id;
    m_document->m_bLoaded = FALSE;
    // Two samples in a trace sized for four turns are enough to count as recorded; clearing the
    // trace unlocks the header again.
    m_document->m_InspectionTrace.Allocate(CAngularTrace::kStepsPerTurn * 4);
    m_document->m_InspectionTrace.AddSample(500, 0);
    m_document->m_InspectionTrace.AddSample(501, 4);
    m_document->UpdateAllViews(nullptr);
    EXPECT_FALSE(Combo(Pane::IDC_CUSTOMER)->IsEnabled()) << "a recorded trace locks it too";
    m_document->m_InspectionTrace.Clear();
    m_document->UpdateAllViews(nullptr);
    EXPECT_TRUE(Combo(Pane::IDC_CUSTOMER)->IsEnabled());
}

TEST_F(InspectionInfoViewTest, NewNamesAreAddedOnceAndTrimmed)
{
    MakePane(&m_database);
    EXPECT_EQ(Combo(Pane::IDC_CUSTOMER)->GetCount(), 2u);
    EXPECT_EQ(Combo(Pane::IDC_MANUFACTURER)->GetCount(), 2u);
    TypeValidHeader();
    Type(Pane::IDC_CUSTOMER, "  Reef Divers ");
    Type(Pane::IDC_INSPECTOR, "Lee Chan");
    ASSERT_TRUE(m_document->GetDataFromForm());
    // The padded name is trimmed to "Reef Divers" before the look-up, so it is added once under
    // the trimmed name.
    EXPECT_EQ(m_database.m_nCustomersAdded, 1);
    EXPECT_EQ(m_database.m_customers.back().m_strName, "Reef Divers");
    EXPECT_EQ(m_document->m_strCustomerName, "Reef Divers");
    // The fake is expected to hand the new customer id 102 and the new inspector id 201, and the
    // document takes both.
    EXPECT_EQ(m_document->m_nCustomerID, 102);
    EXPECT_EQ(Combo(Pane::IDC_CUSTOMER)->GetStringSelection(), "Reef Divers");
    EXPECT_EQ(m_database.m_nInspectorsAdded, 1);
    EXPECT_EQ(m_document->m_nInspectorID, 201);
    EXPECT_TRUE(std::filesystem::is_directory(m_env.m_dataHome / "Data/Reef Divers"));

    // The second time the customer is found, not added again.
    ASSERT_TRUE(m_document->GetDataFromForm());
    EXPECT_EQ(m_database.m_nCustomersAdded, 1);
    EXPECT_EQ(m_database.m_nInspectorsAdded, 1);
    EXPECT_EQ(m_document->m_nCustomerID, 102);

    // An inspector found with the update flag takes the new PSI number.
    m_pane->ResolveCustomerAndInspector(TRUE, "P-7");
    EXPECT_EQ(m_document->m_strPSIInspectorNumber, "P-7");
    EXPECT_EQ(m_database.m_inspectors.back().m_strPSINumber, "P-7");

    // A customer another station added since the list was filled is found,
    // not added, and joins the list with its own id.
    m_database.m_customers.push_back({"Harbour Gas", 55});
    Type(Pane::IDC_CUSTOMER, "Harbour Gas");
    ASSERT_TRUE(m_document->GetDataFromForm());
    EXPECT_EQ(m_database.m_nCustomersAdded, 1);
    EXPECT_EQ(m_document->m_nCustomerID, 55);
    EXPECT_EQ(Combo(Pane::IDC_CUSTOMER)->GetStringSelection(), "Harbour Gas");
    // No folder is made for a customer that was found rather than added.
    EXPECT_FALSE(std::filesystem::exists(m_env.m_dataHome / "Data/Harbour Gas"));
}

// While the database fails (a lock another program holds) the look-ups find
// and add nothing: the header is not taken, says why, and no id 0 reaches
// the inspection.
TEST_F(InspectionInfoViewTest, NamesThatCannotBeLookedUpStopTheHeader)
{
    MakePane(&m_database);
    TypeValidHeader();
    ASSERT_TRUE(m_document->GetDataFromForm());
    EXPECT_EQ(m_document->m_nCustomerID, 7);
    EXPECT_EQ(m_document->m_nInspectorID, 31);
    const unsigned customers = Combo(Pane::IDC_CUSTOMER)->GetCount();

    // From here every look-up fails; both a new name and a known name are tried, so neither path
    // can get past the failure.
    m_database.m_bFailing = true;
    for (const char* customer : {"Reef Divers", "ACME Diving"})
    {
        Type(Pane::IDC_CUSTOMER, customer);
        // The count before the call lets the test require exactly one new box, whatever earlier
        // calls showed.
        const std::size_t shown = m_env.m_boxes.Count();
        EXPECT_FALSE(m_document->GetDataFromForm()) << customer;
        ASSERT_EQ(m_env.m_boxes.Count(), shown + 1) << customer;
        EXPECT_NE(m_env.m_boxes.Last().Find("could not be found in the database or added"), -1);
        EXPECT_NE(m_env.m_boxes.Last().Find("database is locked"), -1);
        // The previous customer id stays, so the failed look-up leaves no 0 or partial id in the
        // document.
        EXPECT_EQ(m_document->m_nCustomerID, 7) << customer;
        EXPECT_EQ(Combo(Pane::IDC_CUSTOMER)->GetCount(), customers);
    }
    // A customer that could not be added gets no data folder.
    EXPECT_FALSE(std::filesystem::exists(m_env.m_dataHome / "Data/Reef Divers"));
    Type(Pane::IDC_CUSTOMER, "ACME Diving");
    Type(Pane::IDC_INSPECTOR, "Lee Chan");
    EXPECT_FALSE(m_document->GetDataFromForm());
    EXPECT_EQ(m_document->m_nInspectorID, 31);

    m_database.m_bFailing = false;
    EXPECT_TRUE(m_document->GetDataFromForm());
    EXPECT_EQ(m_document->m_nCustomerID, 7);
    // With the database back, the unresolved inspector Lee Chan is added and gets a positive id.
    EXPECT_GT(m_document->m_nInspectorID, 0);
}

TEST_F(InspectionInfoViewTest, RefilledSelectionListsHoldEachValueOnce)
{
    MakePane(&m_database);
    m_document->m_strManufacturer = "CATALINA";
    m_document->m_strSpecification = "Own Spec";
    // FABER exists only in the fake's list, so it reaches the combo only if the fill reads the
    // database again.
    m_database.m_selectionValues[IInspectionInfoDatabase::kManufacturerValues].push_back("FABER");
    Type(Pane::IDC_CUSTOMER, "ACME Diving");
    m_document->SetModifiedFlag(FALSE);
    // Each combo is filled twice to show that refilling replaces the entries rather than appending
    // to them.
    for (int visit = 0; visit < 2; ++visit)
    {
        m_pane->FillManufacturerCombo();
        m_pane->FillSpecificationCombo();
        m_pane->FillCustomerCombo();
        m_pane->FillInspectorCombo();
    }
    // Events queued by the refills run here, so a change they made to the document would show up
    // in the check below.
    FlushWxEvents();
    EXPECT_FALSE(m_document->IsModified()) << "the editors changed no inspection";
    EXPECT_EQ(Combo(Pane::IDC_CUSTOMER)->GetValue(), "ACME Diving");
    EXPECT_EQ(Combo(Pane::IDC_MANUFACTURER)->GetCount(), 3u) << "the value added in the editor too";
    EXPECT_EQ(Combo(Pane::IDC_MANUFACTURER)->GetValue(), "CATALINA");
    EXPECT_EQ(Combo(Pane::IDC_SPECIFICATION)->GetCount(), 3u) << "the document's own value, once";
    EXPECT_EQ(Combo(Pane::IDC_SPECIFICATION)->GetValue(), "Own Spec");
}

std::vector<std::string> Listing(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    // Lists every file and folder under the data home, to compare the tree before and after the
    // customer names are typed.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        names.push_back(entry.path().string());
    // Sorted, so two listings of the same tree come out in the same order.
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(InspectionInfoViewTest, CustomerFolderStaysInsideTheDataFolder)
{
    MakePane(&m_database);
    TypeValidHeader();
    const auto dataFolder = m_env.m_dataHome / "Data";
    std::filesystem::create_directories(dataFolder);
    const std::vector<std::string> before = Listing(m_env.m_dataHome);
    // The special-character rule lets dots and other separators through;
    // a folder is still made inside the data folder or not at all.
    for (const char* name : {"..", "..:Evil", " .. ", "a:b"})
    {
        Type(Pane::IDC_CUSTOMER, name);
        ASSERT_TRUE(m_document->GetDataFromForm()) << name;
    }
    // A path counts as outside when it neither starts with the data folder plus a slash nor
    // appears in the earlier listing.
    std::vector<std::string> outside;
    for (const std::string& path : Listing(m_env.m_dataHome))
        if (path.rfind(dataFolder.string() + "/", 0) != 0 &&
            std::find(before.begin(), before.end(), path) == before.end())
            outside.push_back(path);
    EXPECT_TRUE(outside.empty()) << outside.front();
    for (const auto& entry : std::filesystem::directory_iterator(dataFolder))
        EXPECT_TRUE(entry.is_directory()) << entry.path();
    // Named as the customer is named: a Linux folder holds these whole.
    EXPECT_TRUE(std::filesystem::is_directory(dataFolder / "a:b"));
    // The colon and leading dots stay in the folder name, which remains inside Data rather than
    // moving up a level.
    EXPECT_TRUE(std::filesystem::is_directory(dataFolder / "..:Evil"));
}

TEST_F(InspectionInfoViewTest, WithoutDatabaseTheNamesAreOnlyTrimmed)
{
    // With the database closed the combos stay empty, and names are accepted after trimming
    // without any look-up or add.
    m_database.m_bOpen = false;
    MakePane(&m_database);
    EXPECT_EQ(Combo(Pane::IDC_CUSTOMER)->GetCount(), 0u);
    TypeValidHeader();
    // Surrounding spaces are removed even though the name is never sent to the database.
    Type(Pane::IDC_INSPECTOR, " Pat ");
    ASSERT_TRUE(m_document->GetDataFromForm());
    EXPECT_EQ(m_document->m_strInspectorName, "Pat");
    EXPECT_EQ(m_database.m_nInspectorsAdded, 0);
}

TEST_F(InspectionInfoViewTest, DeleteButtonPasswordAllowsListedInspectorsOnly)
{
    m_database.m_bDeleteButtonPassword = true;
    m_document->m_strInspectorName = "Dana Smith";
    MakePane(&m_database);
    wxComboBox* inspectors = Combo(Pane::IDC_INSPECTOR);
    ASSERT_NE(inspectors, nullptr);
    // With a delete-button password set, the inspector combo is read-only, so only listed names
    // can be chosen; the document's inspector is selected.
    EXPECT_TRUE(inspectors->HasFlag(wxCB_READONLY));
    EXPECT_EQ(inspectors->GetStringSelection(), "Dana Smith");
}

TEST_F(InspectionInfoViewTest, SlashMovesFromMonthToYear)
{
    MakePane(&m_database);
    ShowAndSettle(m_frame);
    Edit(Pane::IDC_MFG_MONTH)->SetFocus();
    // Focus changes can arrive late once the frame is shown, so the test polls until the month
    // field really holds focus before sending the key.
    ASSERT_TRUE(WaitUntil([this] { return wxWindow::FindFocus() == Edit(Pane::IDC_MFG_MONTH); }));
    wxKeyEvent slash(wxEVT_CHAR);
    slash.m_keyCode = '/';
    slash.SetEventObject(Edit(Pane::IDC_MFG_MONTH));
    Edit(Pane::IDC_MFG_MONTH)->ProcessWindowEvent(slash);
    EXPECT_TRUE(WaitUntil([this] { return wxWindow::FindFocus() == Edit(Pane::IDC_MFG_YEAR); }));
    // The slash moves focus to the year field and is not kept in the month text.
    EXPECT_EQ(Edit(Pane::IDC_MFG_MONTH)->GetValue().Find('/'), wxNOT_FOUND);
}

TEST_F(InspectionInfoViewTest, Screenshot)
{
    // The values are set before MakePane so the pane's first update shows them in the screenshot.
    m_document->m_strCustomerName = "ACME Diving";
    m_document->m_strSerialNumber = "AB12345";
    m_document->m_strManufacturer = "LUXFER";
    m_document->m_nAlloyCode = 1;
    MakePane(&m_database);
    ShowAndSettle(m_frame);
    // The image is saved under the shared screenshot folder; only success of the save is checked,
    // not its pixels.
    EXPECT_TRUE(SaveWindowScreenshot(m_frame, ScreenshotPath("inspection-info-pane.png").c_str()));
}

} // namespace
